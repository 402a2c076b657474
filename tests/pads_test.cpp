// pads_test.cpp -- pads plugged in and out, the standard layout, and pads that drive player 1 by default
//
// The game runs on the headless platform, but its pads are SDL's virtual joysticks read through SDL's
// own joystick, hot-plug and game-controller code (TestUseSdlJoysticks).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/frame_routine.h"
#include "frame/pause_menu.h"
#include "game/tower.h"
#include "scores/score_file.h"
#include "game_fixture.h"
#include "input/controls.h"
#include "input/input_names.h"
#include "platform/input.h"
#include "platform/system.h"
#include "settings_menu/settings_menu.h"
#include "shell/title_screen.h"
#include "util/settings.h"

using namespace game_fixture;

namespace {

// The raw numbers of a virtual game controller: SDL maps them one to one onto the standard layout.
constexpr int RawA = 0, RawB = 1, RawStart = 6, RawRightShoulder = 10, RawDpadDown = 12, RawDpadRight = 14;
constexpr int RawLeftX = 0, RawLeftTrigger = 4;
constexpr int HatLeft = 8;

int Height() { return 163200 - (64 * ::Run.row + ::Run.offsetY); }

class Pads : public VirtualPads {
protected:
    // The joystick number the pad of this name has, 0 for none.
    static int NumberOf(const std::string& name)
    {
        SyncJoysticks();
        for (int j = 1; j <= JoystickCount; j++)
            if (JoystickTable[j].Name == name && JoystickTable[j].Attached == 1) return j;
        return 0;
    }

    // A run on an empty tower, on a small headless display.
    void StartEmptyRun()
    {
        OpenGameDisplay(320, 240);
        MakeHeroAndRock();
        EngineSettings[SettingMasterVolume] = EngineSettings[SettingSoundVolume] = 100;
        EngineSettings[SettingMusicVolume] = 0;
        OverlayOn = 0;
        MusicChannel = 0;
        PlayState = 1;
        SysChangeDir(MakeScratchDir("pads_run"));
        HeadlessSetClock(5000);
        FrameStartTime = 5000;
        StartRun();
        ClearTower();
    }
};

}  // namespace

// Numbers follow the plugging: the next free number for a new pad, the old number and Enabled for a
// pad that comes back, nothing for a fifth.
TEST_F(Pads, PlugInAndOutKeepsNumbersAndEnabled)
{
    int alpha = Attach("Pad Alpha", true, 1);
    int beta = Attach("Pad Beta", true, 2);
    EXPECT_EQ(NumberOf("Pad Alpha"), 1);
    EXPECT_EQ(NumberOf("Pad Beta"), 2);
    EXPECT_EQ(JoystickCount, 2);
    JoystickTable[2].Enabled = 0;   // as a click on its name in the panel does

    Detach(beta);
    SyncJoysticks();
    EXPECT_EQ(JoystickTable[2].Attached, 0);
    EXPECT_EQ(JoystickTable[2].Name, "Pad Beta") << "the panel keeps its line";
    EXPECT_EQ(PadUnplugged(), 0) << "a switched-off pad leaving stops nothing";

    int gamma = Attach("Pad Gamma", true, 3);
    EXPECT_EQ(NumberOf("Pad Gamma"), 3) << "number 2 waits for its pad";
    beta = Attach("Pad Beta", true, 2);
    EXPECT_EQ(NumberOf("Pad Beta"), 2);
    EXPECT_EQ(JoystickTable[2].Enabled, 0);

    Attach("Pad Delta", true, 4);
    int epsilon = Attach("Pad Epsilon", true, 5);
    EXPECT_EQ(NumberOf("Pad Delta"), 4);
    EXPECT_EQ(NumberOf("Pad Epsilon"), 0) << "four pads at most";
    EXPECT_EQ(JoystickCount, 4);
    TestVirtualPadButton(epsilon, RawA, true);
    EXPECT_EQ(CaptureInput(), 0);
    TestVirtualPadButton(epsilon, RawA, false);

    // Pad 1 leaves and the waiting pad takes its number at once: the leaving is still told, once.
    Detach(alpha);
    EXPECT_EQ(PadUnplugged(), 1);
    EXPECT_EQ(PadUnplugged(), 0);
    EXPECT_EQ(NumberOf("Pad Epsilon"), 1);
    EXPECT_EQ(JoystickTable[1].Enabled, 1);
    EXPECT_EQ(NumberOf("Pad Gamma"), 3);
    (void)gamma;
}

