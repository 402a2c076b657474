// startup_test.cpp -- the tables start-up creates, the audio back-end choice, the debug log, and a whole
// start from the data tree to the farewell on the headless platform
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "frame/tunnel.h"
#include "input/controls.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/system.h"
#include "platform/headless_script.h"
#include "settings_menu/settings_menu.h"
#include "shell/common_assets.h"
#include "shell/title_screen.h"
#include "util/settings.h"
#include "util/debug_log.h"
#include "shell/display_setup.h"
#include "shell/setup_file.h"
#include "shell/startup.h"
#include "game/game_assets.h"
#include "scores/score_table.h"
#include "test_support.h"
#include "util/game_identity.h"
#include "util/settings.h"

namespace fs = std::filesystem;

namespace {

// The tests move between folders; every scratch folder is made from where the program started.
const std::string StartFolder = std::filesystem::current_path().string();

int IndexOf(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<int>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

const std::vector<std::string> LogHeader = {
    "Tobrisk's Quorndale Engine", "----------------------------", "Week #252", "----------------------------",
    "#252 : Vodod Pilko devuze the Vornspires", "----------------------------", "", "Loading"};

TEST(StartUp, CreateTablesSetsEveryStartValue)
{
    UseHeadlessPlatform();
    SysChangeDir(StartFolder);
    // Dirty a little of everything, as an earlier test or a run would.
    Title.creditCount = 40;
    EngineSettings[SettingEngine] = 2;
    EngineSettings[50] = 9;
    DrawLimits[3] = 7;
    DrawCounts[1] = 5;
    NoticeList.push_back({});
    OverlayOn = 0;
    PlayState = 1;
    DisplayWidth = 1024;
    VirtualWidth = 1600;
    CommonLoaded = 1;
    SoundEffects[3] = 12;
    ControlBindings[40] = 77;
    TargetFrameRate = 30;
    CreateTables();

    EXPECT_EQ(GameTitleText, "#252 : Vodod Pilko devuze the Vornspires");
    EXPECT_EQ(GameFolder, "252/");
    EXPECT_EQ(Title.creditCount, 17);
    EXPECT_EQ(Title.creditLines[1], "A Game by Tobrisk");
    EXPECT_NE(Title.creditLines[2].find(" | "), std::string::npos);
    EXPECT_EQ(Title.creditLines[9].rfind("Font : SVBasicManual by ", 0), 0u);
    EXPECT_EQ(Title.creditLines[10].rfind("Font : Blue Highway by ", 0), 0u);
    EXPECT_EQ(Title.creditLines[11].rfind("Font : Acknowledge TT by ", 0), 0u);
    EXPECT_EQ(Title.creditLines[16], "Sound Effects by Tobrisk");
    EXPECT_EQ(Title.creditLines[17], "");
    EXPECT_FLOAT_EQ(BackdropPhases[1], 85);

    int expectedSettings[EngineSettingCount] = {};
    expectedSettings[5] = 800;
    expectedSettings[6] = 600;
    expectedSettings[11] = expectedSettings[12] = expectedSettings[13] = 50;
    EXPECT_TRUE(std::equal(std::begin(EngineSettings), std::end(EngineSettings), std::begin(expectedSettings)));

    EXPECT_EQ(DrawLimits[1], 50000);
    EXPECT_EQ(DrawLimits[2], 50000);
    EXPECT_EQ(DrawLimits[3], 0);
    EXPECT_EQ(DrawCounts[1], 0);
    EXPECT_TRUE(NoticeList.empty());
    EXPECT_EQ(OverlayOn, 1);
    EXPECT_EQ(PlayState, 0);
    EXPECT_EQ(DisplayWidth, 800);
    EXPECT_EQ(DisplayHeight, 600);
    EXPECT_EQ(VirtualWidth, 1280);
    EXPECT_EQ(VirtualHeight, 960);
    EXPECT_EQ(CommonLoaded, 0);
    EXPECT_EQ(SoundEffects[3], 0);
    EXPECT_EQ(ControlBindings[40], 0);
    EXPECT_EQ(ControlBindings[0], 38);   // the default bindings are back
    EXPECT_EQ(BadgeCount, 16);
    EXPECT_EQ(PointerMode, 0);
    EXPECT_EQ(ControlsPagePlayers, 4);
    EXPECT_EQ(FrameStartTime, Clock());
    EXPECT_FALSE(AudioDriverList.empty());
}

TEST(StartUp, AudioDriverChoicePrefersDirectThenTheFirstOpenALOrFree)
{
    UseHeadlessPlatform();
    SysChangeDir(StartFolder);
    std::string folder = MakeScratchDir("startup_audio");
    SysChangeDir(folder);
    OpenDebugLog();
    struct Case {
        std::vector<std::string> list;
        int chosen;
    } cases[] = {
        {{"FreeAudio", "OpenAL Soft", "DirectSound"}, 2},
        {{"directsound", "freebee", "openal"}, 0},
        {{"OpenAL", "Free"}, 0},
        {{"Free Sound", "openAL"}, 0},
        {{"SDL Audio", "OpenAL", "FREE"}, 1},
        {{"Direct A", "Something", "DIRECT B"}, 2},   // the last DIRECT wins
        {{"SDL Audio", "Silent"}, 0},
        {{"OpenA", "Fre", "Dire"}, 0},                 // too short for any prefix
        {{}, 0},
    };
    for (const Case& c : cases) {
        AudioDriverList = c.list;
        EngineSettings[SettingAudioDriver] = 0;
        ChooseAudioDriver(0);
        EXPECT_EQ(EngineSettings[SettingAudioDriver], c.chosen) << (c.list.empty() ? "empty" : c.list[0]);
    }

    // A driver line in Setup.ini settles the choice: the rule is skipped.
    AudioDriverList = {"FreeAudio", "OpenAL Soft", "DirectSound"};
    EngineSettings[SettingAudioDriver] = 1;
    ChooseAudioDriver(1);
    EXPECT_EQ(EngineSettings[SettingAudioDriver], 1);

    // The platform's own list: the chosen back end is made current.
    AudioDriverList = SndDriverNames();
    ASSERT_FALSE(AudioDriverList.empty());
    EngineSettings[SettingAudioDriver] = static_cast<int>(AudioDriverList.size()) - 1;
    ChooseAudioDriver(1);
    EXPECT_EQ(SndCurrentDriver(), AudioDriverList.back());

    CloseDebugLog();
    std::vector<std::string> lines = ReadLines(folder + "/Debug.txt");
    ASSERT_GE(lines.size(), LogHeader.size() + 3);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"Set Audio Driver", "\tUsing " + AudioDriverList.back(), ""}));
}

