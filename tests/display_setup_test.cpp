// display_setup_test.cpp -- the size list, the virtual area by shape, full-screen depth and the crash marker
#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <utility>

#include "frame/frame_routine.h"
#include "platform/display.h"
#include "platform/system.h"
#include "platform/headless_script.h"
#include "shell/common_assets.h"
#include "util/debug_log.h"
#include "shell/display_setup.h"
#include "shell/startup.h"
#include "test_support.h"
#include "util/settings.h"

namespace {

// The tests move between folders; every scratch folder is made from where the program started.
const std::string StartFolder = std::filesystem::current_path().string();

// Fixture for the display setup tests. SetUp rebuilds the headless platform from a known state for
// each test, and TearDown closes the log and the display. Each test works and logs inside its own
// scratch folder, named after the test.
class DisplaySetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseHeadlessPlatform();
        // A previous test leaves the working folder inside its own scratch folder, so the start
        // folder is restored before a new scratch folder is made.
        SysChangeDir(StartFolder);
        // An engine failure switched on by one test would otherwise carry over into the next,
        // because the headless platform is reused.
        for (int slot = 0; slot < EngineSlotCount; slot++) {
            TestFailEngine(slot, false);
        }
        // Every test starts with the four standard modes unless it installs its own list.
        TestSetDisplayModes(StandardModes());
        // The folder name includes the test name, so each test reads a log that no other test has
        // written.
        folder = MakeScratchDir(std::string("display_setup_") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        SysChangeDir(folder);
        // The log is opened only after the move into the scratch folder, which is the folder that
        // Log() reads from.
        OpenDebugLog();
    }
    void TearDown() override
    {
        CloseDebugLog();
        VidClose();
        // Failures are cleared again here as well as in SetUp, so a test that ends early still
        // leaves every engine able to start.
        for (int slot = 0; slot < EngineSlotCount; slot++) {
            TestFailEngine(slot, false);
        }
    }

    // All four modes are 32-bit at 60 Hz. They cover 4:3 and 16:9 shapes from 640x480 up to
    // 1280x720.
    static std::vector<VidMode> StandardModes()
    {
        return {{640, 480, 32, 60}, {800, 600, 32, 60}, {1024, 768, 32, 60}, {1280, 720, 32, 60}};
    }

    std::vector<std::string> Log() { return LogLines(folder); }
    bool Logged(const std::string& line) { return HasLine(Log(), line); }
    // Returns the position of the first exact match, or the number of lines when the text is
    // absent. Comparing the result with Log().size() therefore tests whether the line was logged
    // at all.
    int LogIndex(const std::string& line)
    {
        std::vector<std::string> lines = Log();
        return static_cast<int>(std::find(lines.begin(), lines.end(), line) - lines.begin());
    }

    // Path of this test's scratch folder, set in SetUp.
    std::string folder;
};

