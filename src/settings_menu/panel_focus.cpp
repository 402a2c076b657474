// panel_focus.cpp -- the settings panel without a mouse: a focus moved over its rows by keys or a pad
#include "settings_menu/panel_focus.h"

#include <algorithm>
#include <string>

#include "frame/display_state.h"
#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "input/controls.h"
#include "input/input_names.h"
#include "platform/input.h"
#include "platform/render.h"
#include "settings_menu/panel_widgets.h"
#include "settings_menu/settings_pages.h"

PanelFocusState PanelFocus;

namespace {

// A player's cells from left to right, as the controls page lays them out.
constexpr int CellSlotOrder[CellsPerPlayer] = {SlotLeft,    SlotUp,      SlotDown,    SlotRight,
                                               SlotAction3, SlotAction4, SlotAction1, SlotAction2};
struct SlotLabel {
    int slot;
    const char* label;
};
constexpr SlotLabel SlotLabels[] = {
    {SlotUp, "Up (jump)"},  {SlotLeft, "Left"},         {SlotRight, "Right"},        {SlotDown, "Down"},
    {SlotAction1, "Start"}, {SlotAction2, "Action 2"},  {SlotAction3, "Action 3"},   {SlotAction4, "Action 4"},
};

constexpr float FocusLine = 2;
constexpr float HintLeft = 250, HintTop = 272, HintHeight = 22, HintRightMargin = 290;

bool ItemThere(int item)
{
    if (item >= FocusPlayer1 && item < FocusPlayer1 + 4)
        return PointerMode == 0 && item - FocusPlayer1 < ControlsPagePlayers;
    if (item >= FocusJoystick1)
        return item - FocusJoystick1 < JoystickCount;
    return true;
}

void MoveFocus(int direction)
{
    int item = PanelFocus.item;
    for (int tries = 0; tries < FocusItemCount; tries++) {
        item = (item + direction + FocusItemCount) % FocusItemCount;
        if (ItemThere(item))
            break;
    }
    PanelFocus.item = item;
}

bool OnPlayerRow()
{
    return PanelFocus.item >= FocusPlayer1 && PanelFocus.item < FocusPlayer1 + 4;
}

// The pad's Back button as a joystick code of a pad in the standard layout.
bool IsPadBack(int code)
{
    const int j = code / 50 - 5;
    return code >= 300 && j >= 1 && j < JoystickTableSize && JoystickTable[j].Standard == 1 &&
           code % 50 == JoyInputButton0 + PadBack;
}

// Waiting for the new input of a cell: first everything must be let go (the press that began it),
// then the first input held is bound. Escape or the pad's Back cancels, Backspace clears the cell.
void Rebind()
{
    const int code = CaptureInput();
    if (!PanelFocus.rebindArmed) {
        PanelFocus.rebindArmed = code == 0;
        return;
    }
    if (code == 0 || (code > 0 && code < KeyBackspace) || code == KeyTab)
        return;
    if (code == KeyBackspace)
        ControlBindings[PanelFocus.rebindEntry] = 0;
    else if (code != KeyEscape && !IsPadBack(code))
        ControlBindings[PanelFocus.rebindEntry] = code;
    PanelFocus.rebindEntry = -1;
    LatchMenuPresses(PanelFocus.presses, true);   // the input just bound does not act in the panel
}

void ClosePanel()
{
    SettingsOpen = 0;
    CallHook(FrameHooks.SaveSetup);
}

// The arrow keys belong to the resolution row while the mouse user points at it.
bool ArrowsForResolutionRow()
{
    return !PanelFocus.shown &&
           MouseOver(20, ResolutionRowY + SettingsPanelOffset, 200, SizeTextY + PanelTextHeight - ResolutionRowY);
}

void Navigate()
{
    const bool* pressed = PanelFocus.presses.pressed;
    if (pressed[MenuCancel] || pressed[MenuSelect]) {
        ClosePanel();
        return;
    }
    bool any = false;
    bool dir[4] = {};
    for (int b = MenuUp; b <= MenuRight; b++) {
        dir[b] = pressed[b] && (!ArrowsForResolutionRow() || MenuButtonDown(static_cast<MenuButton>(b), false));
        any = any || dir[b];
    }
    any = any || pressed[MenuAccept];
    if (!any)
        return;
    if (!PanelFocus.shown) {   // the first press shows where the focus is
        PanelFocus.shown = true;
        if (!ItemThere(PanelFocus.item))
            PanelFocus.item = FocusFullScreen;
        return;
    }
    if (dir[MenuUp]) MoveFocus(-1);
    if (dir[MenuDown]) MoveFocus(1);
    const int step = (dir[MenuRight] ? 1 : 0) - (dir[MenuLeft] ? 1 : 0);
    if (OnPlayerRow()) {
        PanelFocus.cell = std::clamp(PanelFocus.cell + step, 0, CellsPerPlayer - 1);
        if (pressed[MenuAccept]) {
            PanelFocus.rebindEntry = FocusedCellEntry();
            PanelFocus.rebindArmed = false;
        }
        return;
    }
    PanelFocus.step = step;
    PanelFocus.press = pressed[MenuAccept];
}

std::string SlotLabel(int entry)
{
    for (const auto& [slot, label] : SlotLabels)
        if (slot == entry % 20)
            return "Player " + std::to_string(entry / 20 + 1) + " " + label;
    return "";
}

}  // namespace

