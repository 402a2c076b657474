// pace_test.cpp -- the best run as a pace to beat: its track from its replay, kept beside it and read back
// defensively, the chart's best chosen as the title ranks it, and the marker and the ghost, which are
// drawn in a run and never change it
#include <algorithm>
#include <filesystem>

#include "frame/frame_routine.h"
#include "game/pace.h"
#include "game/replay.h"
#include "game_fixture.h"
#include "../bench/run_setup.h"
#include "platform/system.h"
#include "scores/pace_file.h"
#include "scores/replay_file.h"
#include "scores/score_file.h"
#include "scores/score_table.h"
#include "shell/common_assets.h"
#include "shell/display_setup.h"
#include "util/settings.h"

using namespace game_fixture;
namespace fs = std::filesystem;

namespace {

constexpr int KeyLeft = 37, KeyUp = 38, KeyRight = 39;
constexpr uint64_t StartRandom = 0x5eed5eed1234ULL;

void SetKey(int key, bool held) { held ? TestKeyDown(key) : TestKeyUp(key); }

// A climber's hands: walks one way and the other in stretches and jumps often, from the frame count.
void HoldPlayKeys(int frame, int variant)
{
    SetKey(KeyRight, ((frame + variant) / 50) % 4 != 3);
    SetKey(KeyLeft, ((frame + variant) / 50) % 4 == 3);
    SetKey(KeyUp, frame % 9 < 3);
}

bool Drawn(const std::string& start)
{
    const std::vector<TextBox>& boxes = GfxRecordedTextBoxes();
    return std::any_of(boxes.begin(), boxes.end(), [&](const TextBox& t) { return t.text.rfind(start, 0) == 0; });
}

bool DrawnEnding(const std::string& end)
{
    const std::vector<TextBox>& boxes = GfxRecordedTextBoxes();
    return std::any_of(boxes.begin(), boxes.end(), [&](const TextBox& t) {
        return t.text.size() >= end.size() && t.text.compare(t.text.size() - end.size(), end.size(), end) == 0;
    });
}

std::vector<int> Heights(const PaceTrack& track)
{
    std::vector<int> heights;
    for (const PacePoint& point : track.points) heights.push_back(TowerHeight - point.y);
    return heights;
}

class Pace : public ::testing::Test {
protected:
    std::string root;

    void SetUp() override
    {
        root = MakeGameTree("pace");
        OpenGameDisplay(320, 240);
        HeroImage = GfxLoadAnimImage("pilko.png", 128, 128, 0, 64, ImageMasked | ImageFiltered);
        RockImage = GfxLoadImage("arock.png", ImageMasked | ImageFiltered);
        ASSERT_NE(HeroImage, 0);
        ASSERT_NE(RockImage, 0);
        EngineSettings[SettingMusicVolume] = 0;
        EngineSettings[SettingPaceMarker] = 0;
        OverlayOn = 0;
        MusicChannel = 0;
        ScoreList.clear();
        PlayerName = "Tester";
        CurrentGameMode = CurrentLevel = CurrentGameFlags = 0;
        ForgetPaceBest();
        ClearRunGhost();
        TestReleaseAll();
    }
    void TearDown() override
    {
        TestSetInputScript(nullptr);
        TestReleaseAll();
        GfxRecordTextBoxes(false);
        StopPlayback();
        ForgetPaceBest();
        ClearRunGhost();
        EngineSettings[SettingPaceMarker] = 0;
        PlayState = 0;
        VidClose();
    }

    // A run played through the game loop from a fixed start (clock and random source) with the climber's
    // keys, until a rock ends it or, after limit frames, cut off as a Quit from the pause menu ends one.
    ReplayRecord PlayScripted(int limit, int variant = 0, bool climber = false)
    {
        HeadlessSetClock(20000);
        FrameStartTime = 20000;
        SysSetRandomState(StartRandom);
        PlayState = 1;
        StartRun();
        run_setup::Climber seeker;   // the benchmarks' climber, who seeks ledges and dodges rocks
        int endCode = 0;
        for (int frame = 0; endCode == 0 && frame < limit; frame++) {
            if (climber) {
                const run_setup::Climber::Keys keys = seeker.Next();
                SetKey(KeyLeft, keys.left);
                SetKey(KeyRight, keys.right);
                SetKey(KeyUp, keys.jump);
            } else {
                HoldPlayKeys(frame, variant);
            }
            endCode = PlayRunFrame();
        }
        TestReleaseAll();
        ReplayRecord replay = RecordedRun;
        replay.endCode = endCode;
        if (endCode == 0) {
            replay.endCode = 99;
            replay.events.push_back({replay.frames, ReplayAtFrameEnd, ReplayQuit, 0});
            replay.finish = RunSignature();
        }
        replay.height = RunHeight();
        replay.score = RunScore;
        PlayState = 0;
        return replay;
    }

