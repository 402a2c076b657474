// replay_test.cpp -- runs recorded through the real game loop and played back: the same run, frame for
// frame, whatever happened around it; the replay file, its checks and its place beside scores.dat
#include <cerrno>
#include <functional>

#include "frame/frame_routine.h"
#include "game/daily_tower.h"
#include "game/pace.h"
#include "game/replay.h"
#include "game/replay_watch.h"
#include "game_fixture.h"
#include "platform/input.h"
#include "platform/system.h"
#include "scores/replay_file.h"
#include "scores/score_file.h"
#include "scores/score_table.h"
#include "game/tower.h"
#include "util/daily_date.h"
#include "util/settings.h"

using namespace game_fixture;

namespace {

constexpr int KeyTab = 9, KeyReturn = 13, KeyEscape = 27, KeySpace = 32;
constexpr int KeyLeft = 37, KeyUp = 38, KeyRight = 39, KeyDown = 40;
constexpr int QuitAfterFrames = 2400;

void SetKey(int key, bool held) { held ? TestKeyDown(key) : TestKeyUp(key); }

// A climber's hands: walks one way and the other in stretches and jumps often, from the frame count.
void HoldPlayKeys(int frame)
{
    SetKey(KeyRight, (frame / 50) % 4 != 3);
    SetKey(KeyLeft, (frame / 50) % 4 == 3);
    SetKey(KeyUp, frame % 9 < 3);
}

void ReleasePlayKeys()
{
    for (int key : {KeyLeft, KeyUp, KeyRight}) TestKeyUp(key);
}

// What happens around the run, on the frame routine's input polls (the pause menu and the settings
// panel run inside it): each scenario adds to the climber's keys.
struct Scenario {
    const char* what;
    bool slowSystem = false;
    bool standStill = false;   // waits for a rock instead of climbing
    std::function<void(int frame, int ms)> around;
};

class Replay : public ::testing::Test {
protected:
    int dailyDate = 0;         // Record plays this day's tower when set
    std::vector<uint8_t> feed; // Record's controls frame by frame when not empty, instead of the climber's
    int frame = 0;             // frames of the run so far
    int pausedAt = -1;         // the clock when the pause menu opened
    int pauses = 0;
    bool quitChosen = false;
    int namedAt = -1;
    bool keepChart = false;    // Record keeps the chart's runs from before (a best to chase)

    void SetUp() override
    {
        MakeGameTree("replay");
        OpenDisplay(320, 240, 1280, 960);
        EngineSettings[SettingMusicVolume] = 0;
        OverlayOn = 0;
        MusicChannel = 0;
        ScoreList.clear();
        PlayerName = "Tester";
        TestReleaseAll();
        HeadlessSetClock(10000);
        FrameStartTime = 10000;
    }
    void TearDown() override
    {
        TestSetInputScript(nullptr);
        TestReleaseAll();
        StopPlayback();
        UseScoreChart(MainScoreChart);
        ResetScores();
        DailyRunDate = 0;
        ForgetPaceBest();
        ClearRunGhost();
        EngineSettings[SettingSlowSystem] = 0;
        EngineSettings[SettingGameSpeed] = 0;
        PassSpeed = 100;
        VidClose();
    }

    // A display with the hero's and the rock's pictures, which the rocks' hit test reads.
    void OpenDisplay(int width, int height, int virtualWidth, int virtualHeight)
    {
        OpenGameDisplay(width, height, virtualWidth, virtualHeight);
        HeroImage = GfxLoadAnimImage("pilko.png", 128, 128, 0, 64, ImageMasked | ImageFiltered);
        RockImage = GfxLoadImage("arock.png", ImageMasked | ImageFiltered);
        ASSERT_NE(HeroImage, 0);
        ASSERT_NE(RockImage, 0);
    }

    // Holds Escape for this frame; the pause menu then continues (or quits) a moment later.
    void Pause(bool quit)
    {
        if (PlayState == 1 && pausedAt < 0) {
            ReleasePlayKeys();
            TestKeyDown(KeyEscape);
            quitChosen = quit;
        }
    }