// A requested size survives only if the display lists it and its shape is usable. Here choice is
// the request's 1-based position in the list, or 0 when the request was replaced. The virtual area
// follows the shape: 1600x900 for 16:9, 1440x900 for 16:10 and 1280x960 otherwise, with wide set
// to 1 for the two wide shapes.
TEST_F(DisplaySetup, SizeListAndVirtualAreaFollowTheDisplayShape)
{
    using Size = std::pair<int, int>;
    // The six modes mix shapes. 1280x1024 and 1360x768 never reach the list, so the four survivors
    // keep the order in which they appear here.
    const std::vector<VidMode> mixed = {{800, 600, 32, 60},   {1366, 768, 32, 60}, {1280, 1024, 32, 60},
                                        {1360, 768, 32, 60},  {1680, 1050, 32, 60}, {1600, 900, 32, 60}};
    struct Case {
        const char* what;
        std::vector<VidMode> modes;
        int requestW, requestH;
        int width, height, choice;
        int virtualW, virtualH, wide;
        std::vector<Size> list;
    } cases[] = {
        {"1366x768 counts as 16:9", mixed, 1366, 768, 1366, 768, 2, 1600, 900, 1,
         {{800, 600}, {1366, 768}, {1680, 1050}, {1600, 900}}},
        {"1280x1024 is never usable", mixed, 1280, 1024, 800, 600, 0, 1280, 960, 0,
         {{800, 600}, {1366, 768}, {1680, 1050}, {1600, 900}}},
        {"1360x768 is never usable", mixed, 1360, 768, 800, 600, 0, 1280, 960, 0,
         {{800, 600}, {1366, 768}, {1680, 1050}, {1600, 900}}},
        {"1680x1050 is 16:10", mixed, 1680, 1050, 1680, 1050, 3, 1440, 900, 1,
         {{800, 600}, {1366, 768}, {1680, 1050}, {1600, 900}}},
        {"a size at several depths and rates is listed once, where it first appears",
         {{1024, 768, 32, 60}, {800, 600, 32, 60}, {1024, 768, 16, 60}, {1024, 768, 24, 75}, {800, 600, 16, 60}},
         800, 600, 800, 600, 2, 1280, 960, 0, {{1024, 768}, {800, 600}}},
        {"no modes at all keeps the start size", {}, 1024, 768, 800, 600, 0, 1280, 960, 0, {}},
    };
    for (const Case& c : cases) {
        // Each case starts from fresh tables, so a list or choice left by the previous case cannot
        // leak in.
        CreateTables();
        TestSetDisplayModes(c.modes);
        EngineSettings[SettingWidth] = c.requestW;
        EngineSettings[SettingHeight] = c.requestH;
        BuildDisplayModeList();
        ChooseVirtualArea();

        EXPECT_EQ(DisplayWidth, c.width) << c.what;
        EXPECT_EQ(DisplayHeight, c.height) << c.what;
        EXPECT_EQ(EngineSettings[SettingWidth], c.width) << c.what;   // the request is replaced by the size in use
        EXPECT_EQ(EngineSettings[SettingHeight], c.height) << c.what;
        EXPECT_EQ(EngineSettings[SettingResolution], c.choice) << c.what;
        EXPECT_EQ(VirtualWidth, c.virtualW) << c.what;
        EXPECT_EQ(VirtualHeight, c.virtualH) << c.what;
        EXPECT_EQ(EngineSettings[SettingWidescreen], c.wide) << c.what;
        // An ASSERT here stops the test on a wrong count before the loop below can index past
        // c.list.
        ASSERT_EQ(DisplayModeCount, static_cast<int>(c.list.size())) << c.what;
        // The mode tables are indexed from 1, so table entry i is compared with element i - 1 of
        // the expected list.
        for (int i = 1; i <= DisplayModeCount; i++) {
            EXPECT_EQ(Size(DisplayModeWidths[i], DisplayModeHeights[i]), c.list[i - 1]) << c.what;
        }
    }
    // The log is not reopened between cases. Lines from the 16:9 case and the 16:10 case therefore
    // both stay in it to be checked here.
    EXPECT_TRUE(Logged("\tWidescreen mode!"));
    EXPECT_TRUE(Logged("\tWidescreen mode B (10:16)!"));
}