    // The run's record and its replay file, as the name entry leaves them.
    Scores Keep(const ReplayRecord& replay, int64_t timestamp)
    {
        Scores record;
        record.Score = replay.score;
        record.Timestamp = timestamp;
        record.Name = "Tester";
        ScoreList.push_back(record);
        SortScores();
        std::string problem;
        EXPECT_TRUE(SaveReplayFor(record, replay, problem)) << problem;
        return record;
    }
};

// The track is the hero of every frame of a re-run; working it out leaves no trace: the game's state,
// the picture on screen and the sounds are as they were. A replay that no longer plays out as recorded
// gives no track.
TEST_F(Pace, TrackFollowsTheReplayedRunFrameForFrame)
{
    const ReplayRecord replay = PlayScripted(900);
    ASSERT_GT(replay.score, 64 * 3) << "the climber climbed";

    // Some state of the title's: the track is worked out between runs.
    SysSetRandomState(777);
    ::Run = RunState{};
    ::Run.column = 5;
    RunScore = 4321;
    PlayState = 0;
    BeginFrame(1);
    GfxSetColor(200, 100, 50);
    GfxDrawRect(0, 0, 400, 300);
    const Pixmap before = GfxGrabPixmap(0, 0, 320, 240);
    const size_t soundCalls = TestSoundLog().size();

    PaceTrack track;
    ASSERT_TRUE(ComputePaceTrack(replay, track));
    EXPECT_EQ(SysRandomState(), 777u);
    EXPECT_EQ(::Run.column, 5);
    EXPECT_EQ(RunScore, 4321);
    EXPECT_EQ(PlayState, 0);
    EXPECT_FALSE(PlaybackActive());
    EXPECT_EQ(GfxGrabPixmap(0, 0, 320, 240).pixels, before.pixels) << "nothing was drawn";
    EXPECT_EQ(TestSoundLog().size(), soundCalls) << "nothing was heard";
    EXPECT_EQ(track.score, replay.score);
    ASSERT_EQ(track.points.size(), size_t(replay.frames) + 1);

    // The heights of a re-run, frame by frame.
    std::vector<int> rerun;
    StartPlayback(replay);
    StartRun();
    rerun.push_back(RunHeight());
    for (int endCode = 0; endCode == 0 && !PlaybackFinished();) {
        endCode = PlayRunFrame(false);
        rerun.push_back(RunHeight());
    }
    StopPlayback();
    EXPECT_EQ(Heights(track), rerun);
    EXPECT_EQ(*std::max_element(rerun.begin(), rerun.end()), replay.score);

    ReplayRecord altered = replay;
    for (size_t i = altered.controls.size() / 4; i < altered.controls.size(); i++) altered.controls[i].bits = ReplayLeft;
    EXPECT_FALSE(ComputePaceTrack(altered, track));
    EXPECT_TRUE(track.Empty());
}

// The same run played with the marker and a ghost, and with them switched off, records the same
// replay byte for byte; the marker and the banner's line are drawn only when switched on.
TEST_F(Pace, MarkerAndGhostNeverChangeTheRun)
{
    const ReplayRecord plain = PlayScripted(700);
    PaceTrack best;
    ASSERT_TRUE(ComputePaceTrack(PlayScripted(900, 25), best));
    for (int off : {0, 1}) {
        SCOPED_TRACE(off ? "switched off" : "shown");
        EngineSettings[SettingPaceMarker] = off;
        PaceBest = best;
        PaceBestArea = PaceArea{0, 0, 0};
        SetRunGhost(best);
        GfxRecordTextBoxes(true);
        const ReplayRecord paced = PlayScripted(700);
        EXPECT_EQ(Drawn("Best"), off == 0);
        ShowRunEnd(paced.endCode);
        EXPECT_EQ(DrawnEnding(" your best"), off == 0) << "the end banner's line";
        GfxRecordTextBoxes(false);
        SetFarewellPendingWork(nullptr);
        EXPECT_EQ(EncodeReplay(paced), EncodeReplay(plain));
    }
}


// The track is kept beside its replay and read back while it belongs to the replay's very bytes; any
// other file in its place is worked out again and written over, and a place that cannot be written
// still gives the track. A replay that is missing or damaged gives none, and no file.
TEST_F(Pace, TrackFileIsKeptAndBadOnesAreRebuilt)
{
    const ReplayRecord replay = PlayScripted(600);
    const Scores record = Keep(replay, 1700000000);
    const std::string replayPath = ReplayPathFor(record);
    ASSERT_FALSE(replayPath.empty());
    const std::string pacePath = PacePathFor(replayPath);
    EXPECT_EQ(pacePath.substr(pacePath.size() - 5), ".pace");

    PaceTrack fresh;
    ASSERT_TRUE(PaceTrackOfReplayFile(replayPath, fresh));
    const std::string good = ReadFile(pacePath);
    ASSERT_FALSE(good.empty());
    const uint64_t hash = PaceHash(ReadFile(replayPath));

    // A kept track is read, not worked out again: one written here with other points is what comes back.
    PaceTrack other = fresh;
    for (PacePoint& point : other.points) point.x += 1000;
    WriteFile(pacePath, EncodePaceTrack(other, hash));
    PaceTrack read;
    ASSERT_TRUE(PaceTrackOfReplayFile(replayPath, read));
    EXPECT_EQ(read.points.front().x, fresh.points.front().x + 1000);

    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x20;
    // Damage with a whole check sum: only the reading's own limits catch it.
    auto sealed = [](std::string body) {
        const uint64_t sum = PaceHash(body);
        for (int i = 0; i < 8; i++) body.push_back(static_cast<char>((sum >> (8 * i)) & 0xFF));
        return body;
    };
    const std::string body = good.substr(0, good.size() - 8);
    const std::string hugeCount = sealed(body.substr(0, 36) + std::string("\xff\xff\xff\x7f", 4) + body.substr(40));
    const std::string headerOnly = sealed(body.substr(0, 40));
    std::string badPicture = body;
    badPicture[40 + 9] = static_cast<char>(PacePictureLimit + 1);   // the first point's picture byte
    badPicture = sealed(badPicture);
    const std::string trailing = sealed(body + "x");
    std::string garbage;
    for (int i = 0; i < 5000; i++) garbage.push_back(static_cast<char>((i * 7919) >> 3));
    struct Bad {
        const char* what;
        std::string bytes;
    };
    const Bad bads[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() / 2)},
        {"a byte changed", flipped},
        {"a count beyond its bytes", hugeCount},
        {"a header alone", headerOnly},
        {"a picture beyond the strip", badPicture},
        {"bytes after the last point", trailing},
        {"another replay's track", EncodePaceTrack(fresh, hash + 1)},
        {"not a track at all", garbage},
    };
    for (const Bad& bad : bads) {
        SCOPED_TRACE(bad.what);
        WriteFile(pacePath, bad.bytes);
        PaceTrack rebuilt;
        ASSERT_TRUE(PaceTrackOfReplayFile(replayPath, rebuilt));
        EXPECT_EQ(Heights(rebuilt), Heights(fresh));
        EXPECT_EQ(ReadFile(pacePath), good) << "written again";
    }

    fs::remove(pacePath);
    fs::create_directory(pacePath);
    PaceTrack unkept;
    EXPECT_TRUE(PaceTrackOfReplayFile(replayPath, unkept));
    EXPECT_EQ(Heights(unkept), Heights(fresh));
    fs::remove(pacePath);

    std::string damaged = ReadFile(replayPath);
    damaged.resize(damaged.size() / 2);
    WriteFile(replayPath, damaged);
    EXPECT_FALSE(PaceTrackOfReplayFile(replayPath, unkept));
    EXPECT_FALSE(fs::exists(pacePath));
    EXPECT_FALSE(PaceTrackOfReplayFile("replays/none.rpl", unkept));
}

