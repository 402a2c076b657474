// menu_input.cpp -- menus driven by keys or a pad: presses with auto-repeat, and the device used last
#include "input/menu_input.h"

#include "input/controls.h"
#include "platform/input.h"

// ---- Input device state ------------------------------------------------------------
int LastInputDevice = DeviceKeyboard;

namespace {

bool KeysWereHeld = false;
bool PadWasHeld = false;

constexpr int NoKey = 0;

// Each menu button's key and pad inputs; a direction has the d-pad and the left stick.
struct MenuSource {
    int keys[2];
    int padInputs[2];
};
constexpr int NoPadInput = -1;
constexpr MenuSource MenuSources[MenuButtonCount] = {
    {{KeyUp, NoKey}, {JoyInputHatUp, JoyInputYNeg}},
    {{KeyDown, NoKey}, {JoyInputHatDown, JoyInputYPos}},
    {{KeyLeft, NoKey}, {JoyInputHatLeft, JoyInputXNeg}},
    {{KeyRight, NoKey}, {JoyInputHatRight, JoyInputXPos}},
    {{KeyReturn, KeySpace}, {JoyInputButton0 + PadA, NoPadInput}},
    {{KeyEscape, NoKey}, {JoyInputButton0 + PadB, NoPadInput}},
    {{NoKey, NoKey}, {JoyInputButton0 + PadStart, NoPadInput}},
    {{NoKey, NoKey}, {JoyInputButton0 + PadBack, NoPadInput}},
};

bool IsDirection(int button)
{
    return button <= MenuRight;
}

bool HeldOnPads(int button)
{
    for (int input : MenuSources[button].padInputs)
        if (input != NoPadInput && AnyPadInputDown(input)) return true;
    return false;
}

bool HeldOnKeys(int button)
{
    for (int key : MenuSources[button].keys)
        if (key != NoKey && InKeyDown(key)) return true;
    return false;
}

// Any key or mouse button held; the mouse's pointer alone does not count, so a nudged mouse leaves a
// pad player's prompts alone.
bool AnyKeyHeld()
{
    for (int key = KeyBackspace; key <= 254; key++)
        if (InKeyDown(key)) return true;
    return InMouseDown(1) || InMouseDown(2) || InMouseDown(3);
}

// Any control of a pad that counts: the axes, the d-pad and the buttons.
bool AnyPadControlHeld()
{
    for (int input = JoyInputYNeg; input <= 11; input++)
        if (AnyPadInputDown(input)) return true;
    for (int input : {JoyInputHatUp, JoyInputHatLeft, JoyInputHatRight, JoyInputHatDown})
        if (AnyPadInputDown(input)) return true;
    for (int input = JoyInputButton0; input < 50; input++)
        if (AnyPadInputDown(input)) return true;
    return false;
}

}  // namespace

bool MenuButtonDown(MenuButton button, bool withKeys)
{
    return HeldOnPads(button) || (withKeys && HeldOnKeys(button));
}

void ReadMenuPresses(MenuPresses& presses, bool withKeys)
{
    presses.padPressed = presses.keyPressed = false;
    for (int b = 0; b < MenuButtonCount; b++) {
        const bool pad = HeldOnPads(b), key = withKeys && HeldOnKeys(b);
        const bool held = pad || key;
        if (!held) presses.latched[b] = false;
        bool pressed = held && !presses.held[b] && !presses.latched[b];
        if (held && !presses.latched[b]) {
            presses.heldFrames[b]++;
            const int past = presses.heldFrames[b] - 1 - MenuRepeatDelayFrames;
            if (IsDirection(b) && past >= 0 && past % MenuRepeatFrames == 0)
                pressed = true;
        } else {
            presses.heldFrames[b] = 0;
        }
        presses.held[b] = held;
        presses.pressed[b] = pressed;
        if (pressed && pad) presses.padPressed = true;
        if (pressed && key && !pad) presses.keyPressed = true;
    }
}

void LatchMenuPresses(MenuPresses& presses, bool withKeys)
{
    for (int b = 0; b < MenuButtonCount; b++) {
        presses.held[b] = MenuButtonDown(static_cast<MenuButton>(b), withKeys);
        presses.latched[b] = presses.held[b];
        presses.heldFrames[b] = 0;
        presses.pressed[b] = false;
    }
    presses.padPressed = presses.keyPressed = false;
}

void NoteInputDevice()
{
    // Many controls are asked about: the input is read once, then held still while they are.
    InPump();
    InHoldPumps(true);
    const bool keys = AnyKeyHeld(), pad = AnyPadControlHeld();
    InHoldPumps(false);
    if (keys && !KeysWereHeld) LastInputDevice = DeviceKeyboard;
    if (pad && !PadWasHeld) LastInputDevice = DevicePad;
    KeysWereHeld = keys;
    PadWasHeld = pad;
}

void ResetInputDevice()
{
    LastInputDevice = DeviceKeyboard;
    KeysWereHeld = PadWasHeld = false;
}
