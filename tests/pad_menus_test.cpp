// pad_menus_test.cpp -- the menus without a mouse: a whole session with a pad alone (its name typed on
// the letter grid), and the settings panel worked from the pause menu by a pad or by the keyboard
//
// The pads are SDL's virtual game controllers read through SDL's own joystick layer
// (TestUseSdlJoysticks); every press is scripted over the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frame/frame_routine.h"
#include "frame/pause_menu.h"
#include "game_fixture.h"
#include "input/controls.h"
#include "input/input_names.h"
#include "input/menu_input.h"
#include "platform/input.h"
#include "platform/system.h"
#include "scores/name_entry.h"
#include "scores/score_file.h"
#include "settings_menu/panel_focus.h"
#include "settings_menu/settings_menu.h"
#include "shell/common_assets.h"
#include "shell/setup_file.h"
#include "shell/title_screen.h"
#include "util/daily_date.h"
#include "util/settings.h"

using namespace game_fixture;

namespace {

// The raw buttons of a virtual game controller: SDL maps them one to one onto the standard layout.
constexpr int RawA = 0, RawB = 1, RawX = 2, RawBack = 4, RawStart = 6;
constexpr int RawUp = 11, RawDown = 12, RawLeft = 13, RawRight = 14;
constexpr int RawLeftTrigger = 4, RawRightTrigger = 5;
constexpr int KeyW = 87;
constexpr int PressMs = 50, PressEveryMs = 100;   // each press held three frames, then let go as long

// Presses one after the other from a start time: press i is held from start + i * PressEveryMs.
struct PressScript {
    int start = -1;
    std::vector<std::function<void(bool)>> presses;   // each sets its input held or let go

    void Add(int count, const std::function<void(bool)>& press)
    {
        for (int i = 0; i < count; i++) presses.push_back(press);
    }
    // Sets every input as the clock has it (an input pressed twice is let go by the press that is not
    // on, then held by the one that is); true once every press is over.
    bool Play(int ms) const
    {
        for (bool on : {false, true})
            for (size_t i = 0; i < presses.size(); i++) {
                const int at = start + static_cast<int>(i) * PressEveryMs;
                if ((ms >= at && ms < at + PressMs) == on) presses[i](on);
            }
        return ms >= start + static_cast<int>(presses.size()) * PressEveryMs;
    }
};

class PadMenus : public VirtualPads {
protected:
    std::string root;

    void SetUp() override
    {
        VirtualPads::SetUp();
        if (IsSkipped()) return;
        root = MakeGameTree("pad_menus");
        OpenGameDisplay(320, 240);
        DisplayWidth = 320;
        DisplayHeight = 240;
        LoadCommonAssets();
        MakeHeroAndRock();
        LoadEffects();
        OverlayOn = 0;
        MusicChannel = 0;
        ScoreList.clear();
        PlayerName = "Pat";
    }