// A window is offered the usual sizes that fit the desktop's work area with room for the title bar,
// and the size asked for when it fits; full screen, or a desktop that does not tell its work area,
// keeps the display's own modes.
TEST_F(DisplaySetup, WindowSizesFitTheWorkAreaAndFullScreenKeepsTheModes)
{
    using Size = std::pair<int, int>;
    // A single 1920x1080 mode, so any other size in a window list must come from the usual sizes.
    const std::vector<VidMode> oneMode = {{1920, 1080, 32, 60}};
    struct Case {
        const char* what;
        std::vector<VidMode> modes;
        int areaW, areaH;
        int fullScreen;
        int requestW, requestH;
        int width, height;
        std::vector<Size> list;
    } cases[] = {
        {"one mode, a window under a panel: the usual sizes that fit", oneMode, 1920, 1040, 0, 1600, 900, 1600, 900,
         {{800, 600}, {1024, 768}, {1152, 864}, {1280, 720}, {1280, 800}, {1280, 960}, {1366, 768}, {1440, 900},
          {1600, 900}}},
        {"a window as large as the desktop is not offered", oneMode, 1920, 1080, 0, 1920, 1080, 1600, 900,
         {{800, 600}, {1024, 768}, {1152, 864}, {1280, 720}, {1280, 800}, {1280, 960}, {1366, 768}, {1440, 900},
          {1600, 900}}},
        {"an unusual size from the settings that fits is kept, in order", oneMode, 1280, 1024, 0, 1000, 750, 1000,
         750, {{800, 600}, {1000, 750}, {1024, 768}, {1152, 864}, {1280, 720}, {1280, 800}, {1280, 960}}},
        {"a desktop smaller than every size still offers the smallest", oneMode, 800, 600, 0, 1024, 768, 800, 600,
         {{800, 600}}},
        {"full screen keeps the display's one mode", oneMode, 1920, 1040, 1, 1920, 1080, 1920, 1080, {{1920, 1080}}},
        {"an unknown work area keeps the display's modes", oneMode, 0, 0, 0, 1920, 1080, 1920, 1080, {{1920, 1080}}},
    };
    // In each case, the work area, the full-screen flag and the request together decide the list,
    // and the size in use afterwards must match the request written back into the settings.
    for (const Case& c : cases) {
        CreateTables();
        TestSetDisplayModes(c.modes);
        TestSetWorkArea(c.areaW, c.areaH);
        // 800x600 stands in as the previous size in use before each case builds its list.
        DisplayWidth = 800, DisplayHeight = 600;   // the size in use before
        EngineSettings[SettingFullScreen] = c.fullScreen;
        EngineSettings[SettingWidth] = c.requestW;
        EngineSettings[SettingHeight] = c.requestH;
        BuildDisplayModeList();
        EXPECT_EQ(Size(DisplayWidth, DisplayHeight), Size(c.width, c.height)) << c.what;
        EXPECT_EQ(Size(EngineSettings[SettingWidth], EngineSettings[SettingHeight]), Size(c.width, c.height)) << c.what;
        ASSERT_EQ(DisplayModeCount, static_cast<int>(c.list.size())) << c.what;
        for (int i = 1; i <= DisplayModeCount; i++) {
            EXPECT_EQ(Size(DisplayModeWidths[i], DisplayModeHeights[i]), c.list[i - 1]) << c.what;
        }
    }
    // A 0x0 work area is what the last case treats as unknown, so resetting to it keeps later
    // tests from seeing a window list.
    TestSetWorkArea(0, 0);
}

// A size the list does not offer gives way to the nearest one it does, and the log says why: the
// settings file is written back with the new size.
TEST_F(DisplaySetup, ASizeNotOfferedIsReplacedAndTheLogSaysWhy)
{
    using Size = std::pair<int, int>;
    // Each case expects either one exact log line explaining the replacement, or no line that
    // starts with "\tThe size ". The reasons covered are a window too large for the work area, an
    // unusable shape, a size below the smallest window size, and a full-screen size missing from
    // the modes.
    const std::vector<VidMode> oneMode = {{1920, 1080, 32, 60}};
    struct Case {
        int areaW, areaH, fullScreen, requestW, requestH;
        Size chosen;
        std::string line;   // "" when nothing is replaced
    } cases[] = {
        {1920, 1080, 0, 1920, 1080, {1600, 900},
         "\tThe size 1920x1080 does not fit as a window in the desktop's work area of 1920x1080 with its title "
         "bar: using 1600x900, the largest usual size that fits"},
        {1680, 1050, 0, 2560, 1600, {1600, 900},
         "\tThe size 2560x1600 does not fit as a window in the desktop's work area of 1680x1050 with its title "
         "bar: using 1600x900, the largest usual size that fits"},
        {1920, 1040, 0, 1280, 1024, {1280, 960},
         "\tThe size 1280x1024 is not of a shape the game draws (4:3, 16:9 or 16:10): using 1280x960, the "
         "largest usual size that fits"},
        {1920, 1040, 0, 640, 480, {800, 600},
         "\tThe size 640x480 is smaller than any window size offered: using 800x600, the smallest window size"},
        {1920, 1040, 1, 1024, 768, {800, 600},
         "\tThe size 1024x768 is not among the display's modes: using 800x600, the size in use"},
        {1920, 1040, 0, 1440, 900, {1440, 900}, ""},
    };
    for (const Case& c : cases) {
        // The requested widths differ in every case, so the trace names the failing case.
        SCOPED_TRACE(c.requestW);
        CreateTables();
        // Reopening the log stops an earlier case's "\tThe size " line from being counted against
        // a case that expects none.
        OpenDebugLog();   // a fresh log for each case
        TestSetDisplayModes(oneMode);
        TestSetWorkArea(c.areaW, c.areaH);
        EngineSettings[SettingFullScreen] = c.fullScreen;
        EngineSettings[SettingWidth] = c.requestW;
        EngineSettings[SettingHeight] = c.requestH;
        BuildDisplayModeList();
        EXPECT_EQ(Size(DisplayWidth, DisplayHeight), c.chosen);
        EXPECT_EQ(Size(EngineSettings[SettingWidth], EngineSettings[SettingHeight]), c.chosen);
        std::vector<std::string> lines = Log();
        const bool anyReplaced = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            // rfind starting at position 0 matches only at the front of the line, so this is a
            // prefix test.
            return line.rfind("\tThe size ", 0) == 0;
        });
        if (c.line.empty())
            EXPECT_FALSE(anyReplaced);
        else
            EXPECT_TRUE(Logged(c.line)) << (lines.empty() ? "" : lines.back());
    }
    TestSetWorkArea(0, 0);
}