// A pad SDL knows reads in the standard layout; an unknown one raw; a database names a third.
TEST_F(Pads, KnownPadsReadInTheStandardLayoutOthersRaw)
{
    int known = Attach("Known Pad", true, 10);
    int odd = Attach("Odd Stick", false, 11);
    ASSERT_EQ(NumberOf("Known Pad"), 1);
    ASSERT_EQ(NumberOf("Odd Stick"), 2);
    EXPECT_EQ(JoystickTable[1].Standard, 1);
    EXPECT_EQ(JoystickTable[2].Standard, 0);

    struct Case {
        const char* what;
        int pad, rawButton, rawAxis, axisValue, hat;
        int code;
        const char* name;
    };
    const Case cases[] = {
        {"A", known, RawA, -1, 0, 0, 330, "Pad1 A"},
        {"Start", known, RawStart, -1, 0, 0, 336, "Pad1 Start"},
        {"d-pad down", known, RawDpadDown, -1, 0, 0, 328, "Pad1 D-Pad Down"},
        {"left stick left", known, -1, RawLeftX, -32768, 0, 302, "Pad1 Left Stick Left"},
        {"left trigger", known, -1, RawLeftTrigger, 32767, 0, 307, "Pad1 Left Trigger"},
        {"raw button 3", odd, 3, -1, 0, 0, 383, "3"},
        {"raw hat left", odd, -1, -1, 0, HatLeft, 373, "Left"},
        {"raw X axis", odd, -1, 0, 32767, 0, 353, "X+"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.rawButton >= 0) TestVirtualPadButton(c.pad, c.rawButton, true);
        if (c.rawAxis >= 0) TestVirtualPadAxis(c.pad, c.rawAxis, c.axisValue);
        if (c.hat) TestVirtualPadHat(c.pad, c.hat);
        EXPECT_EQ(InputDown(c.code), 1);
        EXPECT_EQ(CaptureInput(), c.code);
        EXPECT_EQ(InputName(c.code), c.name);
        if (c.rawButton >= 0) TestVirtualPadButton(c.pad, c.rawButton, false);
        if (c.rawAxis >= 0) TestVirtualPadAxis(c.pad, c.rawAxis, c.rawAxis == RawLeftTrigger ? -32768 : 0);
        if (c.hat) TestVirtualPadHat(c.pad, 0);
        EXPECT_EQ(InputDown(c.code), 0);
    }
}

