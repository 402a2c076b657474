// settings_menu_test.cpp -- the settings panel frame by frame: sliding, option rows, resolution, Apply,
// rebinding cells, volume sliders, the joystick list, and a display change in the middle of a run
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "game/backdrop.h"
#include "game/game_assets.h"
#include "game/game_loop.h"
#include "game/tower.h"
#include "input/controls.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/system.h"
#include "platform/headless_script.h"
#include "settings_menu/settings_menu.h"
#include "shell/common_assets.h"
#include "util/settings.h"
#include "util/debug_log.h"
#include "shell/display_setup.h"
#include "shell/startup.h"
#include "test_support.h"
#include "util/settings.h"

namespace {

constexpr int KeyW = 87;

// A 1280 x 960 headless display (one virtual unit per pixel), the common assets loaded from a copy of
// the data tree, and the panel at rest.
class SettingsMenuTest : public ::testing::Test {
protected:
    std::string root;

    void SetUp() override
    {
        UseHeadlessPlatform();
        root = MakeGameTree(std::string("settings_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        TestReleaseAll();
        TestFailDisplaySize(0, 0);
        HeadlessUseNullRenderer(false);
        TestSetDisplayModes(
            {{800, 600, 32, 60}, {1024, 768, 32, 60}, {1280, 720, 32, 60}, {1280, 960, 32, 60}, {1920, 1080, 32, 60}});
        VidClose();
        ASSERT_TRUE(OpenTestDisplay(1280, 960, 1280, 960));
        DisplayWidth = 1280;
        DisplayHeight = 960;
        LoadCommonAssets();
        DrawLimits[1] = DrawLimits[2] = 1000;
        TakeClicks();
    }
    void TearDown() override
    {
        TestSetInputScript(nullptr);
        TestReleaseAll();
        TestFailDisplaySize(0, 0);
        CloseDebugLog();
    }

    static void TakeClicks()
    {
        InMouseHit(1);
        InMouseHit(2);
        InMouseHit(3);
    }
    static void OpenPanel()
    {
        SettingsOpen = 1;
        SettingsPanelOffset = PanelOpenOffset;
    }
    // The pointer at a panel position (y relative to the panel), as the frame routine samples it.
    static void PointAt(int x, int panelY)
    {
        MouseX = x;
        MouseY = panelY + SettingsPanelOffset;
    }
    static void Click(int button)
    {
        TestMouseButton(button, true);
        TestMouseButton(button, false);
    }
    // Pixels of exactly this colour in a rectangle of the back buffer.
    static int CountColour(int x, int y, int w, int h, Pixel colour)
    {
        Pixmap shot = GfxGrabPixmap(x, y, w, h);
        return static_cast<int>(std::count(shot.pixels.begin(), shot.pixels.end(), colour));
    }
};

TEST_F(SettingsMenuTest, PanelSlidesInTenFramesRestsAtTwentyAndSlidesOutInTen)
{
    SettingsOpen = 1;
    SettingsPanelOffset = PanelClosedOffset;
    std::vector<int> seen;
    for (int frame = 0; frame < 12; frame++) {
        SettingsMenu();
        seen.push_back(SettingsPanelOffset);
    }
    EXPECT_EQ(seen, (std::vector<int>{-268, -236, -204, -172, -140, -108, -76, -44, -12, 20, 20, 20}));

    SettingsOpen = 0;
    seen.clear();
    for (int frame = 0; frame < 11; frame++) {
        SettingsMenu();
        seen.push_back(SettingsPanelOffset);
    }
    EXPECT_EQ(seen, (std::vector<int>{-12, -44, -76, -108, -140, -172, -204, -236, -268, -300, -300}));

    // Tab in the middle of a slide turns it round where it is.
    SettingsOpen = 1;
    for (int frame = 0; frame < 3; frame++) SettingsMenu();
    SettingsOpen = 0;
    SettingsMenu();
    EXPECT_EQ(SettingsPanelOffset, -236);
}

TEST_F(SettingsMenuTest, ClicksAreReadAndClearedEveryFrameEvenWhileClosed)
{
    SettingsOpen = 0;
    SettingsPanelOffset = PanelClosedOffset;
    Click(1);
    Click(1);
    Click(2);
    SettingsMenu();
    EXPECT_EQ(MouseClicked1, 2);
    EXPECT_EQ(MouseClicked2, 1);
    EXPECT_EQ(InMouseHit(1), 0);
    EXPECT_EQ(InMouseHit(2), 0);
    SettingsMenu();
    EXPECT_EQ(MouseClicked1, 0);

    // Through the frame routine too: Tab opens the panel and writes the settings file.
    SysDeleteFile("../Setup.ini");
    TestKeyDown(9);
    BeginFrame(1);
    FinishFrame(0);
    TestKeyUp(9);
    EXPECT_EQ(SettingsOpen, 1);
    EXPECT_EQ(SettingsPanelOffset, -268);
    EXPECT_TRUE(SysFileExists("../Setup.ini"));
}

TEST_F(SettingsMenuTest, OptionRowsCycleAndWrapOnALeftClickOnly)
{
    struct Case {
        const char* row;
        int entry, y, start;
        std::vector<int> afterEachClick;
    };
    const Case cases[] = {
        {"full screen", SettingFullScreen, FullScreenRowY, 0, {1, 0, 1}},
        {"frame skip", SettingSlowSystem, FrameSkipRowY, 0, {1, 0}},
        {"engine", SettingEngine, EngineRowY, 0, {1, 2, 0, 1}},
        {"engine beyond its labels", SettingEngine, EngineRowY, 5, {0}},
        {"game speed", SettingGameSpeed, GameSpeedRowY, 0, {1, 2, 0}},
        {"resolution (one label): widescreen flag", SettingWidescreen, ResolutionRowY, 1, {0, 0}},
    };
    for (const Case& c : cases) {
        OpenPanel();
        EngineSettings[c.entry] = c.start;
        PointAt(30, c.y + OptionRowHeight / 2);   // on the icon
        Click(2);
        SettingsMenu();
        EXPECT_EQ(EngineSettings[c.entry], c.start) << c.row << ": a right click changes nothing";
        for (int value : c.afterEachClick) {
            Click(1);
            SettingsMenu();
            EXPECT_EQ(EngineSettings[c.entry], value) << c.row;
        }
        // Off the row a click does nothing.
        int before = EngineSettings[c.entry];
        PointAt(600, 280);
        Click(1);
        SettingsMenu();
        EXPECT_EQ(EngineSettings[c.entry], before) << c.row;
    }
}

TEST_F(SettingsMenuTest, ResolutionWrapsBothWaysAndArrowsWorkOnlyWhileHovered)
{
    TestSetDisplayModes({{640, 480, 32, 60},
                         {800, 600, 32, 60},
                         {1024, 768, 32, 60},
                         {1280, 720, 32, 60},
                         {1280, 1024, 32, 60},   // not a usable shape: never offered
                         {1920, 1080, 32, 60}});
    BuildDisplayModeList();
    ASSERT_EQ(DisplayModeCount, 5);
    OpenPanel();

    // A left click in the box (away from the icon) steps up and wraps; a right click steps down.
    EngineSettings[SettingWidescreen] = 1;
    EngineSettings[SettingResolution] = 5;
    PointAt(150, 120);
    Click(1);
    SettingsMenu();
    EXPECT_EQ(EngineSettings[SettingResolution], 1);
    EXPECT_EQ(EngineSettings[SettingWidth], 640);
    EXPECT_EQ(EngineSettings[SettingHeight], 480);
    EXPECT_EQ(EngineSettings[SettingWidescreen], 1) << "a click beside the icon leaves the widescreen flag";
    Click(2);
    SettingsMenu();
    EXPECT_EQ(EngineSettings[SettingResolution], 5);
    EXPECT_EQ(EngineSettings[SettingWidth], 1920);
    EXPECT_EQ(EngineSettings[SettingHeight], 1080);
    // Both in one frame cancel out.
    Click(1);
    TestKeyDown(KeyLeft);
    TestKeyUp(KeyLeft);
    SettingsMenu();
    EXPECT_EQ(EngineSettings[SettingResolution], 5);

    struct Case {
        int key, start, expected;
    };
    for (const Case& c : {Case{KeyRight, 2, 3}, Case{KeyUp, 5, 1}, Case{KeyLeft, 1, 5}, Case{KeyDown, 3, 2}}) {
        EngineSettings[SettingResolution] = c.start;
        PointAt(150, 120);
        TestKeyDown(c.key);
        TestKeyUp(c.key);
        SettingsMenu();
        EXPECT_EQ(EngineSettings[SettingResolution], c.expected) << "key " << c.key;
        // Not hovered: the key changes nothing and its hit stays for whoever reads it.
        PointAt(600, 280);
        TestKeyDown(c.key);
        TestKeyUp(c.key);
        SettingsMenu();
        EXPECT_EQ(EngineSettings[SettingResolution], c.expected) << "key " << c.key;
        EXPECT_EQ(InKeyHit(c.key), 1);
    }

    // A click on the icon: the widescreen flag drops to 0 and the size still steps.
    EngineSettings[SettingWidescreen] = 1;
    EngineSettings[SettingResolution] = 2;
    PointAt(30, 86);
    Click(1);
    SettingsMenu();
    EXPECT_EQ(EngineSettings[SettingWidescreen], 0);
    EXPECT_EQ(EngineSettings[SettingResolution], 3);
}

// Switching between a window and full screen offers that mode's sizes; a size the new list lacks
// becomes the largest offered one no larger than it, or the first.
TEST_F(SettingsMenuTest, TheFullScreenRowSwitchesTheSizeList)
{
    TestSetDisplayModes({{1920, 1080, 32, 60}});
    TestSetWorkArea(1920, 1040);
    EngineSettings[SettingFullScreen] = 0;
    EngineSettings[SettingWidth] = 1600;
    EngineSettings[SettingHeight] = 900;
    BuildDisplayModeList();
    ASSERT_EQ(DisplayModeCount, 9);
    EXPECT_EQ(DisplayModeWidths[EngineSettings[SettingResolution]], 1600);
    OpenPanel();
    struct Step {
        int fullScreen, count, width, height;
    };
    for (const Step& step : {Step{1, 1, 1920, 1080}, Step{0, 9, 1600, 900}}) {
        PointAt(30, FullScreenRowY + OptionRowHeight / 2);   // the full-screen row's icon
        Click(1);
        SettingsMenu();
        EXPECT_EQ(EngineSettings[SettingFullScreen], step.fullScreen);
        EXPECT_EQ(DisplayModeCount, step.count);
        EXPECT_EQ(EngineSettings[SettingWidth], step.width);
        EXPECT_EQ(EngineSettings[SettingHeight], step.height);
        EXPECT_EQ(DisplayModeWidths[EngineSettings[SettingResolution]], step.width);
        EXPECT_EQ(DisplayModeHeights[EngineSettings[SettingResolution]], step.height);
    }
    TestSetWorkArea(0, 0);
}

TEST_F(SettingsMenuTest, QualityNoteFollowsTheHeight)
{
    const Pixel small = 0xFFFFB450, native = 0xFFFFFF50, bigger = 0xFFB4FF50;
    struct Case {
        int height;
        Pixel shown;
    };
    for (const Case& c : {Case{899, small}, Case{900, native}, Case{960, native}, Case{961, bigger}}) {
        OpenPanel();
        EngineSettings[SettingHeight] = c.height;
        PointAt(1000, 900);
        BeginFrame(1);
        SettingsMenu();
        int noteTop = QualityNoteY + SettingsPanelOffset;
        EXPECT_GT(CountColour(80, noteTop, 300, 24, c.shown), 10) << c.height;
        for (Pixel other : {small, native, bigger}) {
            if (other != c.shown) {
                EXPECT_EQ(CountColour(80, noteTop, 300, 24, other), 0) << c.height;
            }
        }
    }
}

TEST_F(SettingsMenuTest, ApplySavesTheSettingsAndReopensTheDisplay)
{
    SysChangeDir(root + "/Files");
    OpenDebugLog();
    SysChangeDir("252/");
    HeadlessUseNullRenderer(true);   // the engine test inside the set-up draws nothing
    ApplyGraphics();
    int applies = 0;
    OpenPanel();
    EngineSettings[SettingEngine] = 2;   // DirectX 7: the software slot
    EngineSettings[SettingMusicVolume] = 37;
    PointAt(24, 266);
    Click(1);
    SettingsMenu();
    HeadlessUseNullRenderer(false);
    EXPECT_EQ(SettingsOpen, 0);
    EXPECT_EQ(MouseClicked1, 0);
    EXPECT_EQ(VidEngine(), EngineSoftware);
    EXPECT_TRUE(VidIsOpen());
    EXPECT_NE(FontTable[2], 0);
    EXPECT_FALSE(SysFileExists(CrashMarkerFile));
    std::vector<std::string> setup;
    ASSERT_TRUE(SysReadLines("../Setup.ini", setup));
    EXPECT_NE(std::find(setup.begin(), setup.end(), "GFX Engine = DX7"), setup.end());
    EXPECT_NE(std::find(setup.begin(), setup.end(), "Music = 37"), setup.end());
    CloseDebugLog();
    std::vector<std::string> log = LogLines("..");
    for (const std::string& line : log) applies += line == "Applying Graphical Settings";
    EXPECT_EQ(applies, 2);
    EXPECT_EQ(log.end()[-1], "-=-=-=-=-=-=-=-=-=-=-=-=-=-");
    EXPECT_NE(std::find(log.begin(), log.end(), "\tChanged Graphics Mode ingame."), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "\tUsing DirectX 7 Driver"), log.end());

    // The panel slides away; the frames of the set-up already took it part of the way.
    for (int frame = 0; frame < 10; frame++) SettingsMenu();
    EXPECT_EQ(SettingsPanelOffset, PanelClosedOffset);
}

TEST_F(SettingsMenuTest, AnApplyThatCannotOpenFallsBackAndSaysSo)
{
    SysChangeDir(root + "/Files");
    OpenDebugLog();
    SysChangeDir("252/");
    HeadlessUseNullRenderer(true);
    TestSetDisplayModes({{800, 600, 32, 60}, {1024, 768, 32, 60}, {1920, 1080, 32, 60}});
    ApplyGraphics();   // 800 x 600 in a window
    ASSERT_EQ(DisplayWidth, 800);

    // A size no slot can open, in full screen: back to the previous size in a window.
    TestFailDisplaySize(1920, 1080);
    EngineSettings[SettingFullScreen] = 1;
    EngineSettings[SettingResolution] = 3;
    EngineSettings[SettingWidth] = 1920;
    EngineSettings[SettingHeight] = 1080;
    NoticeList.clear();
    ApplyGraphics();
    EXPECT_TRUE(VidIsOpen());
    EXPECT_EQ(VidWidth(), 800);
    EXPECT_EQ(EngineSettings[SettingFullScreen], 0);
    EXPECT_EQ(EngineSettings[SettingWidth], 800);
    EXPECT_EQ(EngineSettings[SettingHeight], 600);
    EXPECT_EQ(EngineSettings[SettingResolution], 1);
    ASSERT_FALSE(NoticeList.empty());
    EXPECT_EQ(NoticeList.back().txt, "1920x1080 could not be opened: back to 800x600 in a window.");
    std::vector<std::string> setup;
    ASSERT_TRUE(SysReadLines("../Setup.ini", setup));
    EXPECT_NE(std::find(setup.begin(), setup.end(), "Width=800"), setup.end());
    EXPECT_NE(std::find(setup.begin(), setup.end(), "Fullscreen = False"), setup.end());

    // An engine that cannot start: the next slot, and the file says which.
    TestFailDisplaySize(0, 0);
    TestFailEngine(EngineSdl, true);
    EngineSettings[SettingEngine] = 1;
    NoticeList.clear();
    ApplyGraphics();
    TestFailEngine(EngineSdl, false);
    HeadlessUseNullRenderer(false);
    EXPECT_EQ(VidEngine(), EngineSoftware);
    EXPECT_EQ(EngineSettings[SettingEngine], 2);
    ASSERT_FALSE(NoticeList.empty());
    EXPECT_EQ(NoticeList.back().txt, "SDL Renderer could not be started: using Software instead.");
    ASSERT_TRUE(SysReadLines("../Setup.ini", setup));
    EXPECT_NE(std::find(setup.begin(), setup.end(), "GFX Engine = DX7"), setup.end());
}

TEST_F(SettingsMenuTest, CellsBindWhatIsHeldWhilePointedAtAndNothingElse)
{
    int port = TestAddJoystick("Test Pad", 0xFFF, true);
    DiscoverJoysticks();
    int joystick = port + 1;
    int base = 250 + 50 * joystick;
    ASSERT_LE(joystick, 4);

    // Player 1's up cell is at (300, 10) on the panel; player 4's right cell at (750, 210).
    struct Case {
        const char* what;
        int entry, cellX, cellY, start;
        std::function<void()> hold;
        int startOffset, open;   // the panel before the frame's slide
        int expected;
    };
    const Case cases[] = {
        {"a key", 0, 300, 10, 38, [] { TestKeyDown(KeyW); }, 20, 1, KeyW},
        {"player 4 right", 3 * 20 + 5, 750, 210, 0, [] { TestKeyDown(KeyW); }, 20, 1, KeyW},
        {"Backspace unbinds", 0, 300, 10, 38, [] { TestKeyDown(KeyBackspace); }, 20, 1, 0},
        {"pointer buttons are ignored", 0, 300, 10, 38,
         [] {
             TestMouseButton(1, true);
             TestMouseButton(2, true);
             TestMouseButton(3, true);
         },
         20, 1, 38},
        {"F11 held", 0, 300, 10, 38, [] { TestKeyDown(KeyF11); TestKeyDown(KeyW); }, 20, 1, 38},
        {"F12 held", 0, 300, 10, 38, [] { TestKeyDown(KeyF12); TestKeyDown(KeyW); }, 20, 1, 38},
        {"still sliding in", 0, 300, 10, 38, [] { TestKeyDown(KeyW); }, -44, 1, 38},
        {"closed by Tab this frame", 0, 300, 10, 38, [] { TestKeyDown(KeyW); }, 20, 0, 38},
        {"Tab itself, pressed while the panel rests", 0, 300, 10, 38, [] { TestKeyDown(9); }, 20, 1, 38},
        {"nothing held", 0, 300, 10, 38, [] {}, 20, 1, 38},
        {"joystick X-", 3, 250, 60, 37, [port] { TestJoyAxis(port, JoyAxisX, -1); }, 20, 1, base + 2},
        {"joystick hat down", 8, 300, 60, 40, [port] { TestJoyHat(port, 0.5f); }, 20, 1, base + 28},
        {"joystick button 3", 10, 440, 70, 90, [port] { TestJoyButton(port, 3, true); }, 20, 1, base + 33},
    };
    for (const Case& c : cases) {
        SetDefaultBindings();
        ControlBindings[c.entry] = c.start;
        TestReleaseAll();
        TestJoyAxis(port, JoyAxisX, 0);
        TestJoyHat(port, -1);
        for (int b = 0; b < 12; b++) TestJoyButton(port, b, false);
        c.hold();
        SettingsOpen = c.open;
        SettingsPanelOffset = c.startOffset;
        // The slide comes first in the frame; the pointer rests on the cell where it is drawn after it.
        int drawnAt = c.open ? std::min(c.startOffset + PanelSlideStep, PanelOpenOffset) : c.startOffset - PanelSlideStep;
        MouseX = c.cellX + 24;
        MouseY = c.cellY + 24 + drawnAt;
        SettingsMenu();
        EXPECT_EQ(ControlBindings[c.entry], c.expected) << c.what;
    }
    TestReleaseAll();
    TestJoyAxis(port, JoyAxisX, 0);
    TestJoyHat(port, -1);
    for (int b = 0; b < 12; b++) TestJoyButton(port, b, false);
    SetDefaultBindings();
}

TEST_F(SettingsMenuTest, ACellLightsWhileItsInputIsHeld)
{
    // Player 2's up cell at (300, 160): unbound shows "?!" on a dark cell; bound to W, it glows while W is held.
    ControlBindings[20] = KeyW;
    OpenPanel();
    PointAt(1000, 280);
    auto glow = [&] {
        BeginFrame(1);
        SettingsMenu();
        Pixmap shot = GfxGrabPixmap(300 - 5, 160 + 20 - 5, 58, 58);
        long sum = 0;
        for (Pixel p : shot.pixels) sum += (p >> 8) & 0xFF;   // the green of the cell's colour
        return sum;
    };
    long idle = glow();
    TestKeyDown(KeyW);
    long held = glow();
    TestKeyUp(KeyW);
    EXPECT_GT(held, idle + 1000);
    EXPECT_EQ(ControlBindings[20], KeyW);
}

TEST_F(SettingsMenuTest, SlidersFollowADragAndSnapAtTheEnds)
{
    // The master slider's box starts at x - 2 = VirtualWidth - 282; the value is the pointer's distance.
    int left = VirtualWidth - 282;
    struct Case {
        int entry, y, pointerX, shown, stored;
    };
    const Case cases[] = {
        {11, FirstSliderY, 3, 3, 0},
        {11, FirstSliderY, 95, 95, 100},
        {12, FirstSliderY + SliderStep, 6, 6, 6},
        {12, FirstSliderY + SliderStep, 94, 94, 94},
        {13, FirstSliderY + 2 * SliderStep, 1, 1, 0},
        {13, FirstSliderY + 2 * SliderStep, 50, 50, 50},
    };
    for (const Case& c : cases) {
        OpenPanel();
        EngineSettings[c.entry] = 50;
        PointAt(left + c.pointerX, c.y + 8);
        TestMouseButton(1, true);
        SettingsMenu();
        EXPECT_EQ(EngineSettings[c.entry], c.stored) << c.entry << " at " << c.pointerX;
        EXPECT_EQ(VolumeSlider(40, VirtualWidth - 280, c.y + SettingsPanelOffset, "x"), c.shown);
        TestMouseButton(1, false);
    }
    // A button held outside the box moves nothing.
    EngineSettings[SettingMasterVolume] = 50;
    PointAt(left + 50, FirstSliderY + 40);
    TestMouseButton(1, true);
    SettingsMenu();
    TestMouseButton(1, false);
    EXPECT_EQ(EngineSettings[SettingMasterVolume], 50);
    for (int v : {-3, 0, 5, 6, 94, 95, 100, 130}) {
        int snapped = SnapVolume(v);
        EXPECT_TRUE(snapped == 0 || snapped == 100 || (snapped >= 6 && snapped <= 94)) << v;
    }
}

TEST_F(SettingsMenuTest, AudioRowOffersTheBackEndsAndJoysticksToggle)
{
    AudioDriverList = {"OpenAL", "SDL Audio", "Silent", "A", "B", "C", "D", "E"};   // only six are offered
    OpenPanel();
    EngineSettings[SettingAudioDriver] = 4;
    PointAt(VirtualWidth - 270, 36);
    for (int expected : {5, 0, 1}) {
        Click(1);
        SettingsMenu();
        EXPECT_EQ(EngineSettings[SettingAudioDriver], expected);
    }
    EXPECT_EQ(AudioDriverSettled, 1);
    AudioDriverList = {"Silent"};

    int port = TestAddJoystick("Another Pad", 0xF, true);
    DiscoverJoysticks();
    int joystick = port + 1;
    ASSERT_LE(joystick, 4);
    int nameY = JoystickListY + JoystickLineHeight * (joystick - 1);
    PointAt(VirtualWidth - 278, nameY + 7);
    Click(1);
    SettingsMenu();
    EXPECT_EQ(JoystickTable[joystick].Enabled, 0);
    EXPECT_EQ(MouseClicked1, 0);
    TestJoyButton(port, 1, true);
    EXPECT_EQ(InputDown(250 + 50 * joystick + 31), 0) << "a switched-off pad counts for nothing";
    Click(1);
    SettingsMenu();
    EXPECT_EQ(JoystickTable[joystick].Enabled, 1);
    EXPECT_EQ(InputDown(250 + 50 * joystick + 31), 1);
    TestJoyButton(port, 1, false);
}

// The pace marker's line switches on a left click on its words, and only there.
TEST_F(SettingsMenuTest, PaceMarkerLineSwitchesOnAClick)
{
    OpenPanel();
    EngineSettings[SettingPaceMarker] = 0;
    PointAt(VirtualWidth - 270, PaceLineY + 7);
    for (int expected : {1, 0, 1}) {
        Click(1);
        SettingsMenu();
        EXPECT_EQ(EngineSettings[SettingPaceMarker], expected);
        EXPECT_EQ(MouseClicked1, 0) << "the click is spent";
    }
    PointAt(VirtualWidth - 270, PaceLineY - 10);   // on the music slider's words
    Click(1);
    SettingsMenu();
    EXPECT_EQ(EngineSettings[SettingPaceMarker], 1);
    EngineSettings[SettingPaceMarker] = 0;
}

// The engine row names what each slot is here, and the audio row says when the game is silent for want
// of a device rather than naming a back end that plays nothing.
TEST_F(SettingsMenuTest, RowsNameWhatTheEngineAndTheSoundReallyAre)
{
    struct Case {
        const char* what;
        int engine, audio;
        const char* missing;                 // the back end that found no device at start
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"OpenGL", 0, 1, "", {"OpenGL", "Optimum", "Audio Driver", "SDL Audio"}},
        {"SDL's renderer", 1, 1, "", {"SDL Renderer", "Alternative"}},
        {"the software rasterizer", 2, 1, "", {"Software", "Backup"}},
        {"no device for OpenAL", 0, 0, "OpenAL", {"Silent (no audio device)", "Chosen: OpenAL"}},
        {"another back end chosen since", 0, 1, "OpenAL", {"Audio Driver", "SDL Audio"}},
        {"Silent chosen on purpose", 0, 2, "", {"Audio Driver", "Silent"}},
    };
    AudioDriverList = {"OpenAL", "SDL Audio", "Silent"};
    for (const Case& c : cases) {
        OpenPanel();
        PointAt(600, 280);
        EngineSettings[SettingEngine] = c.engine;
        EngineSettings[SettingAudioDriver] = c.audio;
        AudioDeviceMissing = c.missing;
        GfxRecordTextBoxes(true);
        SettingsMenu();
        GfxRecordTextBoxes(false);
        std::vector<std::string> texts;
        for (const TextBox& box : GfxRecordedTextBoxes()) texts.push_back(box.text);
        for (const std::string& text : c.shown)
            EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << c.what << ": " << text;
        for (const std::string& text : texts) EXPECT_EQ(text.find("DirectX"), std::string::npos) << c.what;
        bool silentShown = std::find(texts.begin(), texts.end(), "Silent (no audio device)") != texts.end();
        EXPECT_EQ(silentShown, c.audio == 0 && *c.missing) << c.what;
    }
    AudioDeviceMissing.clear();
    AudioDriverList = {"Silent"};
}

TEST_F(SettingsMenuTest, ADisplayChangeDuringARunLosesNothing)
{
    SysChangeDir(root + "/Files");
    OpenDebugLog();
    SysChangeDir("252/");
    HeadlessUseNullRenderer(true);
    ApplyGraphics();
    HeadlessSetClock(4321);
    PlayState = 1;
    StartRun();
    TestKeyDown(KeyRight);
    for (int frame = 0; frame < 90; frame++) {
        TestKeyDown(KeyUp);
        PlayRunFrame();
        TestKeyUp(KeyUp);
    }
    TestKeyUp(KeyRight);
    ASSERT_EQ(::Run.endCode, 0);

    RunState hero = ::Run;
    std::vector<int> tower(std::begin(TowerGrid), std::end(TowerGrid));
    std::vector<std::pair<float, float>> rocks, rocksAfter;
    for (const ck& rock : RockList) rocks.push_back({rock.x, rock.y});
    int score = RunScore, badges = RunBadges;
    int heroImage = HeroImage;

    OpenPanel();
    EngineSettings[SettingEngine] = 1;
    EngineSettings[SettingWidth] = 1280;
    EngineSettings[SettingHeight] = 720;
    PointAt(24, 266);
    Click(1);
    SettingsMenu();
    HeadlessUseNullRenderer(false);

    EXPECT_EQ(VidEngine(), EngineSdl);
    EXPECT_EQ(VirtualWidth, 1600);   // the new shape's drawing area
    EXPECT_NE(HeroImage, heroImage);
    EXPECT_NE(HeroImage, 0);
    EXPECT_EQ(PlayState, 1);
    EXPECT_EQ(::Run.row, hero.row);
    EXPECT_EQ(::Run.column, hero.column);
    EXPECT_EQ(::Run.offsetX, hero.offsetX);
    EXPECT_EQ(::Run.offsetY, hero.offsetY);
    EXPECT_EQ(::Run.endCode, 0);
    EXPECT_TRUE(std::equal(tower.begin(), tower.end(), std::begin(TowerGrid)));
    for (const ck& rock : RockList) rocksAfter.push_back({rock.x, rock.y});
    EXPECT_FALSE(rocks.empty());
    EXPECT_EQ(rocksAfter, rocks);
    EXPECT_EQ(RunScore, score);
    EXPECT_EQ(RunBadges, badges);
    // And the run goes on.
    EXPECT_EQ(PlayRunFrame(), 0);
}

}  // namespace