// The name says shapes round down. For example, 1366 * 9 / 16 = 768.375, which truncates to 768,
// so 1366x768 passes as 16:9 while 1366x769 fails. 1360 * 9 / 16 = 765, not 768, and 1280x1024
// matches none of 4:3 (960), 16:9 (720) or 16:10 (800).
TEST_F(DisplaySetup, UsableShapesRoundDown)
{
    struct Case {
        int w, h;
        bool usable;
    } cases[] = {{1366, 768, true}, {1280, 800, true}, {1024, 768, true}, {1280, 1024, false},
                 {1360, 768, false}, {1366, 769, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsUsableDisplaySize(c.w, c.h), c.usable) << c.w << "x" << c.h;
    }
}

TEST_F(DisplaySetup, AVeryLongModeListStopsAtTheTable)
{
    std::vector<VidMode> modes;
    // 3000 modes, all of 4:3 shape, with widths from 16 to 12012 in steps of 4. That is more
    // entries than the table can hold.
    for (int w = 16; w < 16 + 4 * 3000; w += 4) {
        modes.push_back({w, w * 3 / 4, 32, 60});
    }
    TestSetDisplayModes(modes);
    BuildDisplayModeList();
    // Index 0 of the tables is unused, so a table of DisplayModeTableSize slots holds one fewer
    // mode. The last kept mode is entry n = DisplayModeTableSize - 1, whose width is 16 + 4 * (n -
    // 1).
    EXPECT_EQ(DisplayModeCount, DisplayModeTableSize - 1);
    EXPECT_EQ(DisplayModeWidths[DisplayModeCount], 16 + 4 * (DisplayModeTableSize - 2));
}