// Points far apart (a step too long for a byte), below zero and at the ends of the picture byte code
// and decode alike.
TEST_F(Pace, TrackCodingKeepsEveryPoint)
{
    PaceTrack track;
    track.score = 123456;
    track.timestamp = 1700000000;
    track.points = {{8192, 163200, 0, 1},    {8204, 163188, 11, -1}, {8204, 163315, 12, 1},
                    {-40, -7, 0, -1},        {-40 + 127, -7 - 128, 5, 1}, {2000000000, -2000000000, PacePictureLimit, -1}};
    PaceTrack back;
    ASSERT_TRUE(DecodePaceTrack(EncodePaceTrack(track, 42), 42, back));
    ASSERT_EQ(back.points.size(), track.points.size());
    for (size_t i = 0; i < track.points.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.points[i].x, track.points[i].x);
        EXPECT_EQ(back.points[i].y, track.points[i].y);
        EXPECT_EQ(back.points[i].picture, track.points[i].picture);
        EXPECT_EQ(back.points[i].facing, track.points[i].facing);
    }
    EXPECT_EQ(back.score, track.score);
    EXPECT_EQ(back.timestamp, track.timestamp);
    EXPECT_EQ(back.At(-3).x, 8192);
    EXPECT_EQ(back.At(999).x, 2000000000) << "after its end the run stays where it ended";
}