// A back end without a working device gives a silent start, but never becomes the saved choice: the
// player's own choice stays in the file, and a first start saves none, so a later start with a device
// chooses afresh. The log says which back end is in use.
TEST(StartUp, AStartWithoutASoundDeviceIsSilentAndKeepsTheChoice)
{
    UseHeadlessPlatform();
    SysChangeDir(StartFolder);
    std::string root = MakeGameTree("startup_no_device");
    struct Case {
        const char* what;
        int hadLine, entry;
        const char* savedLine;   // the AudioDriver line of the file afterwards, "" for none
    } cases[] = {
        {"first start, OpenAL picked but no device", 0, 0, ""},
        {"the player's SDL Audio, no device", 1, 1, "AudioDriver = SDL Audio"},
        {"the player's OpenAL, no device", 1, 0, "AudioDriver = OpenAL"},
        {"Silent chosen on purpose", 1, 2, "AudioDriver = Silent"},
    };
    for (const Case& c : cases) {
        SysChangeDir(root + "/Files");
        OpenDebugLog();
        // The headless platform has no device for OpenAL or SDL Audio: only Silent opens.
        AudioDriverList = {"OpenAL", "SDL Audio", "Silent"};
        EngineSettings[SettingAudioDriver] = c.entry;
        ChooseAudioDriver(c.hadLine);
        EXPECT_EQ(SndCurrentDriver(), "Silent") << c.what;
        EXPECT_EQ(EngineSettings[SettingAudioDriver], c.entry) << c.what;
        CloseDebugLog();
        std::vector<std::string> log = ReadLines(root + "/Files/Debug.txt");
        auto set = std::find(log.begin(), log.end(), "Set Audio Driver");
        ASSERT_NE(set, log.end()) << c.what;
        ASSERT_NE(set + 1, log.end());
        EXPECT_EQ(set[1], "\tUsing Silent") << c.what;

        SysChangeDir(root + "/Files/252");
        SaveSetup();
        std::vector<std::string> setup = ReadLines(root + "/Files/Setup.ini");
        std::vector<std::string> driverLines;
        for (const std::string& line : setup)
            if (line.rfind("AudioDriver", 0) == 0) driverLines.push_back(line);
        if (*c.savedLine) {
            EXPECT_EQ(driverLines, std::vector<std::string>{c.savedLine}) << c.what;
        } else {
            EXPECT_TRUE(driverLines.empty()) << c.what;
        }
        EXPECT_TRUE(HasLine(setup, "; AudioDriver = OpenAL")) << c.what;   // the choices stay listed
    }
    AudioDriverList = SndDriverNames();
    AudioDriverSettled = 1;
    SysChangeDir(StartFolder);
}

