// pace.cpp -- the best run's pace: its track worked out from its replay, kept beside it, and drawn in runs
#include "game/pace.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "frame/asset_handles.h"
#include "frame/display_state.h"
#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "game/game_loop.h"
#include "game/replay.h"
#include "game/run_state.h"
#include "platform/render.h"
#include "platform/system.h"
#include "scores/replay_file.h"
#include "scores/score_file.h"
#include "scores/score_table.h"
#include "util/debug_log.h"
#include "util/settings.h"

// ---- Pace state -----------------------------------------------------------------------
PaceTrack PaceBest;
PaceArea PaceBestArea;
PaceTrack RunGhost;

namespace {

constexpr int FloorHeight = 64;   // a row of the tower: the unit the banner counts in
constexpr float MarkerSize = 14;
constexpr float MarkerEdgeMargin = 30;
constexpr float MarkerAboveHead = 18;
constexpr float HeroHeight = 64;
constexpr float HeroMiddle = 32;   // from the hero's place to the middle of his picture, as the rocks aim
constexpr float GhostAlpha = 0.45f;

// The best run as the title knows it: a new one is a different record.
struct BestRun {
    bool known = false;
    int64_t score = 0, timestamp = 0;
    std::string name;
    int gameMode = 0, level = 0, gameFlags = 0;
    std::string trackPath;   // its track's file, "" for none
    bool Same(const Scores& record, int mode, int lvl, int flags) const
    {
        return known && score == record.Score && timestamp == record.Timestamp && name == record.Name &&
               gameMode == mode && level == lvl && gameFlags == flags;
    }
};
BestRun KnownBest;

PacePoint PointOf(const RunState& hero)
{
    PacePoint point;
    point.x = 64 * hero.column + hero.offsetX;
    point.y = 64 * hero.row + hero.offsetY;
    point.picture = std::clamp(hero.animation / 3, 0, PacePictureLimit);
    point.facing = hero.facing == -1 ? -1 : 1;
    return point;
}

int HeightOf(const PacePoint& point) { return TowerHeight - point.y; }

bool PaceOn() { return EngineSettings[SettingPaceMarker] == 0; }

// The marker: a small golden diamond with a dark rim, and its word beside it.
void DrawMarkerAt(float x, float y, const std::string& label)
{
    SetDrawRotation(45);
    SetDrawColour(20, 20, 20, 0.9f);
    GfxDrawRect(x, y - (MarkerSize + 4) * 0.7071f, MarkerSize + 4, MarkerSize + 4);
    SetDrawColour(255, 210, 40, 1.0f);
    GfxDrawRect(x, y - MarkerSize * 0.7071f, MarkerSize, MarkerSize);
    SetDrawRotation(0);
    SelectFont(2, 3);
    const bool rightSide = x < VirtualWidth - 160;
    const int textX = static_cast<int>(rightSide ? x + MarkerSize + 4 : x - MarkerSize - 4);
    DrawOutlined([&](int dx, int dy) { DrawTextAligned(textX + dx, static_cast<int>(y) + dy, label, rightSide ? 0 : 2, 1); });
}

}  // namespace

bool ComputePaceTrack(const ReplayRecord& replay, PaceTrack& track)
{
    // What a re-run overwrites that the title or the next run reads is put back afterwards.
    const int savedPlayState = PlayState, savedPassSpeed = PassSpeed;
    const uint64_t savedRandom = SysRandomState();
    const RunState savedRun = Run;
    const int savedScore = RunScore, savedBadges = RunBadges;
    int savedBest[RunBestCount];
    std::copy(std::begin(RunBest), std::end(RunBest), std::begin(savedBest));

    PlayState = 0;
    RunUnseen = true;
    GfxHoldDrawing(true);
    StartPlayback(replay);
    StartRun();
    track = PaceTrack{};
    track.points.reserve(static_cast<size_t>(std::max(replay.frames, 0)) + 1);
    track.points.push_back(PointOf(Run));
    int endCode = 0;
    while (endCode == 0 && !PlaybackFinished()) {
        endCode = PlayRunFrame(false);
        track.points.push_back(PointOf(Run));
    }
    const bool matches = endCode == replay.endCode && PlaybackFrame() == replay.frames && RunScore == replay.score &&
                         RunHeight() == replay.height && RunSignature() == replay.finish;
    StopPlayback();
    GfxHoldDrawing(false);
    RunUnseen = false;

    PlayState = savedPlayState;
    PassSpeed = savedPassSpeed;
    SysSetRandomState(savedRandom);
    Run = savedRun;
    RunScore = savedScore;
    RunBadges = savedBadges;
    std::copy(std::begin(savedBest), std::end(savedBest), std::begin(RunBest));

    track.score = replay.score;
    track.timestamp = replay.timestamp;
    if (!matches)
        track = PaceTrack{};
    return matches;
}

