// controls_page.cpp -- the middle area of the settings panel: four players' bindings, rebound by pointing
#include "settings_menu/settings_pages.h"

#include "frame/asset_handles.h"
#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "input/controls.h"
#include "input/input_names.h"
#include "platform/input.h"
#include "platform/render.h"
#include "settings_menu/panel_focus.h"
#include "settings_menu/panel_widgets.h"

int ControlsPagePlayers = 4;

namespace {

constexpr int CellSize = 48;
constexpr int FrameKey = 3, FrameHat = 8, FrameAxis = 9, FrameButton = 10;

struct CellPlace {
    int slot, dx, dy, r, g, b;
    int nameWidth;   // the room of the cell's name: the cross's cells touch, the diamond's overlap
};

// A cell's name keeps to this height, and a name at a cell's corner to this box, so that no two
// names meet.
constexpr float NameHeight = 28, CornerNameWidth = 46, CornerNameHeight = 20;
// A key's name keeps to the key cap inside its outline, its rim too, so that it can be read on a small
// screen: columns 1 to 14 and rows 2 to 11 of the 16 x 16 icon drawn three times.
constexpr int KeyFaceLeft = 3, KeyFaceTop = 6, KeyFaceWidth = 42, KeyFaceHeight = 30;

// A cross of directions on the left, a diamond of action buttons on the right.
constexpr CellPlace CellPlaces[] = {
    {SlotUp, 50, 0, 80, 255, 80, 46},         {SlotLeft, 0, 50, 80, 255, 80, 46},
    {SlotRight, 100, 50, 80, 255, 80, 46},    {SlotDown, 50, 50, 80, 255, 80, 46},
    {SlotAction4, 190, 0, 255, 255, 80, 60},  {SlotAction3, 155, 30, 80, 80, 255, 60},
    {SlotAction2, 225, 30, 255, 80, 80, 60},  {SlotAction1, 190, 60, 80, 255, 80, 60},
};

void DrawCellIcon(int frame, int x, int y, int lit)
{
    SetDrawScale(3);
    DrawGlowImage(IconsImageSharp, x, y, frame, IconsImage, 1.1f, static_cast<float>(lit));
    SetDrawScale(1);
}

// A cell's name centred on (cx, cy) in a box w x h, drawn smaller where it is wider or taller.
void DrawName(const std::string& name, int cx, int cy, float w, float h)
{
    DrawPanelText(name, cx - w / 2, cy - h / 2, w, h, 1, 1);
}

int NameWidthFor(int entry)
{
    for (const CellPlace& cell : CellPlaces) {
        if (cell.slot == entry % 20) {
            return cell.nameWidth;
        }
    }
    return CellSize - 2;
}

// Players 1 and 2 one above the other, 3 and 4 beside them.
void PlayerOrigin(int player, int& x, int& y)
{
    x = 250 + (player - 1) / 2 * 400;
    y = 10 + (player - 1) % 2 * 150;
}

}  // namespace

void ControlsArea()
{
    for (int player = 1; player <= ControlsPagePlayers && player <= 4; player++) {
        int x, y;
        PlayerOrigin(player, x, y);
        if (PointerMode == 0) {
            for (const CellPlace& cell : CellPlaces) {
                SetDrawColour(static_cast<float>(cell.r), static_cast<float>(cell.g), static_cast<float>(cell.b));
                BindingCell((player - 1) * 20 + cell.slot, x + cell.dx, y + cell.dy + SettingsPanelOffset);
            }
        }
    }
}

bool KeyNameBox(int entry, float& left, float& top, float& right, float& bottom)
{
    int x, y;
    PlayerOrigin(entry / 20 + 1, x, y);
    for (const CellPlace& cell : CellPlaces) {
        if (cell.slot != entry % 20)
            continue;
        left = static_cast<float>(x + cell.dx + KeyFaceLeft);
        top = static_cast<float>(y + cell.dy + SettingsPanelOffset + KeyFaceTop);
        right = left + KeyFaceWidth;
        bottom = top + KeyFaceHeight;
        return true;
    }
    return false;
}

void BindingCell(int entry, int x, int y)
{
    int before = ControlBindings[entry];
    int lit = 0;
    // The focus's cell is lit, and blinks while it waits for its new input; the pointer resting on a
    // cell binds nothing while the keys or a pad move the focus.
    const bool focused = FocusedCellEntry() == entry;
    const bool rebinding = PanelFocus.rebindEntry == entry;
    if (focused || rebinding) {
        lit = rebinding ? (Clock() % 400 < 200 ? 1 : 0) : 1;
        DrawFocusBox(static_cast<float>(x - 3), static_cast<float>(y - 3), CellSize + 6, CellSize + 6);
    }
    // Only a panel at rest and wanted open captures: not while it slides, and not in the frame it is
    // closed by Tab or Apply while a key is still held.
    if (!PanelFocus.shown && MouseOver(x, y, CellSize, CellSize) && SettingsPanelOffset >= 0 && SettingsOpen == 1) {
        lit = 1;
        int code = CaptureInput();
        // Tab closes the panel; pressed while pointing at a cell, it must not end up bound to it.
        if (code > KeyBackspace && code != KeyTab) {
            ControlBindings[entry] = code;
        } else if (code == KeyBackspace) {
            ControlBindings[entry] = 0;
        }
    }
    int now = ControlBindings[entry];
    if (InputDown(now) == 1) {
        lit = 1;
    }

    int centreX = x + CellSize / 2, centreY = y + CellSize / 2;
    const float nameWidth = static_cast<float>(NameWidthFor(entry));
    const int faceMiddle = y + KeyFaceTop + KeyFaceHeight / 2;
    if (before == 0) {
        DrawCellIcon(FrameKey, x, y, lit);
        DrawName("?!", centreX, faceMiddle, KeyFaceWidth, KeyFaceHeight);
    } else if (before >= 9 && before <= 254) {
        DrawCellIcon(FrameKey, x, y, lit);
        DrawName(InputCellName(now), centreX, faceMiddle, KeyFaceWidth, KeyFaceHeight);
    } else if (before >= 300) {
        int d = before % 50;
        if (d <= 11) {
            DrawCellIcon(FrameAxis, x, y, lit);
            DrawName(InputCellName(now), x, y, CornerNameWidth, CornerNameHeight);
        } else if (d >= 20 && d <= 29) {
            DrawCellIcon(FrameHat, x, y, lit);
            DrawName(InputCellName(now), x, y, CornerNameWidth, CornerNameHeight);
        } else if (d >= 30) {
            DrawCellIcon(FrameButton, x, y, lit);
            DrawName(InputCellName(now), centreX, centreY, nameWidth, NameHeight);
        }
    }
}
