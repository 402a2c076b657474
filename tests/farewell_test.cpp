// farewell_test.cpp -- the thank-you window: what it saves, logs and waits for before the program ends
#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "frame/frame_routine.h"
#include "input/controls.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/system.h"
#include "platform/headless_script.h"
#include "scores/score_file.h"
#include "shell/common_assets.h"
#include "util/settings.h"
#include "util/debug_log.h"
#include "shell/display_setup.h"
#include "shell/farewell.h"
#include "shell/signals.h"
#include "shell/startup.h"
#include "test_support.h"
#include "util/game_identity.h"
#include "util/settings.h"

namespace fs = std::filesystem;

namespace {


// A started game: data folder with its log, game folder current, the game's display open.
class FarewellTest : public ::testing::Test {
protected:
    std::string files;
    int exitCode = -1;
    int pressAt = 0;          // clock of the scripted input that should end the wait
    int windowWidth = 0, windowHeight = 0, virtualWidth = 0;
    Pixel background = 0;

    void SetUp() override
    {
        UseHeadlessPlatform();
        files = MakeGameTree(std::string("farewell_") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/Files";
        TestReleaseAll();
        SysChangeDir(files);
        OpenDebugLog();
        EnterGameFolder();
        AudioDriverList = {"Silent"};
        ChooseFontScales(800);
        VidClose();
        ASSERT_TRUE(VidOpen(800, 600, 0, 60));
        VidSetVirtualResolution(1280, 960);
        ScoreList.clear();
        Scores run;
        run.Score = 1234;
        run.Name = "Tester";
        ScoreList.push_back(run);
        pressAt = SysClock() + 500;
    }

    void TearDown() override
    {
        TestSetInputScript(nullptr);
        TestReleaseAll();
        CloseDebugLog();
    }

    // Runs Farewell with an input script; `input` is called on every poll with the clock.
    void RunFarewell(std::function<void(int)> input)
    {
        TestSetInputScript([this, input](int now) {
            if (windowWidth == 0 && VidIsOpen()) {
                windowWidth = VidWidth();
                windowHeight = VidHeight();
                virtualWidth = VidVirtualWidth();
                background = GfxGrabPixmap(10, 470, 1, 1).pixels.at(0);
            }
            input(now);
        });
        try {
            Farewell();
        } catch (const ProgramExit& exit) {
            exitCode = exit.code;
        }
        TestSetInputScript(nullptr);
        TestReleaseAll();
    }
};

TEST_F(FarewellTest, SavesLogsShowsTheWindowAndEndsOnAKey)
{
    TestKeyDown(KeyEscape);   // the Escape that led here must not end the wait by itself
    int presents = TestPresentCount();
    RunFarewell([this](int now) {
        if (now >= pressAt)
            TestKeyDown(KeySpace);
    });

    EXPECT_EQ(exitCode, 0);
    EXPECT_GE(SysClock(), pressAt);
    EXPECT_EQ(TestPresentCount(), presents + 1);   // drawn once, then only waits
    EXPECT_FALSE(VidIsOpen());
    EXPECT_EQ(windowWidth, 640);
    EXPECT_EQ(windowHeight, 480);
    EXPECT_EQ(virtualWidth, 640);
    EXPECT_EQ(background & 0xFFFFFF, 0x000050u);
    for (int entry = 6; entry <= 9; ++entry)   // the thank-you fonts came from the common folder
        EXPECT_NE(FontTable[entry], 0) << "font " << entry;

    std::vector<std::string> setup = ReadLines(files + "/Setup.ini");
    ASSERT_FALSE(setup.empty());
    EXPECT_EQ(setup.front(), "[Graphics]");
    EXPECT_NE(std::find(setup.begin(), setup.end(), "Key=10,90"), setup.end());

    std::vector<std::string> scores = ReadLines(files + "/252/scores.dat");
    EXPECT_FALSE(scores.empty());

    std::vector<std::string> log = LogLines(files);
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 5, log.end()),
              (std::vector<std::string>{"Closing Up", "", "Bye!", "", "Play again, soon!!"}));
}

TEST_F(FarewellTest, EveryKindOfInputEndsTheWait)
{
    struct Case {
        const char* name;
        std::function<void()> press;
    };
    const Case cases[] = {
        {"left mouse button", [] { TestMouseButton(1, true); }},
        {"right mouse button", [] { TestMouseButton(2, true); }},
        {"alt f4", [] { TestKeyDown(KeyLeftAlt); TestKeyDown(KeyF4); }},
        {"window closed", [] { TestRequestClose(); }},
        {"joystick button", [] { TestJoyButton(0, 2, true); }},
    };
    int port = TestAddJoystick("Test Pad", 0xFF, true);
    ASSERT_EQ(port, 0);
    DiscoverJoysticks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exitCode = -1;
        pressAt = SysClock() + 300;
        VidClose();
        ASSERT_TRUE(VidOpen(800, 600, 0, 60));
        SysChangeDir(files + "/252");
        bool pressed = false;
        RunFarewell([&](int now) {
            if (now >= pressAt && !pressed) {
                pressed = true;
                c.press();
            }
        });
        TestJoyButton(0, 2, false);
        EXPECT_EQ(exitCode, 0);
        EXPECT_GE(SysClock(), pressAt);
    }
}