// Full screen opens at the deepest of 32, 24 and 16 bits that the display offers at the requested
// size. With only 8-bit modes, it reports depth 0 and posts the notice checked below.
TEST_F(DisplaySetup, FullScreenTakesTheDeepestDepthOffered)
{
    struct Case {
        std::vector<VidMode> modes;
        const char* line;
        bool notice;
    } cases[] = {
        {{{1024, 768, 16, 60}, {1024, 768, 24, 60}, {1024, 768, 32, 60}}, "\tResolution : 1024x768,32", false},
        {{{1024, 768, 16, 60}, {1024, 768, 24, 60}}, "\tResolution : 1024x768,24", false},
        {{{1024, 768, 16, 60}}, "\tResolution : 1024x768,16", false},
        {{{1024, 768, 8, 60}}, "\tResolution : 1024x768,0", true},
    };
    for (const Case& c : cases) {
        CreateTables();
        TestSetDisplayModes(c.modes);
        EngineSettings[SettingFullScreen] = 1;
        EngineSettings[SettingWidth] = 1024;
        EngineSettings[SettingHeight] = 768;
        BuildDisplayModeList();
        OpenConfiguredDisplay();
        EXPECT_TRUE(VidIsOpen());
        EXPECT_TRUE(Logged(c.line)) << c.line;
        // Only the exact notice text, with its c field equal to 1, counts as posted.
        bool posted = std::any_of(NoticeList.begin(), NoticeList.end(), [](const ment& m) {
            return m.txt == "Can't set to fullscreen in this resolution." && m.c == 1;
        });
        EXPECT_EQ(posted, c.notice) << c.line;
    }
    // A window always reports depth 0.
    CreateTables();
    TestSetDisplayModes(StandardModes());
    BuildDisplayModeList();
    OpenConfiguredDisplay();
    EXPECT_TRUE(Logged("\tResolution : 800x600,0"));
}

// Engine setting 0 opens the OpenGL slot, 1 the SDL slot and 2 the software slot, each logged
// under the driver name shown. A crash marker left from a previous run moves the setting one step
// along, except at 2, which stays. Without a marker, the setting is kept.
TEST_F(DisplaySetup, CrashMarkerMovesAwayFromTheEngineThatDied)
{
    struct Case {
        bool marker;
        int engine, engineAfter, slot;
        const char* line;
    } cases[] = {
        {false, 0, 0, EngineOpenGL, "\tUsing OpenGL Driver"},
        {true, 0, 1, EngineSdl, "\tUsing DirectX 9 Driver"},
        {false, 1, 1, EngineSdl, "\tUsing DirectX 9 Driver"},
        {true, 1, 2, EngineSoftware, "\tUsing DirectX 7 Driver"},
        {true, 2, 2, EngineSoftware, "\tUsing DirectX 7 Driver"},
    };
    for (const Case& c : cases) {
        CreateTables();
        OpenDebugLog();   // a fresh log for each case
        // Deleting the marker first makes c.marker the only thing that decides whether a marker is
        // present. The check at the end shows that opening the display leaves a marker in place
        // even when none existed.
        SysDeleteFile(CrashMarkerFile);
        if (c.marker) {
            SysCreateFile(CrashMarkerFile);
        }
        EngineSettings[SettingEngine] = c.engine;
        BuildDisplayModeList();
        OpenConfiguredDisplay();
        EXPECT_EQ(EngineSettings[SettingEngine], c.engineAfter) << c.line;
        EXPECT_EQ(VidEngine(), c.slot) << c.line;
        EXPECT_TRUE(Logged(c.line)) << c.line;
        EXPECT_TRUE(SysFileExists(CrashMarkerFile));   // stays until everything has loaded
    }
}

// When the OpenGL slot fails to start, the SDL slot is opened within the same call. The log must
// show the attempt, the failure and the fallback in that order.
TEST_F(DisplaySetup, AnEngineThatCannotStartHandsOverInTheSamePass)
{
    SysDeleteFile(CrashMarkerFile);
    TestFailEngine(EngineOpenGL, true);
    EngineSettings[SettingEngine] = 0;
    BuildDisplayModeList();
    OpenConfiguredDisplay();
    EXPECT_TRUE(VidIsOpen());
    EXPECT_EQ(EngineSettings[SettingEngine], 1);
    EXPECT_EQ(VidEngine(), EngineSdl);
    int tried = LogIndex("\tUsing OpenGL Driver");
    int failed = LogIndex(std::string("\t") + VidEngineName(EngineOpenGL) + " Driver could not be started");
    int fallback = LogIndex("\tUsing DirectX 9 Driver");
    EXPECT_LT(tried, failed);
    EXPECT_LT(failed, fallback);
    // LogIndex returns the line count when the text is missing, so this confirms that the fallback
    // line was actually written.
    EXPECT_LT(fallback, static_cast<int>(Log().size()));
    EXPECT_TRUE(SysFileExists(CrashMarkerFile));

    // Both hardware slots dead: the software renderer takes over.
    CreateTables();
    TestFailEngine(EngineSdl, true);
    BuildDisplayModeList();
    OpenConfiguredDisplay();
    EXPECT_TRUE(VidIsOpen());
    EXPECT_EQ(EngineSettings[SettingEngine], 2);
    EXPECT_EQ(VidEngine(), EngineSoftware);
}