    // The menu's keys, by the clock: let go of Escape, pick, confirm, let go.
    void DrivePauseMenu(int ms)
    {
        if (PlayState != 2) {
            if (pausedAt >= 0) pausedAt = -1;
            return;
        }
        if (pausedAt < 0) {
            pausedAt = ms;
            pauses++;
            ReleasePlayKeys();   // a player lets go of the run's keys in a menu (the panel's too)
        }
        TestKeyUp(KeyEscape);
        int t = ms - pausedAt;
        // A settings panel over the menu has the keys: Tab closes it before the menu is chosen from.
        SetKey(KeyTab, SettingsOpen == 1 && t > 100 && t < 150);
        SetKey(KeyDown, quitChosen && t > 200 && t < 300);
        SetKey(KeySpace, t > 400 && t < 600);
    }

    // After the run: the name entry takes the name as it is.
    void DriveNameEntry(int ms)
    {
        if (PlayState != 0 || PlaybackActive()) return;
        ReleasePlayKeys();
        if (namedAt < 0) namedAt = ms;
        SetKey(KeyReturn, ms > namedAt + 2000 && ms < namedAt + 2200);
    }

    // Plays one whole run through PlayRun as the title screen starts it; returns its record.
    Scores Record(const Scenario& scenario)
    {
        EngineSettings[SettingSlowSystem] = scenario.slowSystem ? 1 : 0;
        int lastFrameSeen = -1;
        TestSetInputScript([&](int ms) {
            DrivePauseMenu(ms);
            DriveNameEntry(ms);
            if (PlayState == 1 && RecordedRun.frames != lastFrameSeen) {
                // The first poll of a frame's routine: the controls of the next frame, and the scenario.
                lastFrameSeen = frame = RecordedRun.frames;
                if (scenario.standStill) ReleasePlayKeys();
                else if (!feed.empty()) FeedControls(frame);
                else HoldPlayKeys(frame);
                if (scenario.around) scenario.around(frame, ms);
                if (frame >= QuitAfterFrames) Pause(true);
            }
        });
        if (!keepChart) ScoreList.clear();   // runs that end in the same second may sort either way
        PlayState = 1;
        if (dailyDate != 0) PlayDailyRun(dailyDate);
        else PlayRun();
        PlayState = 0;
        TestSetInputScript(nullptr);
        TestReleaseAll();
        EXPECT_FALSE(ScoreList.empty());
        return ScoreList.empty() ? Scores{} : ScoreList.front();
    }

    void FeedControls(int f)
    {
        uint8_t bits = f < int(feed.size()) ? feed[f] : 0;
        SetKey(KeyLeft, bits & ReplayLeft);
        SetKey(KeyRight, bits & ReplayRight);
        SetKey(KeyUp, bits & ReplayJump);
    }