    static std::function<void(bool)> Button(int pad, int raw)
    {
        return [pad, raw](bool down) { TestVirtualPadButton(pad, raw, down); };
    }
    static std::function<void(bool)> Key(int key)
    {
        return [key](bool down) { down ? TestKeyDown(key) : TestKeyUp(key); };
    }
    std::string SetupText() const
    {
        std::ifstream file(root + "/Files/Setup.ini", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

// Title, a run, the name typed on the grid and the chart, with nothing but the pad: Start begins the
// run, a rock ends it, the grid is out at once, and B, the d-pad, A and Start type "PAD 1" over "Pat".
TEST_F(PadMenus, AWholeSessionWithThePadAlone)
{
    int pad = Attach("Session Pad", true, 90);
    PressScript naming;
    naming.Add(3, Button(pad, RawB));                          // "Pat" deleted
    naming.Add(1, Button(pad, RawDown));                       // from A down to L
    naming.Add(4, Button(pad, RawRight));                      // P
    naming.Add(1, Button(pad, RawA));
    naming.Add(1, Button(pad, RawUp));                         // E
    naming.Add(4, Button(pad, RawLeft));                       // A
    naming.Add(1, Button(pad, RawA));
    naming.Add(3, Button(pad, RawRight));                      // D
    naming.Add(1, Button(pad, RawA));
    naming.Add(1, Button(pad, RawUp));                         // up past the top to the wide keys: Space
    naming.Add(1, Button(pad, RawA));
    naming.Add(2, Button(pad, RawUp));                         // the column of D again: Z
    naming.Add(2, Button(pad, RawRight));                      // 1
    naming.Add(1, Button(pad, RawA));
    naming.Add(1, Button(pad, RawStart));

    int runs = 0, runStart = 0;
    bool gridAtOnce = false, rockDropped = false, named = false;
    TestSetInputScript([&](int ms) {
        if (PlayState == 1) {
            if (runs == 0) {
                runs = 1;
                runStart = ms;
            }
            TestVirtualPadButton(pad, RawStart, false);
            if (!rockDropped && ms > runStart + 500) {   // a rock on the hero ends the run
                rockDropped = true;
                ck rock;
                rock.x = 64 * ::Run.column + ::Run.offsetX + 32 + 64;
                rock.y = 64 * ::Run.row + ::Run.offsetY;
                RockList.push_front(rock);
            }
        } else if (runs == 0) {
            TestVirtualPadButton(pad, RawStart, ms > 1000 && ms < 1100);   // on the title
        } else if (naming.start < 0) {
            naming.start = ms + 300;   // the name entry has opened
            gridAtOnce = LastInputDevice == DevicePad;
        } else if (!named) {
            named = naming.Play(ms);
        }
    });
    HeadlessSetClock(100);
    FrameStartTime = 100;
    for (int frame = 0; frame < 2000 && ScoreList.empty(); frame++) TitleScreenFrame(Title);
    TestSetInputScript(nullptr);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(gridAtOnce) << "a run played with the pad opens the grid";
    ASSERT_EQ(ScoreList.size(), 1u);
    EXPECT_EQ(ScoreList.front().Name, "PAD 1");
    EXPECT_EQ(PlayerName, "PAD 1");

    // Back on the title, the chart names the run.
    GfxRecordTextBoxes(true);
    for (int frame = 0; frame < 40; frame++) TitleScreenFrame(Title);
    GfxRecordTextBoxes(false);
    const std::vector<TextBox>& drawn = GfxRecordedTextBoxes();
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](const TextBox& t) { return t.text == "PAD 1"; }));
}

// The pause menu's panel worked without a mouse, by a pad and by the keyboard: the music turned down
// two steps and jump rebound, both kept in Setup.ini; then the menu continues the run.
TEST_F(PadMenus, PanelFromThePauseMenuWithoutAMouse)
{
    int pad = Attach("Panel Pad", true, 91);
    struct Device {
        const char* what;
        std::function<void(bool)> pause, open, up, down, left, right, accept, close, choose, newJump;
        int reveal;         // presses that only show the focus first
        int jumpCode;       // what jump is bound to
    };
    const int padX = 250 + 50 + JoyInputButton0 + PadX;
    const Device devices[] = {
        {"pad", Button(pad, RawStart), Button(pad, RawBack), Button(pad, RawUp), Button(pad, RawDown),
         Button(pad, RawLeft), Button(pad, RawRight), Button(pad, RawA), Button(pad, RawB), Button(pad, RawA),
         Button(pad, RawX), 0, padX},
        {"keyboard", Key(KeyEscape), Key(KeyTab), Key(KeyUp), Key(KeyDown), Key(KeyLeft), Key(KeyRight),
         Key(KeyReturn), Key(KeyEscape), Key(KeyReturn), Key(KeyW), 1, KeyW},
    };
    FrameHooks.SaveSetup = SaveSetup;
    for (const Device& d : devices) {
        SCOPED_TRACE(d.what);
        SetDefaultBindings();
        ResetPanelFocus();
        EngineSettings[SettingMusicVolume] = 70;
        EngineSettings[SettingPaceMarker] = 0;
        PlayState = 1;
        HeadlessSetClock(5000);
        FrameStartTime = 5000;
        StartRun();

        PressScript panel;
        panel.Add(1, d.open);
        panel.Add(d.reveal, d.down);
        panel.Add(FocusMusic - FocusFullScreen, d.down);   // down the graphics column, the players, the audio
        panel.Add(2, d.left);                              // 70 to 50
        panel.Add(1, d.down);                              // the pace marker's line
        panel.Add(1, d.right);                             // switched off
        panel.Add(FocusPaceMarker - FocusPlayer1, d.up);   // back up to player 1's row
        panel.Add(1, d.right);                             // its second cell: up, the jump
        panel.Add(1, d.accept);
        panel.Add(1, d.newJump);
        panel.Add(1, d.close);
        panel.Add(1, d.choose);                            // the pause menu again: Continue

        bool pausedWithPanel = false;
        TestSetInputScript([&](int ms) {
            if (PlayState == 2 && panel.start < 0) panel.start = ms + 200;
            if (PlayState == 2 && SettingsOpen == 1) pausedWithPanel = true;
            d.pause(panel.start < 0);   // held until the menu opens
            if (panel.start >= 0) panel.Play(ms);
        });
        int result = 0;
        for (int frame = 0; frame < 30 && result == 0 && panel.start < 0; frame++) result = PlayRunFrame();
        TestSetInputScript(nullptr);
        TestReleaseAll();
        EXPECT_EQ(result, 0) << "the menu continues the run";
        EXPECT_TRUE(pausedWithPanel);
        EXPECT_EQ(PlayState, 1);
        EXPECT_EQ(SettingsOpen, 0);
        EXPECT_EQ(EngineSettings[SettingMusicVolume], 50);
        EXPECT_EQ(EngineSettings[SettingPaceMarker], 1);
        EXPECT_EQ(ControlBindings[SlotUp], d.jumpCode);
        const std::string setup = SetupText();
        EXPECT_NE(setup.find("Music = 50\r\n"), std::string::npos) << setup;
        EXPECT_NE(setup.find("Pace Marker = Off\r\n"), std::string::npos) << setup;
        EXPECT_NE(setup.find("Key=0," + std::to_string(d.jumpCode) + "\r\n"), std::string::npos) << setup;
    }
}

// The name entry: typing on the keyboard closes the pad's grid; the pad's first press only opens it,
// and held, the d-pad repeats.
TEST_F(PadMenus, GridOpensOnAPadPressAndClosesOnTyping)
{
    int pad = Attach("Grid Pad", true, 92);
    PlayerName = "";
    NameEntryState state;
    auto frame = [&] {   // a frame's time passes, so the pad's events are read again
        HeadlessAdvanceClock(17);
        NameEntryFrame(state);
    };
    frame();
    EXPECT_FALSE(state.gridShown);

    TestVirtualPadButton(pad, RawA, true);
    frame();
    EXPECT_TRUE(state.gridShown);
    EXPECT_EQ(PlayerName, "") << "the first press only opens the grid";
    TestVirtualPadButton(pad, RawA, false);
    frame();

    // Right held: one step, then a step every few frames once the delay is over.
    TestVirtualPadButton(pad, RawRight, true);
    for (int i = 0; i < MenuRepeatDelayFrames + 2 * MenuRepeatFrames; i++) frame();
    TestVirtualPadButton(pad, RawRight, false);
    frame();
    EXPECT_EQ(std::string(NameGridKeys[state.gridKey].label), "D");
    TestVirtualPadButton(pad, RawA, true);
    frame();
    TestVirtualPadButton(pad, RawA, false);
    frame();
    EXPECT_EQ(PlayerName, "D");

    TestTypeChar('e');
    frame();
    EXPECT_FALSE(state.gridShown) << "typing closes the grid";
    EXPECT_EQ(PlayerName, "De");
}

// The title names the keys until the pad is used, then the pad's buttons, and the keys again after a
// key is pressed.
TEST_F(PadMenus, TitlePromptsFollowTheDeviceInUse)
{
    int pad = Attach("Prompt Pad", true, 93);
    auto press = [](const std::function<void(bool)>& input) {
        for (bool down : {true, false}) {
            input(down);
            HeadlessAdvanceClock(17);
            NoteInputDevice();
        }
    };
    struct Case {
        const char* what;
        std::function<void(bool)> input;
        int jump;   // player 1's jump binding
        std::string prompt, controls;
    };
    const Case cases[] = {
        {"keyboard", Key(KeyUp), 38, "Press Start (Z / {Start}) To Begin", "Walk: Left / Right    Jump: Up    Pause: Escape"},
        {"pad", Button(pad, RawA), 38, "Press Start ({Start}) To Begin", "Walk: {D-Pad}    Jump: {A}    Pause: {Start}"},
        {"pad, jump rebound", Button(pad, RawDown), 250 + 50 + JoyInputButton0 + PadX, "Press Start ({Start}) To Begin",
         "Walk: {D-Pad}    Jump: {X}    Pause: {Start}"},
        {"keyboard again", Key(KeyW), 38, "Press Start (Z / {Start}) To Begin", "Walk: Left / Right    Jump: Up    Pause: Escape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControlBindings[SlotUp] = c.jump;
        press(c.input);
        EXPECT_EQ(StartPromptText(), c.prompt);
        EXPECT_EQ(RunControlsText(), c.controls);
    }
}

// The daily chart's days step with the triggers, LT to the older day and RT back to today, and
// neither starts a run.
TEST_F(PadMenus, TriggersStepTheDailyChartsDays)
{
    int pad = Attach("Trigger Pad", true, 95);
    for (int axis : {RawLeftTrigger, RawRightTrigger}) TestVirtualPadAxis(pad, axis, -32768);   // at rest
    UseScoreChart(DailyScoreChart);
    ScoreList.clear();
    Scores record;
    record.Level = 20000101;
    record.Timestamp = 1000;
    ScoreList.push_back(record);
    Title.dailyChartDate = 0;
    HeadlessSetClock(100);
    FrameStartTime = 100;
    for (int frame = 0; frame < 40; frame++) TitleScreenFrame(Title);
    auto pull = [pad](int axis) {
        TestVirtualPadAxis(pad, axis, 32767);
        TitleScreenFrame(Title);
        TestVirtualPadAxis(pad, axis, -32768);
        TitleScreenFrame(Title);
        return Title.dailyChartDate;
    };
    EXPECT_EQ(pull(RawLeftTrigger), 20000101);
    EXPECT_EQ(pull(RawRightTrigger), DailyDateNumber(TodayDailyDate()));
    EXPECT_EQ(ScoreList.size(), 1u);   // no run was played
    UseScoreChart(MainScoreChart);
}

// Every prompt that names a control draws the pad's buttons as glyphs once the pad was used, and the
// keys' names (no glyph) once a key was pressed again. The glyph sheet's frames are told apart by colour.
TEST_F(PadMenus, PromptsDrawThePadsGlyphsAfterThePadWasUsed)
{
    int pad = Attach("Glyph Pad", true, 94);
    OpenGameDisplay(1280, 960);
    DisplayWidth = 1280;
    DisplayHeight = 960;
    UseColouredGlyphs();
    auto use = [](const std::function<void(bool)>& input) {
        for (bool down : {true, false}) {
            input(down);
            HeadlessAdvanceClock(17);
            NoteInputDevice();
        }
    };
    HeadlessSetClock(100);
    FrameStartTime = 100;
    for (int frame = 0; frame < 40; frame++) TitleScreenFrame(Title);   // the title slides in

    NameEntryState grid, plain;
    grid.gridShown = true;
    PauseMenuState pause;
    struct Screen {
        const char* name;
        std::function<void()> drawFrame;
        std::vector<int> padGlyphs;   // drawn with the pad as the last device
        std::string keyText;          // a text drawn with the keyboard as the last device
    };
    const Screen screens[] = {
        {"title", [] { TitleScreenFrame(Title); }, {GlyphBack, GlyphStart, GlyphDPad, GlyphA}, "Hit [Tab] for settings"},
        {"name entry's grid", [&] { NameEntryFrame(grid); }, {GlyphA, GlyphB, GlyphStart}, ""},   // typing hides it
        {"name entry", [&] { NameEntryFrame(plain); }, {GlyphStart}, "Press Return to confirm"},
        {"pause menu", [&] { PauseMenuFrame(pause); }, {GlyphDPadUp, GlyphDPadDown, GlyphA, GlyphBack},
         "Up / Down: choose   Return: confirm   Tab: settings"},
        {"settings panel",
         [] {
             BeginFrame(1);
             PanelFocus.shown = true;
             SettingsPanelOffset = PanelOpenOffset;
             DrawPanelHint();
             SettingsPanelOffset = PanelClosedOffset;
             PanelFocus.shown = false;
         },
         {GlyphDPadUp, GlyphDPadDown, GlyphDPadLeft, GlyphDPadRight, GlyphA, GlyphB},
         "Arrows: move and change   Return: choose   Escape: close"},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        use(Button(pad, RawDown));
        ASSERT_EQ(LastInputDevice, DevicePad);
        screen.drawFrame();
        for (int glyph : screen.padGlyphs)
            EXPECT_GT(FindColour(GlyphColour(glyph)).count, 0) << PadGlyphName(glyph);

        use(Key(KeyW));
        ASSERT_EQ(LastInputDevice, DeviceKeyboard);
        if (screen.keyText.empty())
            continue;
        GfxRecordTextBoxes(true);
        screen.drawFrame();
        GfxRecordTextBoxes(false);
        const std::vector<TextBox>& drawn = GfxRecordedTextBoxes();
        EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const TextBox& t) { return t.text == screen.keyText; }));
        for (int glyph : screen.padGlyphs) {
            if (glyph != GlyphStart || screen.name != std::string("title")) {   // the title names the pad's Start beside the key
                EXPECT_EQ(FindColour(GlyphColour(glyph)).count, 0) << PadGlyphName(glyph);
            }
        }
    }
}

// Finding the device in use asks about every key and every pad control: the input is read once for
// all of them, not once per control.
TEST_F(PadMenus, LookingForTheDeviceInUseReadsTheInputOnce)
{
    Attach("Pump Pad", true, 95);
    int pumps = 0;
    TestSetInputScript([&](int) { pumps++; });
    NoteInputDevice();
    TestSetInputScript(nullptr);
    EXPECT_EQ(pumps, 1);
}

}  // namespace
