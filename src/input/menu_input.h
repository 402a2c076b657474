// menu_input.h -- menus driven by keys or a pad: presses with auto-repeat, and the device used last
#pragma once

// What a menu reads. Keys: the arrows, Return and Space, Escape. Pads (any attached, enabled pad in the
// standard layout): the d-pad and the left stick, A, B, Start and Back.
enum MenuButton {
    MenuUp,
    MenuDown,
    MenuLeft,
    MenuRight,
    MenuAccept,   // Return, Space, the pad's A
    MenuCancel,   // Escape, the pad's B
    MenuStart,    // the pad's Start
    MenuSelect,   // the pad's Back
    MenuButtonCount
};

// A held direction repeats after this many frames, then every MenuRepeatFrames.
constexpr int MenuRepeatDelayFrames = 24;
constexpr int MenuRepeatFrames = 6;

// One menu's view of the buttons from frame to frame.
struct MenuPresses {
    bool held[MenuButtonCount] = {};      // held at the last read
    int heldFrames[MenuButtonCount] = {}; // frames held so far
    bool latched[MenuButtonCount] = {};   // held when latched: neither pressed nor repeating until released
    bool pressed[MenuButtonCount] = {};   // this frame: newly held, or a held direction repeating
    bool padPressed = false;              // this frame: something pressed on a pad
    bool keyPressed = false;              // this frame: something pressed on the keyboard
};

bool MenuButtonDown(MenuButton button, bool withKeys);    // held now, on a pad or (withKeys) a key
void ReadMenuPresses(MenuPresses& presses, bool withKeys);  // once per frame: fills pressed
void LatchMenuPresses(MenuPresses& presses, bool withKeys); // what is held now acts only once released

// ---- Input device state ------------------------------------------------------------
// The device the player used last, which the prompts name: a key (or a mouse button) pressed makes it
// the keyboard, a pad control the pad.
constexpr int DeviceKeyboard = 0, DevicePad = 1;
extern int LastInputDevice;

void NoteInputDevice();     // once per frame (more is harmless): follows what was newly pressed
void ResetInputDevice();    // the keyboard, nothing held
