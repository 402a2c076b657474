// game_loop.cpp -- one run: the hero, the camera, the score, the end banner and the record of the run
#include "game/game_loop.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "frame/asset_handles.h"
#include "frame/display_state.h"
#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "game/backdrop.h"
#include "game/game_assets.h"
#include "game/pace_marks.h"
#include "game/replay.h"
#include "game/tower.h"
#include "input/controls.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/render.h"
#include "platform/system.h"
#include "scores/name_entry.h"
#include "scores/score_file.h"
#include "scores/score_table.h"
#include "scores/timestamp.h"
#include "util/daily_date.h"
#include "util/settings.h"
#include "util/volume.h"

namespace {

constexpr int TopScore = 163072;           // 2548 rows: the top of the tower
constexpr int ViewRange = 50;              // rows and columns drawn around the hero
constexpr float Gravity = 0.15f;
constexpr float FallLimit = 7.0f;
constexpr float JumpSpeed = -6.0f;
constexpr int MaxWalkSpeed = 6;
constexpr int GroundFrames = 4;            // a jump is still allowed for a few frames after leaving a ledge
constexpr int LandingWindow = -14;         // one frame of the fastest fall, so no ledge is ever passed
constexpr int BannerFont = 5;

constexpr int EndPauseMilliseconds = 1500;

int EndedRunCode = 0;   // the end code of a run that has ended and is not recorded yet
RunState HeroAsDrawn;   // the hero as the last frame drew him, before that frame moved him
int FrameAsDrawn = 0;   // the frames played before that frame

Scores MakeRunRecord(int endCode)
{
    Scores record;
    record.Score = int64_t(RunScore);
    record.Timestamp = MakeTimestamp("");
    record.Badges = RunBadges;
    record.Name = NameForRecord();   // leaving at the entry with the name emptied
    for (int i = 1; i < RunBestCount && i < ScoreBestCount; i++) record.Best[i] = RunBest[i];
    record.Level = RecordedRun.date != 0 ? RecordedRun.date : CurrentLevel;   // a daily run's chart is its day's
    record.GameMode = CurrentGameMode;
    record.GameFlags = CurrentGameFlags;
    record.Quit = endCode == 99 ? 1 : 0;
    record.GameSpeed = RecordedRun.speed;
    return record;
}

void RecordEndedRun()
{
    SetFarewellPendingWork(nullptr);
    Scores record = MakeRunRecord(EndedRunCode);
    AddScoreRecord(record);
    KeepReplayOf(record, EndedRunCode);
}

// A run that has ended is never lost: leaving the program at the banner or the name entry records it
// under the name as edited so far.
void HoldEndedRun(int endCode)
{
    EndedRunCode = endCode;
    SetFarewellPendingWork(RecordEndedRun);
}

// The pause after the banner; closing the window meanwhile leaves at once.
void EndPause()
{
    int end = Clock() + EndPauseMilliseconds;
    while (Clock() < end) {
        SysSleep(10);
        LeaveIfQuitRequested();
    }
}

int CameraTargetY() { return 64 * Run.row + Run.offsetY - int(0.75f * VirtualHeight); }

void RestartMusicIfEnded()
{
    if (RunUnseen) return;
    if (MusicChannel == 0 || !SndPlaying(MusicChannel)) {
        MusicChannel = 0;
        StartMusicTrack(GameMusic);
    }
}

void EaseCamera()
{
    float targetX = 64 * Run.column + Run.offsetX - VirtualWidth / 2;
    float targetY = CameraTargetY();
    Run.cameraX = Run.cameraX - (Run.cameraX - targetX) / 12;
    Run.cameraY = Run.cameraY - (Run.cameraY - targetY) / 12;
}

void DrawTower()
{
    int w = VirtualWidth, h = VirtualHeight;
    int firstColumn = Run.column - ViewRange < 0 ? 0 : Run.column - ViewRange;
    int lastColumn = Run.column + ViewRange > TowerColumns - 1 ? TowerColumns - 1 : Run.column + ViewRange;
    int firstRow = Run.row - ViewRange < 0 ? 0 : Run.row - ViewRange;
    int lastRow = Run.row + ViewRange > TowerFloorRow ? TowerFloorRow : Run.row + ViewRange;
    for (int c = firstColumn; c <= lastColumn; c++) {
        for (int r = firstRow; r <= lastRow; r++) {
            int sx = int(64 * c - Run.cameraX);
            int sy = int(64 * r - Run.cameraY);
            if (sx <= -64 || sx >= w + 64 || sy <= -64 || sy >= h + 64) continue;
            if (r < TowerFloorRow) {
                int value = CellAt(r, c);
                if (value > 0) DrawCountedImage(BlockImage, sx, sy, value - 1, 1);
            } else {
                DrawCountedImage(FloorImage, sx, sy, 0, 1);
            }
        }
    }
}

void DrawHero(const RunState& hero)
{
    DrawHeroAt(64 * hero.column + hero.offsetX, 64 * hero.row + hero.offsetY, hero.animation / 3, hero.facing);
}

void ApplyControls(bool left, bool right)
{
    if (left) {
        Run.speedX--;
        Run.animation++;
    }
    if (right) {
        Run.speedX++;
        Run.animation++;
    }
    if (!left && Run.speedX < 0) Run.speedX++;
    if (!right && Run.speedX > 0) Run.speedX--;
    if (Run.speedX < -MaxWalkSpeed) Run.speedX = -MaxWalkSpeed;
    if (Run.speedX > MaxWalkSpeed) Run.speedX = MaxWalkSpeed;
    if (Run.speedX < 0) Run.facing = -1;
    if (Run.speedX > 0) Run.facing = 1;
    if (Run.speedX == 0) Run.animation = 0;
    if (Run.animation > 20) Run.animation = 0;
    if (Run.speedY < 0) Run.animation = 33;   // the rising picture
    if (Run.speedY > 0) Run.animation = 36;   // the falling picture
}

void Land()
{
    Run.offsetY = 0;
    Run.speedY = 0;
    Run.groundTimer = GroundFrames;
}

void MoveHero()
{
    Run.offsetX = Run.offsetX + 2 * Run.speedX;
    // The sum is taken exactly before truncating: rounding it to single precision first can turn
    // -46.9999981 into -47 and add a pixel to a jump.
    Run.offsetY = int(double(Run.offsetY) + 2.0 * double(Run.speedY));
    if (Run.offsetX < -32) {
        Run.offsetX += 64;
        Run.column--;
    }
    if (Run.offsetX > 32) {
        Run.offsetX -= 64;
        Run.column++;
    }
    Run.speedY = Run.speedY + Gravity;
    if (Run.speedY > FallLimit) Run.speedY = FallLimit;
    if (Run.groundTimer > 0) Run.groundTimer--;

    if (Run.row == TowerBaseRow && Run.offsetY > LandingWindow && Run.speedY > -1) Land();

    if (Run.offsetY < -64) {
        Run.offsetY += 64;
        Run.row--;
    }
    if (Run.offsetY > 0) {
        Run.offsetY -= 64;
        Run.row++;
    }

    // Ledges only catch a hero coming down; walls never stop him.
    int below = Run.row + 1;
    if (Run.column >= 0 && Run.column < TowerColumns && below >= 0 && below < TowerBaseRow &&
        IsLedge(CellAt(below, Run.column)) && Run.speedY > -1 && Run.offsetY > LandingWindow)
        Land();
}

// Green on green ledges and the floor stripe would vanish: a dark rim keeps the text readable, as the
// name entry's texts have.
void DrawOutlinedText(int x, int y, const std::string& text, int alignX, int alignY)
{
    DrawOutlined([&](int dx, int dy) { DrawTextAligned(x + dx, y + dy, text, alignX, alignY); });
}

void DrawScores(int height)
{
    SelectFont(2, 5);
    SetDrawColour(100, 255, 100, 0.7f);
    DrawOutlinedText(int(0.3f * VirtualWidth), VirtualHeight - 2, "Highest : " + std::to_string(RunScore), 1, 2);
    DrawOutlinedText(int(0.7f * VirtualWidth), VirtualHeight - 2, "Current : " + std::to_string(height), 1, 2);
}

void DrawBannerText(const std::string& text, int x, int y, int r, int g, int b)
{
    ResetDrawState();
    SetDrawColour(r, g, b, 1.0f);
    DrawTextAligned(x, y, text, 1, 1);
}

// The run's last picture drawn again from its state, in full. The frame that ended the run may not show
// it: on a slow system every second frame skips its sprites and is never presented, and the pause menu
// leaves its own picture behind. Nothing moves here; the hero stands where that frame drew him.
void DrawLastRunPicture()
{
    int phase = FramePhase;
    FramePhase = 0;   // a frame that is presented: its sprites are drawn whatever the slow-system setting
    BeginFrame(1);
    ResetDrawState();
    DrawBackdropGradient();
    ResetDrawState();
    for (const rs& star : StarList) DrawStar(star);
    ResetDrawState();
    DrawTower();
    for (const ck& rock : RockList) DrawRock(rock);
    DrawRunGhost(FrameAsDrawn);
    ResetDrawState();
    DrawHero(HeroAsDrawn);
    ResetDrawState();
    DrawScores(RunHeight());
    DrawPaceMarker(FrameAsDrawn);
    FramePhase = phase;
}

// The end banner over the last frame of play: a thick white outline, a dark rim and the yellow words.
void ShowEndBanner(int endCode)
{
    int cx = VirtualWidth / 2, cy = VirtualHeight / 2;
    GfxSetFont(FontTable[BannerFont]);
    for (int dx = -3; dx <= 3; dx++)
        for (int dy = -3; dy <= 3; dy++) DrawBannerText("Game Over", cx + dx, cy + dy, 255, 255, 255);
    for (int dx = -2; dx <= 2; dx++)
        for (int dy = -2; dy <= 2; dy++) DrawBannerText("Game Over", cx + dx, cy + dy, 8, 8, 8);
    DrawBannerText("Game Over", cx, cy, 255, 255, 0);
    if (endCode == 2) DrawBannerText("Reached the Top!", cx, cy + 100, 0, 255, 0);
    if (endCode == 1) DrawBannerText("Pilko Hit a Rock!", cx, cy + 100, 255, 0, 0);
    const std::string pace = PaceBannerText(RunScore, RecordedRun.frames);
    if (!pace.empty()) {
        ResetDrawState();
        SelectFont(2, 6);
        SetDrawColour(255, 210, 40, 1.0f);
        DrawOutlined([&](int dx, int dy) { DrawTextAligned(cx + dx, cy + 170 + dy, pace, 1, 1); });
    }
}

}  // namespace