    ReplayRecord LoadFor(const Scores& record)
    {
        ReplayRecord replay;
        std::string path = ReplayPathFor(record), reason;
        EXPECT_FALSE(path.empty()) << "the record has a replay";
        EXPECT_TRUE(LoadReplayFile(path, replay, reason)) << reason;
        return replay;
    }
};

// Each run is recorded through the real loop with whatever its scenario does around it, written
// beside scores.dat, read back and played unseen: the same score, height, frames, ending and final
// state. Nothing played back adds a record.
TEST_F(Replay, RecordedRunsPlayBackToTheSameRun)
{
    const Scenario scenarios[] = {
        {"two pauses", false, false,
         [this](int f, int) {
             if (f == 40 || f == 120) Pause(false);
         }},
        {"the settings panel opened and closed mid-run", false, false,
         [](int f, int) { SetKey(KeyTab, f == 30 || f == 90); }},
        {"slow-system mode with a pause", true, false,
         [this](int f, int) {
             if (f == 60) Pause(false);
         }},
        {"quit from the pause menu", false, false,
         [this](int f, int) {
             if (f == 100) Pause(true);
         }},
        {"the music reseeds the source at moments of the clock", false, false,
         [](int, int ms) {
             if (ms % 1000 < 17) SysSeedRandom(ms);
         }},
        {"an Apply: the engine test draws from the source and the area changes", false, false,
         [](int f, int) {
             if (f == 50) {
                 for (int i = 0; i < 1000; i++) SysRandInt(1, 360);
                 VirtualWidth = 1600;
                 VirtualHeight = 900;
                 VidSetVirtualResolution(1600, 900);
             }
         }},
        {"standing still until a rock falls", false, true, nullptr},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.what);
        VirtualWidth = 1280;
        VirtualHeight = 960;
        VidSetVirtualResolution(1280, 960);
        pauses = 0;
        namedAt = -1;
        Scores record = Record(scenario);
        ReplayRecord replay = LoadFor(record);
        EXPECT_EQ(replay.score, record.Score);
        EXPECT_EQ(replay.frames, frame);
        if (scenario.standStill) {
            EXPECT_EQ(replay.endCode, 1) << "a rock ended it";
        }
        if (std::string(scenario.what).find("pause") != std::string::npos) {
            EXPECT_GE(pauses, 1);
        }

        // Played back in another area than the run ended in: the replay brings its own.
        VirtualWidth = 1440;
        VirtualHeight = 900;
        size_t records = ScoreList.size();
        ReplayOutcome outcome = PlayReplay(replay, false);
        EXPECT_TRUE(outcome.matches);
        EXPECT_EQ(outcome.score, replay.score);
        EXPECT_EQ(outcome.height, replay.height);
        EXPECT_EQ(outcome.frames, replay.frames);
        EXPECT_EQ(outcome.endCode, replay.endCode);
        EXPECT_EQ(ScoreList.size(), records);
        EXPECT_EQ(VirtualWidth, 1440) << "the area is given back";
    }
}

// The same controls at 100 % and at 75 %: the same run, frame for frame, in 4/3 of the time. The
// slower run's record and replay carry its speed, the replay matches unseen, and watched it plays at
// its own speed; the game's frames are at full speed again afterwards.
TEST_F(Replay, AGentlerSpeedTakesLongerAndItsReplayPlaysAtItsSpeed)
{
    struct Timed {
        Scores record;
        ReplayRecord replay;
        int firstMs = -1, lastMs = -1, lastFrame = -1;   // the clock at the first and the last frame's controls
    };
    auto recordAt = [this](int choice) {
        Timed timed;
        EngineSettings[SettingGameSpeed] = choice;
        HeadlessSetClock(50000);   // the same seed and random source for both runs
        FrameStartTime = 50000;
        SysSeedRandom(7);
        Scenario climb{"climbing", false, false, [&timed](int f, int ms) {
                           if (timed.firstMs < 0) timed.firstMs = ms;
                           timed.lastMs = ms;
                           timed.lastFrame = f;
                       }};
        namedAt = -1;
        timed.record = Record(climb);
        timed.replay = LoadFor(timed.record);
        SysDeleteFile(ReplayPathFor(timed.record));   // the next run, alike, may end in the same second
        EngineSettings[SettingGameSpeed] = 0;
        return timed;
    };
    const Timed full = recordAt(0);
    const Timed gentle = recordAt(2);

    EXPECT_EQ(full.record.GameSpeed, 100);
    EXPECT_EQ(full.replay.speed, 100);
    EXPECT_EQ(gentle.record.GameSpeed, 75);
    EXPECT_EQ(gentle.replay.speed, 75);
    ASSERT_EQ(gentle.replay.frames, full.replay.frames);
    EXPECT_EQ(gentle.replay.score, full.replay.score);
    EXPECT_EQ(gentle.replay.finish, full.replay.finish);
    ASSERT_EQ(gentle.lastFrame, full.lastFrame);
    ASSERT_GT(full.lastFrame, 300);
    const double ratio = double(gentle.lastMs - gentle.firstMs) / double(full.lastMs - full.firstMs);
    EXPECT_NEAR(ratio, 4.0 / 3.0, 0.01);
    EXPECT_EQ(PassSpeed, 100);

    EXPECT_TRUE(PlayReplay(gentle.replay, false).matches);

    // Watched, a frame of the replay lasts what a frame of its run did: 1000 / 45 ms.
    int firstMs = -1, lastMs = -1, firstFrame = -1, lastFrame = -1;
    TestSetInputScript([&](int ms) {
        if (!PlaybackActive() || PlaybackFinished() || PlaybackFrame() == lastFrame) return;
        if (firstMs < 0) {
            firstMs = ms;
            firstFrame = PlaybackFrame();
        }
        lastMs = ms;
        lastFrame = PlaybackFrame();
    });
    ReplayOutcome outcome = PlayReplay(gentle.replay, true);
    EXPECT_TRUE(outcome.matches);
    ASSERT_GT(lastFrame - firstFrame, 300);
    EXPECT_NEAR(double(lastMs - firstMs) / (lastFrame - firstFrame), 1000.0 / 45.0, 0.2);
    EXPECT_EQ(PassSpeed, 100);
}