// The player's gamecontrollerdb.txt and the file SDL_GAMECONTROLLERCONFIG_FILE names add mappings; a
// damaged or huge one is refused with a log line and changes nothing.
TEST_F(Pads, DatabaseNamesAPadAndDamagedOrHugeOnesAreRefused)
{
    int retro = Attach("Retro Pad", false, 20);
    int other = Attach("Other Pad", false, 21);
    ASSERT_EQ(NumberOf("Retro Pad"), 1);
    ASSERT_EQ(JoystickTable[1].Standard, 0);
    JoystickTable[1].Enabled = 0;
    const std::string folder = MakeScratchDir("pads_database");
    SysChangeDir(folder);
    auto mapping = [](int pad, const std::string& name) {
        return TestVirtualPadGuid(pad) + "," + name +
               ",a:b2,b:b1,x:b3,y:b0,back:b8,start:b9,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,"
               "leftx:a0,lefty:a1,platform:Linux,";
    };

    struct Case {
        const char* what;
        std::string text;
        bool viaVariable;
        int pad;
        bool standardAfter;
        std::string logPart;
    };
    const Case cases[] = {
        {"a control character", "# pads\n" + mapping(other, "Other Pad") + "\nbroken\x01line\n", false, 2, false,
         "refused (line 3 is no mapping)"},
        {"no GUID", "Other Pad,a:b0,platform:Linux,\n", true, 2, false, "refused (line 1 is no mapping)"},
        {"huge", std::string(PadDatabaseCap + 10, '#'), true, 2, false, "refused (larger than 4 MB)"},
        {"sound", "# pads\r\n\r\n" + mapping(retro, "Retro Pad") + "\r\n", false, 1, true, ": 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove((folder + "/" + PadDatabaseFile).c_str());
        std::string path = c.viaVariable ? folder + "/named.txt" : folder + "/" + PadDatabaseFile;
        WriteFile(path, c.text);
        if (c.viaVariable) setenv(PadDatabaseVariable, path.c_str(), 1);
        std::vector<std::string> log;
        LoadPadMappings(log);
        unsetenv(PadDatabaseVariable);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(c.logPart), std::string::npos) << log[0];
        SyncJoysticks();
        EXPECT_EQ(JoystickTable[c.pad].Standard, c.standardAfter ? 1 : 0);
    }

    // The named pad now reads its own button 2 as A, keeps its number and stays switched off.
    EXPECT_EQ(NumberOf("Retro Pad"), 1);
    EXPECT_EQ(JoystickTable[1].Enabled, 0);
    JoystickTable[1].Enabled = 1;
    TestVirtualPadButton(retro, 2, true);
    EXPECT_EQ(InputDown(330), 1);
    EXPECT_EQ(InputName(CaptureInput()), "Pad1 A");
    TestVirtualPadButton(retro, 2, false);
}

// A pad plugged in during a run drives the hero at once; pulled out mid-jump, it opens the pause menu
// and holds nothing, so the hero does not jump again after the menu.
TEST_F(Pads, AttachDuringARunAndDetachMidJump)
{
    StartEmptyRun();
    for (int i = 0; i < 5; i++) PlayRunFrame();
    const int ground = Height();

    int pad = Attach("Run Pad", true, 30);
    TestVirtualPadButton(pad, RawA, true);
    for (int i = 0; i < 10; i++) ASSERT_EQ(PlayRunFrame(), 0);
    ASSERT_GT(Height(), ground) << "A jumps";

    bool paused = false, heldInPause = false;
    int pausedAt = 0;
    TestSetInputScript([&](int ms) {
        if (PlayState != 2) return;
        if (!paused) {
            paused = true;
            pausedAt = ms;
            heldInPause = ControlDown(SlotUp, 1) || InputDown(330) || CaptureInput() != 0;
        }
        if (ms > pausedAt + 100 && ms < pausedAt + 200) TestKeyDown(KeyEscape);
        if (ms >= pausedAt + 200) TestKeyUp(KeyEscape);
    });
    Detach(pad);
    EXPECT_EQ(PlayRunFrame(), 0) << "the menu continues the run";
    TestSetInputScript(nullptr);
    EXPECT_TRUE(paused);
    EXPECT_FALSE(heldInPause);
    EXPECT_EQ(ControlDown(SlotUp, 1), 0);

    // He lands and stays down.
    for (int i = 0; i < 120; i++) PlayRunFrame();
    EXPECT_EQ(Height(), ground);
    for (int i = 0; i < 30; i++) {
        PlayRunFrame();
        EXPECT_EQ(Height(), ground);
    }
}