void ShowRunEnd(int endCode)
{
    HoldEndedRun(endCode);
    PresentRunEnd(endCode);
}

void PresentRunEnd(int endCode)
{
    PassSpeed = FullGameSpeed;   // the run's frames are over; what follows keeps full speed
    PlaySoundEffect(SoundRunEnd, 1, 1, 0);
    if (MusicChannel != 0 && SndPlaying(MusicChannel)) {
        SndStop(MusicChannel);
        MusicChannel = 0;
    }
    DrawLastRunPicture();
    DrawPlaybackOverlay();
    VidKeepPresentedPicture(true);   // the banner goes over the picture just shown
    VidPresent(true);
    ShowEndBanner(endCode);
    VidPresent(true);
    VidKeepPresentedPicture(false);
}

void RecordRun(int endCode)
{
    HoldEndedRun(endCode);
    EndPause();
    PlayState = 0;
    NameEntryScore = RunScore;
    EnterName();
    RecordEndedRun();
}

void StartRun()
{
    ReplayRunStarting();
    const int date = ReplayRunDate();
    SetFixedCourse(date != 0, ~DailyRandomStart(date));
    RunScore = 0;
    RunBadges = 0;
    for (int i = 1; i < RunBestCount; i++) RunBest[i] = 0;

    RockList.clear();
    StarList.clear();
    CreateStars();

    SysSeedRandom(ReplayRunSeed(Clock()));
    StartTower();
    // The speed is the run's from its start: a change in the panel meanwhile counts from the next run.
    PassSpeed = ReplayRunSpeed(GameSpeedPercent(EngineSettings[SettingGameSpeed]));

    Run = RunState{};
    Run.cameraX = 64 * 128 - VirtualWidth / 2;
    Run.cameraY = int(TowerHeight - 0.75f * VirtualHeight);
    Run.previousCameraX = int(Run.cameraX);
    Run.previousCameraY = int(Run.cameraY);
    HeroAsDrawn = Run;
    FrameAsDrawn = 0;

    ScatterStars();
    if (MusicChannel == 0 && !RunUnseen) StartMusicTrack(GameMusic);
    ReplayRunStarted();
}