// Replays written before game speeds existed (the fuzzing corpus keeps some) read as full speed; a
// replay at full speed is coded as they were, and a speed the game does not offer is refused.
TEST_F(Replay, OldReplaysReadAsFullSpeed)
{
    ReplayRecord old;
    std::string reason;
    ASSERT_TRUE(LoadReplayFile(std::string(SOURCE_DIR) + "/tests/fuzz/corpus/replay/run_123.rpl", old, reason)) << reason;
    EXPECT_EQ(old.speed, 100);

    ReplayRecord gentle = old;
    gentle.speed = 90;
    const std::string bytes = EncodeReplay(gentle);
    EXPECT_EQ(bytes.size(), EncodeReplay(old).size() + 1) << "one trailing number";
    ReplayRecord back;
    ASSERT_TRUE(DecodeReplay(bytes, back, reason)) << reason;
    EXPECT_EQ(back.speed, 90);

    for (int speed : {100, 50, 0}) {
        SCOPED_TRACE(speed);
        ReplayRecord odd = old;
        odd.speed = speed;
        std::string coded = EncodeReplay(odd);
        if (speed == 100) {
            EXPECT_EQ(coded, EncodeReplay(old));
            continue;
        }
        EXPECT_FALSE(DecodeReplay(coded, back, reason));
    }
}

// One frame's controls changed: the replay no longer matches its record.
TEST_F(Replay, AlteredInputIsAMismatch)
{
    Scores record = Record({"climbing", false, false, nullptr});
    ReplayRecord replay = LoadFor(record);
    ASSERT_TRUE(PlayReplay(replay, false).matches);

    // The controls of frame 10 alone lose their right step.
    ReplayRecord altered;
    altered = replay;
    altered.controls.clear();
    altered.frames = 0;
    int f = 0;
    for (const ReplayControlRun& run : replay.controls)
        for (uint32_t i = 0; i < run.frames; i++, f++)
            AppendControls(altered, f == 10 ? uint8_t(run.bits & ~ReplayRight) : run.bits);
    ASSERT_EQ(altered.frames, replay.frames);
    EXPECT_FALSE(PlayReplay(altered, false).matches);
}

bool Drawn(const std::string& text)
{
    for (const TextBox& box : GfxRecordedTextBoxes())
        if (box.text == text) return true;
    return false;
}