// The best is the run the chart ranks first for the area: the highest score, the newer of equal ones;
// other areas' runs do not count. A new best takes its own track and the old one's file goes; a best
// without a replay gives no pace.
TEST_F(Pace, TheBestIsTheChartsFirstRun)
{
    const ReplayRecord low = PlayScripted(100, 25);
    const ReplayRecord high = PlayScripted(300);
    ASSERT_LT(low.score, high.score);

    const Scores lowRecord = Keep(low, 1700000000);
    Scores elsewhere;   // another area's run, higher than both
    elsewhere.Score = high.score * 2;
    elsewhere.Timestamp = 1700000500;
    elsewhere.GameMode = 1;
    ScoreList.push_back(elsewhere);
    SortScores();
    RefreshPaceBest(0, 0, 0);
    EXPECT_EQ(PaceBest.score, low.score);
    const std::string lowPace = PacePathFor(ReplayPathFor(lowRecord));
    EXPECT_TRUE(fs::exists(lowPace));

    const Scores highRecord = Keep(high, 1700000100);
    RefreshPaceBest(0, 0, 0);
    EXPECT_EQ(PaceBest.score, high.score);
    EXPECT_EQ(PaceBest.timestamp, highRecord.Timestamp);
    EXPECT_TRUE(fs::exists(PacePathFor(ReplayPathFor(highRecord))));
    EXPECT_FALSE(fs::exists(lowPace)) << "the old best's track goes";

    Scores olderTie;   // as high, but older: the newer one stays first
    olderTie.Score = high.score;
    olderTie.Timestamp = 1600000000;
    ScoreList.push_back(olderTie);
    SortScores();
    RefreshPaceBest(0, 0, 0);
    EXPECT_EQ(PaceBest.timestamp, highRecord.Timestamp);

    Scores newerTie = olderTie;   // as high and newer, but without a replay
    newerTie.Timestamp = 1800000000;
    ScoreList.push_back(newerTie);
    SortScores();
    RefreshPaceBest(0, 0, 0);
    EXPECT_TRUE(PaceBest.Empty());

    ScoreList.clear();
    RefreshPaceBest(0, 0, 0);
    EXPECT_TRUE(PaceBest.Empty());
}