TEST(StartUp, DebugLogStartsWithItsHeaderAndIsReadableWhileOpen)
{
    UseHeadlessPlatform();
    SysChangeDir(StartFolder);
    std::string folder = MakeScratchDir("startup_log");
    SysChangeDir(folder);
    OpenDebugLog();
    LogLine("\tOne step");
    EXPECT_EQ(ReadLines(folder + "/Debug.txt").size(), LogHeader.size() + 1);   // flushed line by line
    CloseDebugLog();
    LogLine("after closing: dropped");

    OpenDebugLog();   // a new start replaces the old record
    CloseDebugLog();
    EXPECT_EQ(ReadLines(folder + "/Debug.txt"), LogHeader);

    // Lines end in CR LF.
    std::string text = ReadFile(folder + "/Debug.txt");
    EXPECT_EQ(text.rfind("Tobrisk's Quorndale Engine\r\n----", 0), 0u);
}

// From the data tree to the farewell: the log of a whole normal start and quit, the crash marker gone,
// the settings written back.
TEST(StartUp, AWholeStartAndQuit)
{
    UseHeadlessPlatform();
    SysChangeDir(StartFolder);
    TestReleaseAll();
    std::string root = MakeGameTree("startup_whole");
    // A tiny display keeps the engine test cheap on the software renderer.
    TestSetDisplayModes({{160, 120, 32, 60}, {800, 600, 32, 60}});
    std::vector<std::string> setup = {"[Graphics]", "Width=160", "Height=120"};
    ASSERT_TRUE(SysWriteLinesSafely(root + "/Files/Setup.ini", setup));
    // A damaged pad database of the player's is refused with a log line and stops nothing.
    ASSERT_TRUE(SysWriteLinesSafely(root + "/Files/gamecontrollerdb.txt", {"# pads", "not a mapping"}));
    SysChangeDir(root);

    // Once the title screen has shown a few frames, Escape leaves; the Escape still held when the
    // farewell window opens counts only after its release, so a fresh press ends the farewell.
    int start = TestPresentCount();
    bool released = false;
    TestSetInputScript([start, &released](int) {
        if (VidIsOpen() && VidWidth() == 640) {
            if (released) TestKeyDown(32);
            TestKeyUp(27);
            released = true;
        } else if (TestPresentCount() - start > 1 + 320 + 5) {
            TestKeyDown(27);
        }
    });
    int code = -1;
    try {
        StartUpFromProgramFolder();
    } catch (const ProgramExit& exit) {
        code = exit.code;
    }
    TestSetInputScript(nullptr);
    TestReleaseAll();
    EXPECT_EQ(code, 0);

    std::vector<std::string> log = ReadLines(root + "/Files/Debug.txt");
    ASSERT_GE(log.size(), LogHeader.size());
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + LogHeader.size()), LogHeader);
    EXPECT_EQ(log.back(), "Play again, soon!!");
    EXPECT_NE(IndexOf(log, "\tPad mappings in gamecontrollerdb.txt refused (line 2 is no mapping); SDL's own "
                           "mappings are used"),
              static_cast<int>(log.size()));
    std::vector<std::string> order = {"\tReading Setup File", "Setting Audio Driver", "Set Audio Driver",
                                      "\tRequested Resolution : 160x120", "\tSetup Loaded",
                                      "Grabbing Previous Scores", "Applying Graphical Settings",
                                      "\tUsing OpenGL Driver", "\tResolution : 160x120,0",
                                      "Loading : Common Objects", "\tSFX(2)", "Sounds loaded",
                                      "Starting Engine Test", "Aiming for 60,2", "Test Complete",
                                      "Engine Test Results", "Finished Loading", "Closing Up", "Bye!"};
    int previous = -1;
    for (const std::string& line : order) {
        int at = IndexOf(log, line);
        ASSERT_LT(at, static_cast<int>(log.size())) << "missing log line: " << line;
        EXPECT_GT(at, previous) << line;
        previous = at;
    }
    for (const std::string& line : log) {
        EXPECT_NE(line.rfind("\t\t", 0), 0u) << line;
    }

    EXPECT_FALSE(fs::exists(root + "/Files/252/crash.dat"));
    std::vector<std::string> saved = ReadLines(root + "/Files/Setup.ini");
    EXPECT_TRUE(HasLine(saved, "Width=160"));
    EXPECT_NE(HeroImage, 0);
    EXPECT_NE(TitleMusic, 0);
    EXPECT_EQ(DrawLimits[1], 8000);   // the virtual clock makes every batch fast
}

}  // namespace