// Watched: the marks over the run, four frames a picture while Space is held, the end banner, and no
// record; Escape stops it early; a replay that no longer matches says so. The display's area comes back.
TEST_F(Replay, WatchingShowsTheRunAndAddsNoRecord)
{
    Scores record = Record({"climbing", false, false, nullptr});
    ReplayRecord replay = LoadFor(record);
    const size_t records = ScoreList.size();
    VirtualWidth = 1600;
    VirtualHeight = 900;
    PlayState = 0;

    TestSetInputScript([](int) { TestKeyDown(KeySpace); });
    GfxRecordTextBoxes(true);
    int presents = TestPresentCount();
    ReplayOutcome outcome = PlayReplay(replay, true);
    presents = TestPresentCount() - presents;
    EXPECT_TRUE(outcome.matches);
    EXPECT_TRUE(Drawn("REPLAY"));
    EXPECT_TRUE(Drawn("Tester"));
    EXPECT_TRUE(Drawn("Game Over"));
    EXPECT_FALSE(Drawn("This replay no longer matches its record"));
    EXPECT_LT(presents, replay.frames / 3) << "fast forward shows one frame in four";
    EXPECT_GT(presents, replay.frames / 5);
    EXPECT_EQ(ScoreList.size(), records);
    EXPECT_EQ(PlayState, 0);
    EXPECT_EQ(VirtualWidth, 1600);
    EXPECT_FALSE(PlaybackActive());

    // Escape after 30 frames.
    TestReleaseAll();
    TestSetInputScript([](int) { SetKey(KeyEscape, PlaybackActive() && PlaybackFrame() >= 30); });
    outcome = PlayReplay(replay, true);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(outcome.matches);
    EXPECT_LT(outcome.frames, 40);
    EXPECT_EQ(MusicChannel, 0);

    // The controls of one frame changed: the banner says the replay no longer matches.
    TestReleaseAll();
    TestSetInputScript([](int) { TestKeyDown(KeySpace); });
    ReplayRecord altered = replay;
    altered.controls.insert(altered.controls.begin(), ReplayControlRun{ReplayLeft, 1});
    altered.controls[1].frames--;
    if (altered.controls[1].frames == 0) altered.controls.erase(altered.controls.begin() + 1);
    GfxRecordTextBoxes(true);
    outcome = PlayReplay(altered, true);
    EXPECT_FALSE(outcome.matches);
    EXPECT_TRUE(Drawn("This replay no longer matches its record"));
    GfxRecordTextBoxes(false);
    EXPECT_EQ(ScoreList.size(), records);
}