// The same scripted input from the pad alone and from the keyboard: the same path, the same height.
TEST_F(Pads, PadAloneClimbsAsHighAsTheKeyboard)
{
    StartEmptyRun();
    int pad = Attach("Climbing Pad", true, 40);
    auto play = [&](bool usePad) {
        SysSeedRandom(99);
        HeadlessSetClock(424242);
        FrameStartTime = 424242;
        StartRun();
        std::vector<int> path;
        int endCode = 0;
        for (int frame = 0; frame < 900 && endCode == 0; frame++) {
            bool right = (frame / 40) % 3 != 2, left = !right, up = frame % 7 < 2;
            if (usePad) {
                TestVirtualPadAxis(pad, RawLeftX, left ? -32768 : 0);   // the stick for left
                TestVirtualPadButton(pad, RawDpadRight, right);          // the d-pad for right
                TestVirtualPadButton(pad, RawA, up);
            } else {
                left ? TestKeyDown(KeyLeft) : TestKeyUp(KeyLeft);
                right ? TestKeyDown(KeyRight) : TestKeyUp(KeyRight);
                up ? TestKeyDown(KeyUp) : TestKeyUp(KeyUp);
            }
            endCode = PlayRunFrame();
            path.insert(path.end(), {::Run.column, ::Run.offsetX, ::Run.row, ::Run.offsetY});
        }
        TestReleaseAll();
        TestVirtualPadAxis(pad, RawLeftX, 0);
        TestVirtualPadButton(pad, RawDpadRight, false);
        TestVirtualPadButton(pad, RawA, false);
        path.push_back(RunScore);
        return path;
    };
    std::vector<int> keyboard = play(false);
    std::vector<int> padOnly = play(true);
    EXPECT_GT(keyboard.back(), 0) << "he got off the ground";
    EXPECT_EQ(padOnly, keyboard);
}

// A whole run with the pad alone: a jump, a rock, and the name confirmed with Start (A types on the
// name entry's letter grid).
TEST_F(Pads, WholeRunWithThePadAloneIsRecorded)
{
    StartEmptyRun();
    LoadEffects();
    PlayerName = "Pat";
    ScoreList.clear();
    int pad = Attach("Only Pad", true, 80);
    const int runStart = 9000;
    HeadlessSetClock(runStart);
    FrameStartTime = runStart;
    int named = 0;
    TestSetInputScript([&](int ms) {
        if (PlayState == 1) {
            TestVirtualPadButton(pad, RawA, ms < runStart + 100);   // one jump at the start
            DropARockIfNoneCame(ms, runStart);
        } else if (named == 0) {
            named = ms;
        } else {
            TestVirtualPadButton(pad, RawStart, ms > named + 200 && ms < named + 400);
        }
    });
    PlayRun();
    TestSetInputScript(nullptr);
    ASSERT_EQ(ScoreList.size(), 1u);
    EXPECT_EQ(ScoreList.front().Score, 225);
    EXPECT_EQ(ScoreList.front().Name, "Pat");
    EXPECT_GT(named, 0);
}