// The end banner's line sets the run's score against the best run's highest point by the same frame,
// in floors (rows of the tower); after the best run ended, against its score.
TEST_F(Pace, BannerCountsFloorsAgainstTheBestBySameMoment)
{
    PaceTrack best;   // up twenty floors by frame 2, then down again
    for (int height : {0, 640, 1280, 300}) best.points.push_back({8192, TowerHeight - height, 0, 1});
    PaceBest = best;
    PaceBestArea = PaceArea{0, 0, 0};
    struct Case {
        int score, frames;
        const char* text;
    };
    const Case cases[] = {
        {704, 1, "1 floor ahead of your best"},      {1300, 1, "10 floors ahead of your best"},
        {1280, 3, "0 floors ahead of your best"},    {640, 2, "10 floors behind your best"},
        {0, 50, "20 floors behind your best"},       {1400, 3, "1 floor ahead of your best"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaceBannerText(c.score, c.frames), c.text) << c.score << " at frame " << c.frames;

    CurrentGameMode = 1;
    EXPECT_EQ(PaceBannerText(0, 1), "") << "another area's run";
    CurrentGameMode = 0;
    EngineSettings[SettingPaceMarker] = 1;
    EXPECT_EQ(PaceBannerText(0, 1), "") << "switched off";
}


// The marker and the ghost as a player sees them at the usual window sizes, with the game's own pictures:
// the ghost climbing the best run beside a hero who dawdles, the marker over its head while it is on
// screen, and at the top edge with the floors up to it once it has climbed out of sight. The frames are
// kept as pictures in the test's folder.
class PaceScreens : public Pace, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(PaceScreens, MarkerFollowsTheBestRunOnAndOffScreen)
{
    const auto [width, height] = GetParam();
    PaceTrack best;
    ASSERT_TRUE(ComputePaceTrack(PlayScripted(1500, 0, true), best));
    ASSERT_GT(TowerHeight - best.At(900).y, 1500) << "the best run climbs out of sight";
    const std::string shots = MakeScratchDir("pace_screens_" + std::to_string(width));

    VidClose();
    ASSERT_TRUE(OpenTestDisplay(width, height));
    DisplayWidth = width;
    DisplayHeight = height;
    EngineSettings[SettingWidth] = width;
    ChooseVirtualArea();
    CommonLoaded = 1;
    LoadCommonAssets();
    LoadGamePictures();
    DrawLimits[1] = 1000;
    DrawLimits[3] = 250;
    PaceBest = best;
    PaceBestArea = PaceArea{0, 0, 0};
    SetRunGhost(best);

    HeadlessSetClock(20000);
    FrameStartTime = 20000;
    SysSetRandomState(StartRandom);
    PlayState = 1;
    StartRun();
    const int shotFrames[] = {60, 200, 900};
    int shot = 0;
    for (int frame = 0; frame <= shotFrames[2] && shot < 3; frame++) {
        // A short walk now and then, no climbing; out of the way of rocks.
        const int flee = run_setup::Climber::DodgeDirection();
        SetKey(KeyRight, flee > 0 || (flee == 0 && frame % 200 < 40));
        SetKey(KeyLeft, flee < 0);
        const bool looking = frame == shotFrames[shot];
        if (looking) GfxRecordTextBoxes(true);
        ASSERT_EQ(PlayRunFrame(), 0) << "frame " << frame;
        if (!looking) continue;
        GfxRecordTextBoxes(false);
        SavePixmapPNG(GfxGrabPixmap(0, 0, width, height), shots + "/frame" + std::to_string(frame) + ".png", 1);
        const std::vector<TextBox>& boxes = GfxRecordedTextBoxes();
        auto marker = std::find_if(boxes.begin(), boxes.end(), [](const TextBox& t) { return t.text.rfind("Best", 0) == 0; });
        ASSERT_NE(marker, boxes.end()) << "frame " << frame;
        EXPECT_GE(marker->left, 0);
        EXPECT_LE(marker->right, VirtualWidth);
        EXPECT_GE(marker->top, 0);
        const PacePoint& ghost = best.At(frame);
        const float ghostTop = static_cast<float>(ghost.y) - 64 - ::Run.cameraY;
        if (ghostTop > 0) {
            EXPECT_EQ(marker->text, "Best") << "frame " << frame;
            EXPECT_LT(marker->bottom, ghostTop) << "over the best run's head";
            EXPECT_NEAR(marker->left, static_cast<float>(ghost.x) - ::Run.cameraX, 60);
        } else {
            EXPECT_EQ(marker->text, "Best +" + std::to_string((TowerHeight - ghost.y - RunHeight()) / 64));
            EXPECT_LT(marker->bottom, VirtualHeight / 8.0f) << "at the top edge";
        }
        shot++;
    }
    TestReleaseAll();

    // Given up here, the dawdler is far behind the best run by this moment.
    GfxRecordTextBoxes(true);
    ShowRunEnd(99);
    GfxRecordTextBoxes(false);
    SetFarewellPendingWork(nullptr);
    SavePixmapPNG(GfxGrabPixmap(0, 0, width, height), shots + "/banner.png", 1);
    EXPECT_TRUE(DrawnEnding(" floors behind your best"));
    PlayState = 0;
}

INSTANTIATE_TEST_SUITE_P(Sizes, PaceScreens, ::testing::Values(std::make_pair(800, 600), std::make_pair(1280, 800)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