bool PaceTrackOfReplayFile(const std::string& replayPath, PaceTrack& track)
{
    track = PaceTrack{};
    SysTextFile replayFile = SysReadTextCapped(SysReadPath(replayPath), ReplayFileCap + 1);
    if (!replayFile.readable || replayFile.folder || replayFile.oversized)
        return false;
    const uint64_t hash = PaceHash(replayFile.text);
    const std::string pacePath = PacePathFor(replayPath);
    SysTextFile kept = SysReadTextCapped(SysReadPath(pacePath), PaceFileCap + 1);
    if (kept.readable && !kept.folder && !kept.oversized && DecodePaceTrack(kept.text, hash, track))
        return true;

    ReplayRecord replay;
    std::string reason;
    if (!DecodeReplay(replayFile.text, replay, reason)) {
        LogLine("\tNo pace from " + replayPath + ": " + reason);
        return false;
    }
    if (!ComputePaceTrack(replay, track)) {
        LogLine("\tNo pace from " + replayPath + ": it no longer plays out as recorded");
        return false;
    }
    std::string problem;
    if (!SysWriteBytesSafely(pacePath, EncodePaceTrack(track, hash), &problem))
        LogLine("\tThe pace of " + replayPath + " could not be kept (" + problem + "); it is worked out again next time");
    return true;
}

void RefreshPaceBest(int gameMode, int level, int gameFlags)
{
    // The chart's first: the highest score, and of equal ones the newer run (the list is newest first).
    const Scores* best = nullptr;
    for (const Scores& record : ScoreList)
        if (record.GameMode == gameMode && record.Level == level && record.GameFlags == gameFlags &&
            (best == nullptr || record.Score > best->Score))
            best = &record;
    if (best != nullptr && KnownBest.Same(*best, gameMode, level, gameFlags))
        return;

    BestRun found;
    PaceTrack track;
    if (best != nullptr) {
        found = BestRun{true, best->Score, best->Timestamp, best->Name, gameMode, level, gameFlags, ""};
        const std::string replayPath = ReplayPathFor(*best);
        if (!replayPath.empty() && PaceTrackOfReplayFile(replayPath, track))
            found.trackPath = PacePathFor(replayPath);
    }
    // The run that was best before is measured against no more: its track goes.
    if (KnownBest.known && !KnownBest.trackPath.empty() && KnownBest.trackPath != found.trackPath &&
        KnownBest.gameMode == gameMode && KnownBest.level == level && KnownBest.gameFlags == gameFlags)
        SysDeleteFile(KnownBest.trackPath);
    KnownBest = found;
    PaceBest = std::move(track);
    PaceBestArea = PaceArea{gameMode, level, gameFlags};
}

void ForgetPaceBest()
{
    KnownBest = BestRun{};
    PaceBest = PaceTrack{};
    PaceBestArea = PaceArea{};
}

void SetRunGhost(const PaceTrack& track) { RunGhost = track; }

void ClearRunGhost() { RunGhost = PaceTrack{}; }

bool PaceShownInRun()
{
    return PaceOn() && !RunUnseen && !PlaybackActive() && !PaceBest.Empty() &&
           PaceBestArea.gameMode == CurrentGameMode && PaceBestArea.level == CurrentLevel &&
           PaceBestArea.gameFlags == CurrentGameFlags;
}

void DrawRunGhost(int frame)
{
    if (!PaceOn() || RunUnseen || PlaybackActive() || RunGhost.Empty())
        return;
    const PacePoint& ghost = RunGhost.At(frame);
    ResetDrawState();
    SetDrawColour(150, 210, 255, GhostAlpha);
    DrawHeroAt(ghost.x, ghost.y, ghost.picture, ghost.facing);
    ResetDrawState();
}

void DrawPaceMarker(int frame)
{
    if (!PaceShownInRun())
        return;
    const PacePoint& best = PaceBest.At(frame);
    const float w = static_cast<float>(VirtualWidth), h = static_cast<float>(VirtualHeight);
    float x = static_cast<float>(best.x) + HeroMiddle - Run.cameraX;
    float y = static_cast<float>(best.y) - HeroHeight - MarkerAboveHead - Run.cameraY;
    const int floors = (HeightOf(best) - RunHeight()) / FloorHeight;
    std::string label = "Best";
    // Off screen it waits at the edge it lies beyond, saying how many floors away.
    if (y < MarkerEdgeMargin) {
        y = MarkerEdgeMargin;
        label = "Best +" + std::to_string(std::abs(floors));
    } else if (y > h - 2 * MarkerEdgeMargin - 40) {
        y = h - 2 * MarkerEdgeMargin - 40;   // above the scores along the foot
        label = "Best -" + std::to_string(std::abs(floors));
    }
    x = std::clamp(x, MarkerEdgeMargin, w - MarkerEdgeMargin);
    ResetDrawState();
    DrawMarkerAt(x, y, label);
    ResetDrawState();
}

std::string PaceBannerText(int score, int frames)
{
    if (!PaceShownInRun())
        return "";
    int bestSoFar = 0;
    const size_t last = std::min(PaceBest.points.size() - 1, static_cast<size_t>(std::max(frames, 0)));
    for (size_t k = 0; k <= last; k++)
        bestSoFar = std::max(bestSoFar, HeightOf(PaceBest.points[k]));
    const int floors = score / FloorHeight - bestSoFar / FloorHeight;
    const int n = std::abs(floors);
    return std::to_string(n) + (n == 1 ? " floor " : " floors ") + (floors >= 0 ? "ahead of" : "behind") + " your best";
}