// The coding keeps everything; damaged, cut, oversized, foreign and hostile bytes are refused with a
// reason, never played.
TEST_F(Replay, FileCodingAndRefusals)
{
    ReplayRecord replay;
    replay.score = 4096;
    replay.timestamp = 123456789;
    replay.name = "Ada|Lovelace";
    replay.endCode = 99;
    replay.height = 4000;
    replay.areaWidth = 1600;
    replay.areaHeight = 900;
    replay.randomAtStart = 0x0123456789ABCDEFULL;
    replay.seed = -5;
    replay.finish = 42;
    for (int i = 0; i < 5000; i++) AppendControls(replay, uint8_t((i / 37) % 8));
    replay.events = {{0, ReplayAtStart, ReplayRandom, 7}, {300, ReplayAtFrameEnd, ReplayRandom, ~0ULL},
                     {300, ReplayAtFrameEnd, ReplayArea, (1280u << 16) | 960u}, {4999, ReplayAtFrameEnd, ReplayQuit, 0}};
    std::string bytes = EncodeReplay(replay);

    ReplayRecord back;
    std::string reason;
    ASSERT_TRUE(DecodeReplay(bytes, back, reason)) << reason;
    EXPECT_EQ(EncodeReplay(back), bytes);
    EXPECT_EQ(back.name, replay.name);
    EXPECT_EQ(back.frames, 5000);
    EXPECT_EQ(back.seed, -5);
    ASSERT_EQ(back.events.size(), 4u);
    EXPECT_EQ(back.events[1].value, ~0ULL);

    std::string otherRules = bytes;
    otherRules[9] = char(ReplayRulesVersion + 1);   // the byte after the mark and the layout
    std::string flipped = bytes;
    flipped[bytes.size() / 2] ^= 0x10;
    struct Case {
        const char* what;
        std::string bytes;
        const char* said;
    };
    const Case cases[] = {
        {"empty", "", "not a replay"},
        {"a text file", "40960|Player|0|0|0|0|0|0\r\n", "not a replay"},
        {"cut short", bytes.substr(0, bytes.size() - 20), "damaged"},
        {"one bit flipped", flipped, "damaged"},
        {"other rules", otherRules, "other game rules"},
        {"too large", std::string(ReplayFileCap + 1, 'V'), "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(DecodeReplay(c.bytes, back, reason));
        EXPECT_NE(reason.find(c.said), std::string::npos) << reason;
    }

    // A file whose check holds but whose counts lie (as a hostile one would) is still refused.
    ReplayRecord lying = replay;
    lying.frames = 4999;   // the controls cover 5000
    EXPECT_FALSE(DecodeReplay(EncodeReplay(lying), back, reason));
    lying = replay;
    lying.areaWidth = 0;
    EXPECT_FALSE(DecodeReplay(EncodeReplay(lying), back, reason));
}

// A refused file gives a notice when watched; the run's files are named by its time stamp, ties
// counted; a record the chart lets go to the archive takes its replay along to the archive's folder,
// and a replay without its record does no harm.
TEST_F(Replay, FilesBesideTheScoresFollowTheirRecords)
{
    Scores a, b;
    a.Timestamp = b.Timestamp = 5000;
    a.Score = 10;
    b.Score = 20;
    a.Name = std::string(100, 'A');   // a file longer than its owner's part, without a line end in it
    ReplayRecord replay;
    AppendControls(replay, 0);
    std::string problem;
    ASSERT_TRUE(SaveReplayFor(a, replay, problem)) << problem;
    ASSERT_TRUE(SaveReplayFor(b, replay, problem)) << problem;
    EXPECT_EQ(ReplayPathFor(a), "replays/5000.rpl");
    EXPECT_EQ(ReplayPathFor(b), "replays/5000-2.rpl");
    EXPECT_TRUE(HasReplay(b));

    // The chart keeps the 50 newest runs and the best; older ones go to the archive with their replays.
    ScoreList.clear();
    for (int i = 0; i < 52; i++) {
        Scores record;
        record.Timestamp = 100000 + i;
        record.Score = i == 0 ? 5 : 1000 + i;   // the oldest is not ranked
        ScoreList.push_back(record);
        ASSERT_TRUE(SaveReplayFor(record, replay, problem));
    }
    ScoreList.push_back(a);   // older still and not ranked either
    SortScores();
    ASSERT_TRUE(SysWriteBytesSafely("replays/100000.pace", "a track once worked out"));
    NoticeList.clear();
    PruneScoreList(0, 0, 0);
    EXPECT_EQ(ScoreList.size(), 50u);
    for (const char* name : {"100000.rpl", "100001.rpl", "5000.rpl"}) {
        EXPECT_FALSE(SysFileExists(std::string("replays/") + name)) << "gone with its record: " << name;
        EXPECT_TRUE(SysFileExists(std::string("replays-archive/") + name)) << "kept beside the archive: " << name;
    }
    EXPECT_FALSE(SysFileExists("replays/100000.pace")) << "its pace track goes with it";
    EXPECT_TRUE(SysFileExists("replays/5000-2.rpl")) << "a replay without a record stays harmless";
    EXPECT_TRUE(SysFileExists("replays/100051.rpl"));

    // Watching a damaged replay gives a notice and plays nothing.
    Scores newest = ScoreList.front();
    ASSERT_EQ(newest.Timestamp, 100051);
    ReplayRecord owned = replay;
    owned.score = newest.Score;
    owned.timestamp = newest.Timestamp;
    std::string damaged = EncodeReplay(owned);
    damaged[damaged.size() - 12] ^= 1;
    ASSERT_TRUE(SysWriteBytesSafely("replays/100051.rpl", damaged));
    EXPECT_FALSE(WatchReplayOf(newest));
    ASSERT_FALSE(NoticeList.empty());
    EXPECT_NE(NoticeList.back().txt.find("cannot be played: the replay is damaged"), std::string::npos)
        << NoticeList.back().txt;
    EXPECT_FALSE(PlaybackActive());
}

// The chart asks whose a replay is for every run it shows: only the start of the file, which says so,
// is read. Here every read of the file after the first fails.
TEST_F(Replay, TheOwnerOfAReplayIsKnownFromItsStart)
{
    Scores record;
    record.Timestamp = 7000;
    record.Score = 33;
    ReplayRecord replay;
    for (int i = 0; i < 200000; i++)
        AppendControls(replay, static_cast<uint8_t>(i % 2));   // some 400 kB
    std::string problem;
    ASSERT_TRUE(SaveReplayFor(record, replay, problem)) << problem;
    int reads = 0;
    TestSetFileFault([&](const std::string& path, int step) {
        return path.find("7000.rpl") != std::string::npos && step == 1 && ++reads > 1 ? EIO : 0;
    });
    const std::string found = ReplayPathFor(record);
    TestSetFileFault(nullptr);
    EXPECT_EQ(found, "replays/7000.rpl");
}

}  // namespace

