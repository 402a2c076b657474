// panel_focus.h -- the settings panel without a mouse: a focus moved over its rows by keys or a pad
#pragma once
#include "input/menu_input.h"

// The panel's rows and buttons in the order Up and Down walk them; players and pads that are not
// there are skipped.
constexpr int FocusFullScreen = 0, FocusResolution = 1, FocusFrameSkip = 2, FocusEngine = 3, FocusGameSpeed = 4;
constexpr int FocusApply = 5;
constexpr int FocusPlayer1 = 6;        // to FocusPlayer1 + 3: a player's row of binding cells
constexpr int FocusAudioDriver = 10, FocusMaster = 11, FocusSounds = 12, FocusMusic = 13;
constexpr int FocusPaceMarker = 14;
constexpr int FocusJoystick1 = 15;     // to FocusJoystick1 + 3: a pad's line
constexpr int FocusItemCount = 19;

constexpr int CellsPerPlayer = 8;
constexpr int VolumeStep = 10;         // Left or Right on a slider

// ---- Panel focus state -------------------------------------------------------------
struct PanelFocusState {
    bool shown = false;        // a key or a pad moved it since the mouse was last used
    int item = FocusFullScreen;
    int cell = 0;              // on a player's row: the cell, 0..7 from left to right
    int step = 0;              // this frame: -1 Left, +1 Right on the focused item
    bool press = false;        // this frame: A, Return or Space on the focused item
    int rebindEntry = -1;      // the ControlBindings entry waiting for a new input, -1 for none
    bool rebindArmed = false;  // everything was let go since the rebinding began
    int mouseX = 0, mouseY = 0;  // where the pointer was last frame: moving it hides the focus
    bool wasOpen = false;      // the panel was wanted open last frame
    MenuPresses presses;
};
extern PanelFocusState PanelFocus;

void ResetPanelFocus();
// Once per frame from SettingsMenu, before the areas draw: reads the keys and pads, moves the focus,
// closes the panel on Escape, B or Back, and finishes a rebinding.
void ReadPanelFocus();

int FocusedCellEntry();            // the ControlBindings entry of the focused cell, -1 when none is focused
bool FocusOn(int item);            // the focus is shown on the item
int FocusChange(int item);         // this frame's change of a focused option: Left -1, Right or A +1
bool FocusPressed(int item);       // A, Return or Space on the focused item this frame
void DrawFocusBox(float x, float y, float w, float h);   // the focus's frame, screen coordinates
void DrawPanelHint();              // the keys or buttons that work now, along the panel's foot