// Start pauses a run and A confirms in the menu (without moving the highlight); the d-pad moves it.
TEST_F(Pads, StartPausesAndAOrStartChooses)
{
    StartEmptyRun();
    int pad = Attach("Menu Pad", true, 50);
    struct Case {
        const char* what;
        std::vector<int> presses;   // raw buttons pressed one after the other in the menu
        int result;
    };
    const Case cases[] = {
        {"A continues", {RawA}, 0},
        {"Start continues", {RawStart}, 0},
        {"down, then A quits", {RawDpadDown, RawA}, PauseQuit},
        {"down, then B quits", {RawDpadDown, RawB}, PauseQuit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int menuStart = 0;
        TestSetInputScript([&](int ms) {
            if (PlayState != 2) return;
            if (menuStart == 0) {
                menuStart = ms;
                TestVirtualPadButton(pad, RawStart, false);   // the press that opened it ends
            }
            for (size_t i = 0; i < c.presses.size(); i++) {
                int at = menuStart + 100 + 200 * static_cast<int>(i);
                TestVirtualPadButton(pad, c.presses[i], ms > at && ms < at + 100);
            }
        });
        TestVirtualPadButton(pad, RawStart, true);
        PlayState = 1;
        int result = PlayRunFrame();
        TestSetInputScript(nullptr);
        EXPECT_NE(menuStart, 0) << "Start opened the menu";
        EXPECT_EQ(result, c.result);
        StartRun();
        ClearTower();
    }
}

// The title names the pad's Start beside the key while the pad drives player 1; a slot the player has
// rebound is his alone.
TEST_F(Pads, DefaultsFollowTheKeyboardDefaultsSlotBySlot)
{
    EXPECT_EQ(StartPromptText(), "Press Start (Z) To Begin");
    int pad = Attach("Default Pad", true, 60);
    EXPECT_EQ(StartPromptText(), "Press Start (Z / {Start}) To Begin");

    TestVirtualPadButton(pad, RawStart, true);
    EXPECT_EQ(ControlDown(SlotAction1, 1), 1) << "Start starts a run";
    EXPECT_EQ(ControlDown(SlotAction1, 2), 0) << "player 1 only";
    TestVirtualPadButton(pad, RawStart, false);
    TestVirtualPadButton(pad, RawA, true);
    EXPECT_EQ(ControlDown(SlotUp, 1), 1) << "A jumps";
    EXPECT_EQ(MenuControlDown(SlotUp, 1), 0) << "but is no up in a menu";
    EXPECT_EQ(MenuControlDown(SlotAction1, 1), 1) << "where it confirms";
    TestVirtualPadButton(pad, RawA, false);

    ControlBindings[SlotAction1] = 88;   // the player's own choice
    EXPECT_EQ(StartPromptText(), "Press Start (X) To Begin");
    TestVirtualPadButton(pad, RawStart, true);
    EXPECT_EQ(ControlDown(SlotAction1, 1), 0);
    EXPECT_EQ(PadPauseDown(), 1) << "Start still pauses";
    TestVirtualPadButton(pad, RawStart, false);

    JoystickTable[1].Enabled = 0;
    TestVirtualPadButton(pad, RawB, true);
    EXPECT_EQ(ControlDown(SlotAction2, 1), 0) << "a switched-off pad drives nothing";
    TestVirtualPadButton(pad, RawB, false);
}

// Held over a cell of the controls page, a pad control is bound; Setup.ini keeps it across a restart
// with the pad away and with it back.
TEST_F(Pads, ControlsPageBindsAPadControlThatSetupKeeps)
{
    const std::string root = MakeGameTree("pads_binding");
    OpenGameDisplay(1280, 960);
    DisplayWidth = 1280;
    DisplayHeight = 960;
    LoadCommonAssets();
    int pad = Attach("Binding Pad", true, 70);
    ASSERT_EQ(NumberOf("Binding Pad"), 1);

    // Player 1's SlotAction2 cell is at (475, 40) on the panel.
    SettingsOpen = 1;
    SettingsPanelOffset = PanelOpenOffset;
    MouseX = 475 + 24;
    MouseY = 40 + 24 + PanelOpenOffset;
    TestVirtualPadButton(pad, RawRightShoulder, true);
    SettingsMenu();
    TestVirtualPadButton(pad, RawRightShoulder, false);
    const int code = 250 + 50 + 30 + PadRightShoulder;
    ASSERT_EQ(ControlBindings[SlotAction2], code);
    EXPECT_EQ(InputName(code), "Pad1 Right Shoulder");
    SettingsOpen = 0;
    SaveSetup();

    // A start as the game makes it: pads, defaults, then Setup.ini from the data folder.
    auto restart = [&] {
        TestUseSdlJoysticks();
        DiscoverJoysticks();
        SetDefaultBindings();
        SysChangeDir(root + "/Files");
        LoadSetup();
        SysChangeDir(root + "/Files/252");
    };
    Detach(pad);
    restart();
    EXPECT_EQ(JoystickCount, 0);
    EXPECT_EQ(ControlBindings[SlotAction2], code) << "kept with the pad away";
    SaveSetup();

    pad = Attach("Binding Pad", true, 70);
    restart();
    EXPECT_EQ(ControlBindings[SlotAction2], code) << "kept with the pad back";
    TestVirtualPadButton(pad, RawRightShoulder, true);
    EXPECT_EQ(ControlDown(SlotAction2, 1), 1);
    TestVirtualPadButton(pad, RawRightShoulder, false);
    TestVirtualPadButton(pad, RawB, true);
    EXPECT_EQ(ControlDown(SlotAction2, 1), 0) << "B no longer stands in for the rebound slot";
    TestVirtualPadButton(pad, RawB, false);
}