TEST_F(FarewellTest, ScreenshotAndOverlayKeysDoNotEndTheWait)
{
    int realPress = pressAt + 700;
    RunFarewell([&](int now) {
        if (now >= pressAt) {
            TestKeyDown(KeyF11);
            TestKeyDown(KeyF12);
        }
        if (now >= realPress) {
            TestKeyUp(KeyF11);
            TestKeyUp(KeyF12);
            TestKeyDown(KeySpace);
        }
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_GE(SysClock(), realPress);
}

}  // namespace

// Alt+F4 still held when the farewell window opens, even with the keyboard repeating it, does not end
// the wait; once released, a fresh press does.
TEST_F(FarewellTest, KeysHeldWhenTheWindowOpensCountOnlyAfterRelease)
{
    TestKeyDown(KeyLeftAlt);
    TestKeyDown(KeyF4);
    int releaseAt = pressAt, freshAt = pressAt + 300;
    RunFarewell([&](int now) {
        if (now < releaseAt) {
            TestKeyDown(KeyLeftAlt);   // the repeat, or a state resync on the new window
            TestKeyDown(KeyF4);
        } else if (now < freshAt) {
            TestKeyUp(KeyLeftAlt);
            TestKeyUp(KeyF4);
        } else {
            TestKeyDown(KeyF4);
        }
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_GE(SysClock(), freshAt);
}

// Leaving in the middle of a display set-up is no crash; work left pending (a run that has ended but
// is not recorded) is done before the scores are saved.
TEST_F(FarewellTest, RemovesTheSetUpMarkerAndDoesThePendingWorkBeforeSaving)
{
    ASSERT_TRUE(SysCreateFile(CrashMarkerFile));
    static bool worked;
    worked = false;
    SetFarewellPendingWork([] {
        worked = true;
        Scores run;
        run.Score = 99;
        run.Name = "Pending";
        ScoreList.push_back(run);
    });
    RunFarewell([this](int now) {
        if (now >= pressAt) TestKeyDown(KeySpace);
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(worked);
    EXPECT_FALSE(fs::exists(files + "/252/" + CrashMarkerFile));
    std::vector<std::string> scores = ReadLines(files + "/252/scores.dat");
    EXPECT_NE(std::find_if(scores.begin(), scores.end(),
                           [](const std::string& line) { return line.find("Pending") != std::string::npos; }),
              scores.end());
}

// Every way out closes the sound first: the farewell, a quit signal, a fatal error and a display that
// cannot be opened all end in SysExit, whose _exit would skip any exit hook and leave a device (and an
// output file such as OpenAL's wave writer) unfinished.
TEST_F(FarewellTest, EveryWayOutClosesTheSound)
{
    struct Case {
        const char* name;
        int code;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"farewell", 0, [this] { RunFarewell([this](int now) { if (now >= pressAt) TestKeyDown(KeySpace); }); }},
        {"quit signal", 0, [] { QuitOnSignal(); }},
        {"fatal error", 1, [] { SysFatal(GameName, "the data is gone"); }},
        {"no display at all", 1,
         [] {
             for (int slot = 0; slot < EngineSlotCount; slot++) TestFailEngine(slot, true);
             BuildDisplayModeList();
             OpenConfiguredDisplay();
         }},
    };
    const int sound = SndLoad(files + "/252/002.wav");
    ASSERT_NE(sound, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SysChangeDir(files + "/252");
        VidClose();
        ASSERT_TRUE(VidOpen(800, 600, 0, 60));
        pressAt = SysClock() + 300;
        const int channel = SndAllocChannel();
        SndCue(sound, channel);
        SndResume(channel);
        ASSERT_TRUE(SndPlaying(channel));
        HeadlessClearSoundLog();
        exitCode = -1;
        try {
            c.leave();
        } catch (const ProgramExit& exit) {
            exitCode = exit.code;
        }
        for (int slot = 0; slot < EngineSlotCount; slot++) TestFailEngine(slot, false);
        EXPECT_EQ(exitCode, c.code);
        const std::vector<TestSoundCall>& calls = TestSoundLog();
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const TestSoundCall& call) { return call.op == "close"; }),
                  1);
        EXPECT_FALSE(SndPlaying(channel));
    }
}