namespace {

// A whole start on a given OpenGL renderer with a given Setup.ini; returns the Setup.ini seen on disk
// while the title screen shows, and leaves the log in the tree.
std::vector<std::string> StartOnRenderer(const std::string& root, const std::string& renderer,
                                         const std::vector<std::string>& setup)
{
    TestSetOpenGLRenderer(renderer);
    TestSetDisplayModes({{160, 120, 32, 60}, {800, 600, 32, 60}});
    EXPECT_TRUE(SysWriteLinesSafely(root + "/Files/Setup.ini", setup));
    SysChangeDir(root);
    int start = TestPresentCount();
    bool released = false;
    std::vector<std::string> atTitle;
    TestSetInputScript([&](int) {
        if (VidIsOpen() && VidWidth() == 640) {
            if (released) TestKeyDown(32);
            TestKeyUp(27);
            released = true;
        } else if (TestPresentCount() - start > 1 + 320 + 5) {
            if (atTitle.empty()) atTitle = ReadLines(root + "/Files/Setup.ini");
            TestKeyDown(27);
        }
    });
    try {
        StartUpFromProgramFolder();
    } catch (const ProgramExit&) {
    }
    TestSetInputScript(nullptr);
    TestReleaseAll();
    TestSetOpenGLRenderer("Headless Test GPU");
    return atTitle;
}

}  // namespace

// The first start picks the software renderer where OpenGL itself draws in software, says why, and
// keeps the choice in Setup.ini at once; an engine the settings name is never overridden.
TEST(StartUp, TheFirstStartOnASoftwareOpenGLPicksTheSoftwareRenderer)
{
    UseHeadlessPlatform();
    SysChangeDir(StartFolder);
    TestReleaseAll();
    const std::string why =
        "\tOpenGL draws in software on this machine (llvmpipe (LLVM 15.0.6, 256 bits)): using the software "
        "renderer (DirectX 7 slot)";
    struct Case {
        const char* renderer;
        const char* engineLine;   // in Setup.ini before the start, or ""
        const char* savedLine;    // in Setup.ini while the title shows
        const char* driverLog;
        bool chosen;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "", "GFX Engine = DX7", "\tUsing DirectX 7 Driver", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "", "GFX Engine = OpenGL", "\tUsing OpenGL Driver", false},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "GFX Engine = OpenGL", "GFX Engine = OpenGL", "\tUsing OpenGL Driver", false},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "GFX Engine = DX9", "GFX Engine = DX9", "\tUsing DirectX 9 Driver", false},
        {"", "", "GFX Engine = OpenGL", "\tUsing OpenGL Driver", false},   // no OpenGL: the ladder decides
    };
    for (const Case& c : cases) {
        std::string root = MakeGameTree(std::string("startup_renderer_") + std::to_string(&c - cases));
        std::vector<std::string> setup = {"[Graphics]", "Width=160", "Height=120"};
        if (*c.engineLine) setup.push_back(c.engineLine);
        std::vector<std::string> atTitle = StartOnRenderer(root, c.renderer, setup);
        std::string label = std::string(c.renderer) + " / " + c.engineLine;
        if (c.chosen)
            EXPECT_TRUE(HasLine(atTitle, c.savedLine)) << label;   // saved as soon as the display is set up
        else
            EXPECT_EQ(atTitle, setup) << label;                      // nothing to save before the farewell
        std::vector<std::string> log = ReadLines(root + "/Files/Debug.txt");
        EXPECT_TRUE(HasLine(log, c.driverLog)) << label;
        EXPECT_EQ(HasLine(log, why), c.chosen) << label;
        EXPECT_FALSE(fs::exists(root + "/Files/252/crash.dat")) << label;
        EXPECT_TRUE(HasLine(ReadLines(root + "/Files/Setup.ini"), c.savedLine)) << label;
        EXPECT_EQ(EngineSettings[SettingSlowSystem], 0) << label;
    }
}