int PlayRunFrame(bool finish)
{
    BeginFrame(1);
    RestartMusicIfEnded();

    ResetDrawState();
    DrawBackdropGradient();
    ResetDrawState();
    UpdateStars();
    Run.previousCameraX = int(Run.cameraX);
    Run.previousCameraY = int(Run.cameraY);

    AdvanceTower();

    ResetDrawState();
    EaseCamera();
    if (!RunUnseen) DrawTower();

    SpawnRock();
    if (UpdateRocks()) Run.endCode = 1;

    ResetDrawState();
    HeroAsDrawn = Run;
    FrameAsDrawn = PlaybackActive() ? PlaybackFrame() : RecordedRun.frames;
    DrawRunGhost(FrameAsDrawn);
    DrawHero(Run);

    RunControls controls = ReplayReadControls();
    bool jump = controls.jump;
    ApplyControls(controls.left, controls.right);
    MoveHero();

    ResetDrawState();
    int height = RunHeight();
    if (height > RunScore) RunScore = height;
    DrawScores(height);
    DrawPaceMarker(FrameAsDrawn);

    if (RunScore >= TopScore) Run.endCode = 2;

    if (jump && Run.groundTimer > 0) {
        Run.speedY = JumpSpeed;
        Run.groundTimer = 0;
        int sound = SysRandInt(SoundJumpFirst, SoundJumpLast);
        float rate = SysRandReal(0.8f, 1.2f);
        PlaySoundEffect(sound, rate, 1, 0);
    }

    ReplayFrameFinishing();
    int quit = finish && FinishFrame(PointerMode) == 99;
    Run.endCode = ReplayFrameFinished(quit ? 99 : Run.endCode);
    return Run.endCode;
}

void PlayRun()
{
    StartRun();
    int endCode = 0;
    while (endCode == 0) endCode = PlayRunFrame();
    ShowRunEnd(endCode);
    RecordRun(endCode);
}

void StartMusicTrack(int sound)
{
    if (EngineSettings[SettingMusicVolume] <= 0) return;
    if (MusicChannel != 0) {
        SndStop(MusicChannel);
        MusicChannel = 0;
    }
    MusicChannel = SndAllocChannel();
    SndCue(sound, MusicChannel);
    SndSetVolume(MusicChannel, VolumeLevel(EngineSettings[SettingMasterVolume], EngineSettings[SettingMusicVolume]));
    SndResume(MusicChannel);
}