void ResetPanelFocus()
{
    PanelFocus = PanelFocusState{};
}

void ReadPanelFocus()
{
    PanelFocus.step = 0;
    PanelFocus.press = false;
    // The mouse used: the focus hides until a key or a pad moves it again.
    if (MouseX != PanelFocus.mouseX || MouseY != PanelFocus.mouseY || MouseClicked1 != 0 || MouseClicked2 != 0)
        PanelFocus.shown = false;
    PanelFocus.mouseX = MouseX;
    PanelFocus.mouseY = MouseY;

    if (SettingsOpen == 0) {   // closed or closing: what is held now acts only once released
        PanelFocus.rebindEntry = -1;
        PanelFocus.wasOpen = false;
        LatchMenuPresses(PanelFocus.presses, true);
        return;
    }
    if (!PanelFocus.wasOpen) {   // opened by a pad, the focus shows at once; the opening press waits
        PanelFocus.wasOpen = true;
        PanelFocus.shown = LastInputDevice == DevicePad;
        LatchMenuPresses(PanelFocus.presses, true);
        return;
    }
    if (PanelFocus.rebindEntry >= 0) {
        PanelFocus.shown = true;
        Rebind();
        return;
    }
    ReadMenuPresses(PanelFocus.presses, true);
    Navigate();
}

int FocusedCellEntry()
{
    if (!PanelFocus.shown || !OnPlayerRow())
        return -1;
    return (PanelFocus.item - FocusPlayer1) * 20 + CellSlotOrder[PanelFocus.cell];
}

bool FocusOn(int item)
{
    return PanelFocus.shown && PanelFocus.item == item;
}

int FocusChange(int item)
{
    if (!FocusOn(item))
        return 0;
    return PanelFocus.step != 0 ? PanelFocus.step : PanelFocus.press ? 1 : 0;
}

bool FocusPressed(int item)
{
    return FocusOn(item) && PanelFocus.press;
}

// Drawn in the middle of an area, it leaves the colour, alpha, blending and scale as it found them.
void DrawFocusBox(float x, float y, float w, float h)
{
    int r, g, b;
    GfxGetColor(r, g, b);
    const float alpha = GfxGetAlpha();
    const int blend = GfxGetBlend();
    float sx, sy;
    GfxGetScale(sx, sy);
    SetBlendCode(1);
    SetDrawScale(1);
    SetDrawColour(255, 255, 80, 1);
    GfxDrawRect(x, y, w, FocusLine);
    GfxDrawRect(x, y + h - FocusLine, w, FocusLine);
    GfxDrawRect(x, y, FocusLine, h);
    GfxDrawRect(x + w - FocusLine, y, FocusLine, h);
    GfxSetBlend(blend);
    GfxSetScale(sx, sy);
    SetDrawColour(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), alpha);
}

void DrawPanelHint()
{
    if (!PanelFocus.shown)
        return;
    const bool pad = LastInputDevice == DevicePad;
    std::string hint;
    if (PanelFocus.rebindEntry >= 0)
        hint = "Press the new control for " + SlotLabel(PanelFocus.rebindEntry) +
               (pad ? "   " + PadGlyphMark(GlyphBack) + " cancel" : "   Escape: cancel   Backspace: clear");
    else if (pad)
        hint = PadGlyphMark(GlyphDPadUp) + PadGlyphMark(GlyphDPadDown) + " move   " + PadGlyphMark(GlyphDPadLeft) +
               PadGlyphMark(GlyphDPadRight) + " change   " + PadGlyphMark(GlyphA) + " choose   " +
               PadGlyphMark(GlyphB) + " close";
    else
        hint = "Arrows: move and change   Return: choose   Escape: close";
    SetDrawScale(1);
    SetDrawColour(255, 255, 80, 1);
    const float width = static_cast<float>(VirtualWidth) - HintRightMargin - HintLeft;
    DrawPanelPrompt(hint, HintLeft, HintTop + static_cast<float>(SettingsPanelOffset), width, HintHeight, 0, 1);
}