namespace {

constexpr int PanelKey = 9;   // Tab opens and closes the settings panel

// Every cell of the tower a run starts with, once it is wholly derived.
std::vector<int> WholeTower()
{
    for (int i = 0; i < 10000 && GenerationCursor > 0; i++) AdvanceTower();
    std::vector<int> cells;
    cells.reserve(size_t(TowerColumns) * TowerFloorRow);
    for (int r = 0; r < TowerFloorRow; r++)
        for (int c = 0; c < TowerColumns; c++) cells.push_back(CellAt(r, c));
    return cells;
}

std::vector<uint8_t> FrameControls(const ReplayRecord& replay)
{
    std::vector<uint8_t> bits;
    for (const ReplayControlRun& run : replay.controls) bits.insert(bits.end(), run.frames, run.bits);
    return bits;
}

}  // namespace

// A day's tower comes from its date alone: not from the clock, nor from what the random source held
// before; another day gives another tower, and the standard game's towers still differ run to run.
TEST_F(Replay, ADaysTowerComesFromItsDateAlone)
{
    auto towerOf = [](int date, int clock, int earlierSeed) {
        HeadlessSetClock(clock);
        SysSeedRandom(earlierSeed);
        DailyRunDate = date;
        StartRun();
        DailyRunDate = 0;
        return WholeTower();
    };
    const std::vector<int> day = towerOf(20260314, 10000, 1);
    EXPECT_EQ(towerOf(20260314, 987654, 99), day);
    EXPECT_NE(towerOf(20260315, 10000, 1), day);
    EXPECT_NE(towerOf(20250314, 10000, 1), day);
    EXPECT_NE(towerOf(0, 10000, 1), towerOf(0, 20000, 1)) << "the standard game seeds from the clock";
}

// Two runs of one day: the first with pauses, the settings panel, the music reseeding the source and
// its own clock; the second, at another clock and in a wide window (a shorter drawing area, where the
// camera and the stars move otherwise), fed the first one's controls frame by frame with nothing around
// it. They are the same run, both go to the daily chart under their day, and the replay keeps the date,
// holds no random events and plays back to the same run.
TEST_F(Replay, ADaysRunsWithTheSameControlsAreTheSameRun)
{
    dailyDate = 20260314;
    HeadlessSetClock(123456);
    FrameStartTime = 123456;
    Scenario busy{"pauses, the panel and the music", false, false, [this](int f, int ms) {
                      if (f == 40 || f == 200) Pause(false);
                      SetKey(PanelKey, f == 90 || f == 130);
                      if (ms % 1000 < 17) SysSeedRandom(ms);
                  }};
    Scores first = Record(busy);
    EXPECT_GE(pauses, 2);
    EXPECT_EQ(ScoreChartInUse(), DailyScoreChart);
    EXPECT_EQ(first.Level, 20260314);
    ReplayRecord firstReplay = LoadFor(first);
    EXPECT_EQ(firstReplay.date, 20260314);
    for (const ReplayEvent& event : firstReplay.events) EXPECT_NE(event.kind, ReplayRandom);
    SysDeleteFile(ReplayPathFor(first));   // the second run may end in the same second

    VidClose();
    OpenDisplay(384, 216, 1600, 900);
    HeadlessSetClock(9000000);
    FrameStartTime = 9000000;
    SysSeedRandom(4242);
    feed = FrameControls(firstReplay);
    namedAt = -1;
    Scores second = Record({"the same controls, nothing around", false, false, nullptr});
    ReplayRecord secondReplay = LoadFor(second);
    EXPECT_EQ(second.Score, first.Score);
    EXPECT_EQ(second.Level, 20260314);
    EXPECT_EQ(secondReplay.frames, firstReplay.frames);
    EXPECT_EQ(secondReplay.height, firstReplay.height);
    EXPECT_EQ(secondReplay.endCode, firstReplay.endCode);
    EXPECT_EQ(secondReplay.finish, firstReplay.finish);
    EXPECT_EQ(secondReplay.randomAtStart, firstReplay.randomAtStart);
    EXPECT_EQ(secondReplay.seed, firstReplay.seed);
    EXPECT_EQ(FrameControls(secondReplay), feed);

    EXPECT_TRUE(PlayReplay(firstReplay, false).matches);
    EXPECT_TRUE(SysFileExists(DailyScoreFileName));
    EXPECT_FALSE(SysFileExists("scores.dat")) << "the main chart is left alone";
    EXPECT_TRUE(ScoreChartRuns(MainScoreChart).empty());
}