TEST_F(DisplaySetup, NoEngineAtAllEndsTheProgramWithAnError)
{
    for (int slot = 0; slot < EngineSlotCount; slot++) {
        TestFailEngine(slot, true);
    }
    BuildDisplayModeList();
    // code starts at 0, so if OpenConfiguredDisplay returns without throwing ProgramExit, the
    // check below fails.
    int code = 0;
    try {
        OpenConfiguredDisplay();
    } catch (const ProgramExit& exit) {
        code = exit.code;
    }
    EXPECT_NE(code, 0);
    EXPECT_TRUE(HasLine(LogLines(folder), "\tNo graphics driver could be started"));
}

TEST_F(DisplaySetup, AReopenClosesTheRunningDisplayFirst)
{
    BuildDisplayModeList();
    OpenConfiguredDisplay();
    // Before CommonLoaded is set, opening the display does not count as a change in game.
    EXPECT_FALSE(Logged("\tChanged Graphics Mode ingame."));
    // With CommonLoaded set, the second open logs the in-game change and ends up at the new
    // 1024x768 size, which is one of the standard modes.
    CommonLoaded = 1;
    EngineSettings[SettingWidth] = 1024;
    EngineSettings[SettingHeight] = 768;
    BuildDisplayModeList();
    OpenConfiguredDisplay();
    EXPECT_TRUE(Logged("\tChanged Graphics Mode ingame."));
    EXPECT_EQ(VidWidth(), 1024);
    EXPECT_EQ(VidHeight(), 768);
}

// Full screen keeps the desktop's mode: the picture is scaled to the largest size of its own shape
// that fits the monitor, centred, with bars on the rest.
TEST(FullScreenPicture, FitsTheMonitorKeepingItsShape)
{
    struct Case {
        int windowW, windowH, w, h;
        VidRect expected;
    } cases[] = {
        {1920, 1080, 1280, 960, {240, 0, 1440, 1080}},    // 4:3 on 16:9: bars left and right
        {1280, 1024, 800, 600, {0, 32, 1280, 960}},       // 4:3 on 5:4: bars above and below
        {1920, 1080, 1280, 720, {0, 0, 1920, 1080}},      // same shape: no bars
        {1920, 1200, 1366, 768, {0, 60, 1920, 1079}},     // rounded down, still centred
        {800, 600, 1920, 1080, {0, 75, 800, 450}},        // a larger picture shrinks
        {0, 0, 800, 600, {0, 0, 0, 0}},
        {1024, 768, 0, 600, {0, 0, 1024, 768}},
    };
    // Worked example: a 1280x960 picture on a 1920x1080 window takes the smaller of the two
    // scales, 1920 / 1280 = 1.5 and 1080 / 960 = 1.125. At 1.125 it becomes 1440x1080, and x =
    // (1920 - 1440) / 2 = 240. For 1366x768 on 1920x1200, the height is 768 * 1920 / 1366 =
    // 1079.5, which truncates to 1079, and y = (1200 - 1079) / 2 truncates to 60. A 0x0 window
    // gives an empty rectangle, while a picture of zero width fills the whole window.
    for (const Case& c : cases) {
        VidRect r = VidPictureRect(c.windowW, c.windowH, c.w, c.h);
        EXPECT_EQ(r.x, c.expected.x) << c.windowW << "x" << c.windowH << " " << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.expected.y) << c.windowW << "x" << c.windowH << " " << c.w << "x" << c.h;
        EXPECT_EQ(r.width, c.expected.width) << c.windowW << "x" << c.windowH << " " << c.w << "x" << c.h;
        EXPECT_EQ(r.height, c.expected.height) << c.windowW << "x" << c.windowH << " " << c.w << "x" << c.h;
    }
}

}  // namespace