// The day's best run climbs beside the next run of that day as a ghost, from its replay; a standard
// run has none, and none is left over after a run.
TEST_F(Replay, ADaysBestClimbsBesideTheNextRunAsItsGhost)
{
    dailyDate = 20260314;
    Scores first = Record({"the day's first run", false, false, nullptr});
    const std::string firstReplay = ReplayPathFor(first);
    ASSERT_FALSE(firstReplay.empty());
    PaceTrack expected;
    ASSERT_TRUE(PaceTrackOfReplayFile(firstReplay, expected));

    keepChart = true;
    size_t ghostPoints = 0;
    int64_t ghostStamp = 0;
    Scenario chasing{"chasing the day's best", false, false, [&](int, int) {
                         ghostPoints = RunGhost.points.size();
                         ghostStamp = RunGhost.timestamp;
                     }};
    namedAt = -1;
    Record(chasing);
    EXPECT_EQ(ghostPoints, expected.points.size());
    EXPECT_EQ(ghostStamp, first.Timestamp);
    EXPECT_TRUE(RunGhost.Empty()) << "the ghost goes with its run";

    dailyDate = 0;
    namedAt = -1;
    Record(chasing);
    EXPECT_EQ(ghostPoints, 0u) << "the standard game has no ghost";
}

// A daily replay keeps its date after the speed; one that did not start from its day's source and
// seed, or whose source was moved from outside the run, or whose date is no day, is refused.
TEST_F(Replay, DailyReplayCoding)
{
    ReplayRecord daily;
    daily.date = 20260229 - 100;   // 2026-01-29
    daily.seed = DailySeed(daily.date);
    daily.randomAtStart = DailyRandomStart(daily.date);
    for (int i = 0; i < 300; i++) AppendControls(daily, uint8_t(i % 5));
    std::string reason;
    for (int speed : {100, 75}) {
        SCOPED_TRACE(speed);
        ReplayRecord coded = daily;
        coded.speed = speed;
        ReplayRecord back;
        ASSERT_TRUE(DecodeReplay(EncodeReplay(coded), back, reason)) << reason;
        EXPECT_EQ(back.date, daily.date);
        EXPECT_EQ(back.speed, speed);
    }

    struct Case {
        const char* what;
        std::function<void(ReplayRecord&)> change;
        const char* said;
    };
    const Case cases[] = {
        {"another seed", [](ReplayRecord& r) { r.seed++; }, "its day's tower"},
        {"another start", [](ReplayRecord& r) { r.randomAtStart ^= 1; }, "its day's tower"},
        {"a random event", [](ReplayRecord& r) { r.events.push_back({10, ReplayAtFrameEnd, ReplayRandom, 5}); },
         "its day's tower"},
        {"no such day", [](ReplayRecord& r) { r.date = 20260230; }, "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReplayRecord bad = daily;
        c.change(bad);
        ReplayRecord back;
        EXPECT_FALSE(DecodeReplay(EncodeReplay(bad), back, reason));
        EXPECT_NE(reason.find(c.said), std::string::npos) << reason;
    }
}
