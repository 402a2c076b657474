// name_entry.cpp -- entering the player's name after a run
#include "scores/name_entry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include "frame/asset_handles.h"
#include "frame/display_state.h"
#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "frame/text_fit.h"
#include "frame/tunnel.h"
#include "input/controls.h"
#include "input/input_names.h"
#include "input/menu_input.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/system.h"
#include "scores/score_file.h"

namespace {

constexpr float GridCellWidth = 60, GridCellHeight = 46, GridGap = 6;
constexpr float GridTop = 70;            // below the middle of the screen, under the name
constexpr float PromptGap = 20;          // between the grid and the prompt under it
constexpr int SideMargin = 20;

// The press that ended the run (or confirmed the name) must not act again.
void WaitForRelease()
{
    while (InKeyDown(KeyEscape) || InKeyDown(KeyReturn) || InMouseDown(1) || PadMenuButtonsDown()) {
        SysSleep(5);
        LeaveIfQuitRequested();
    }
}

// "|" separates the fields of the score file, so it never enters a name.
void AddTypedChar(int ch)
{
    if (ch > 31 && ch < 256 && ch != '|')
        PlayerName += static_cast<char>(ch);
}

// A text (or a prompt, with its pad glyphs) in the colour given, in the dark rim that keeps it readable
// on any ring colour.
void DrawOutlinedInBox(const std::string& text, float x, float y, float w, float h, int alignX, int alignY, int r,
                       int g, int b, bool prompt = false)
{
    SetDrawColour(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), 1);
    DrawOutlined([&](int dx, int dy) {
        const float left = x + static_cast<float>(dx), top = y + static_cast<float>(dy);
        if (prompt)
            DrawPromptInBox(text, left, top, w, h, alignX, alignY);
        else
            DrawTextInBox(text, left, top, w, h, alignX, alignY);
    });
}

// Only spaces read as no name at all in the chart.
bool IsBlank(const std::string& name)
{
    return name.find_first_not_of(' ') == std::string::npos;
}

float GridLeft()
{
    const float width = NameGridColumns * GridCellWidth + (NameGridColumns - 1) * GridGap;
    return static_cast<float>(VirtualWidth) / 2 - width / 2;
}

// The key of a row that covers a column.
int GridKeyAt(int row, int column)
{
    for (int i = 0; i < NameGridKeyCount; i++) {
        const NameGridKey& key = NameGridKeys[i];
        if (key.row == row && column >= key.column && column < key.column + key.span)
            return i;
    }
    return 0;
}

// The d-pad or the stick moves the highlight, wrapping at the grid's edges; up and down keep the
// column it came from, so passing the wide keys leads back to the same letter.
void MoveInGrid(NameEntryState& state, int dx, int dy)
{
    const NameGridKey& key = NameGridKeys[state.gridKey];
    if (dy != 0) {
        const int row = (key.row + dy + NameGridRows) % NameGridRows;
        state.gridKey = GridKeyAt(row, state.gridColumn);
        return;
    }
    int column = key.column;
    do {
        column = (column + dx + NameGridColumns) % NameGridColumns;
    } while (GridKeyAt(key.row, column) == state.gridKey);
    state.gridKey = GridKeyAt(key.row, column);
    state.gridColumn = NameGridKeys[state.gridKey].column;
}

void DeleteLastChar()
{
    if (!PlayerName.empty())
        PlayerName.pop_back();
}

// The pad's presses: the first one opens the grid; then A types the highlighted key, B deletes and
// Start confirms (Start confirms with the grid closed too). True once confirmed.
bool ReadPad(NameEntryState& state)
{
    ReadMenuPresses(state.pad, false);
    const bool* pressed = state.pad.pressed;
    if (pressed[MenuStart])
        return true;
    if (!state.pad.padPressed)
        return false;
    if (!state.gridShown) {
        state.gridShown = true;
        return false;
    }
    if (pressed[MenuUp]) MoveInGrid(state, 0, -1);
    if (pressed[MenuDown]) MoveInGrid(state, 0, 1);
    if (pressed[MenuLeft]) MoveInGrid(state, -1, 0);
    if (pressed[MenuRight]) MoveInGrid(state, 1, 0);
    if (pressed[MenuCancel]) DeleteLastChar();
    if (pressed[MenuAccept]) {
        const int ch = NameGridKeys[state.gridKey].ch;
        if (ch == NameGridDone)
            return true;
        if (ch == NameGridDelete)
            DeleteLastChar();
        else
            AddTypedChar(ch);
    }
    return false;
}

// What confirms, on the device in use: the pad's Start, or Return.
std::string NameEntryPrompt(const NameEntryState& state)
{
    if (state.gridShown)
        return PadGlyphMark(GlyphA) + " add   " + PadGlyphMark(GlyphB) + " delete   " + PadGlyphMark(GlyphStart) + " confirm";
    if (LastInputDevice == DevicePad)
        return "Press " + PadGlyphMark(GlyphStart) + " to confirm";
    return "Press Return to confirm";
}

void DrawGrid(const NameEntryState& state, float top)
{
    GfxSetFont(FontTable[7]);
    const float left = GridLeft();
    for (int i = 0; i < NameGridKeyCount; i++) {
        const NameGridKey& key = NameGridKeys[i];
        const float x = left + key.column * (GridCellWidth + GridGap);
        const float y = top + key.row * (GridCellHeight + GridGap);
        const float w = key.span * GridCellWidth + (key.span - 1) * GridGap;
        const bool lit = i == state.gridKey;
        SetDrawColour(lit ? 255 : 0, lit ? 255 : 0, 0, lit ? 0.9f : 0.6f);
        GfxDrawRect(x, y, w, GridCellHeight);
        SetDrawColour(lit ? 0 : 255, lit ? 0 : 255, lit ? 0 : 255, 1);
        DrawTextInBox(key.label, x + 4, y + 4, w - 8, GridCellHeight - 8, 1, 1);
    }
}

}  // namespace

int64_t NameEntryScore = 0;
std::string NameBeforeEmptied = DefaultPlayerName;

std::string NameForRecord()
{
    return IsBlank(PlayerName) ? NameBeforeEmptied : PlayerName;
}

// Four rows of letters, digits and marks, then a space, deleting and confirming.
const NameGridKey NameGridKeys[] = {
    {"A", 'A', 0, 0, 1}, {"B", 'B', 0, 1, 1}, {"C", 'C', 0, 2, 1}, {"D", 'D', 0, 3, 1}, {"E", 'E', 0, 4, 1}, {"F", 'F', 0, 5, 1},
    {"G", 'G', 0, 6, 1}, {"H", 'H', 0, 7, 1}, {"I", 'I', 0, 8, 1}, {"J", 'J', 0, 9, 1}, {"K", 'K', 0, 10, 1},
    {"L", 'L', 1, 0, 1}, {"M", 'M', 1, 1, 1}, {"N", 'N', 1, 2, 1}, {"O", 'O', 1, 3, 1}, {"P", 'P', 1, 4, 1}, {"Q", 'Q', 1, 5, 1},
    {"R", 'R', 1, 6, 1}, {"S", 'S', 1, 7, 1}, {"T", 'T', 1, 8, 1}, {"U", 'U', 1, 9, 1}, {"V", 'V', 1, 10, 1},
    {"W", 'W', 2, 0, 1}, {"X", 'X', 2, 1, 1}, {"Y", 'Y', 2, 2, 1}, {"Z", 'Z', 2, 3, 1}, {"0", '0', 2, 4, 1}, {"1", '1', 2, 5, 1},
    {"2", '2', 2, 6, 1}, {"3", '3', 2, 7, 1}, {"4", '4', 2, 8, 1}, {"5", '5', 2, 9, 1}, {"6", '6', 2, 10, 1},
    {"7", '7', 3, 0, 1}, {"8", '8', 3, 1, 1}, {"9", '9', 3, 2, 1}, {".", '.', 3, 3, 1}, {",", ',', 3, 4, 1}, {"-", '-', 3, 5, 1},
    {"!", '!', 3, 6, 1}, {"?", '?', 3, 7, 1}, {"'", '\'', 3, 8, 1}, {"&", '&', 3, 9, 1}, {"+", '+', 3, 10, 1},
    {"Space", ' ', 4, 0, 4}, {"Delete", NameGridDelete, 4, 4, 4}, {"Done", NameGridDone, 4, 8, 3},
};
const int NameGridKeyCount = static_cast<int>(std::size(NameGridKeys));

bool NameEntryFrame(NameEntryState& state)
{
    const int W = VirtualWidth, H = VirtualHeight;
    BeginFrame(1);
    ResetDrawState();
    DrawTunnel(state.tunnel, W, H);
    ResetDrawState();
    NoteInputDevice();

    // The settings panel over the entry has the keys and the pad: nothing typed or pressed meanwhile
    // reaches the name, and what is held as it closes acts only once released.
    const bool panelOut = SettingsOpen == 1;
    bool confirmed = false;
    if (panelOut) {
        while (InGetChar() != 0) {
        }
        InKeyHit(KeyReturn);
        InKeyHit(KeyBackspace);
        LatchMenuPresses(state.pad, false);
    } else {
        // One typed character per frame; the rest wait in the queue. Typing closes the pad's grid.
        const size_t lengthBefore = PlayerName.size();
        const int typed = InGetChar();
        AddTypedChar(typed);
        const bool backspace = InKeyHit(KeyBackspace) > 0;
        if (backspace)
            DeleteLastChar();
        if (typed > 31 || backspace)
            state.gridShown = false;
        confirmed = ReadPad(state);
        // The name as it stands after typing is the one an erasing down to nothing takes back to.
        if (PlayerName.size() > lengthBefore && !IsBlank(PlayerName))
            NameBeforeEmptied = PlayerName;
    }

    const float width = static_cast<float>(W - 2 * SideMargin), left = static_cast<float>(SideMargin);
    const float middle = static_cast<float>(H / 2);
    GfxSetFont(FontTable[7]);
    DrawOutlinedInBox("Score: " + std::to_string(NameEntryScore), left, middle - 210, width, 44, 1, 1, 255, 255, 255);
    GfxSetFont(FontTable[6]);
    DrawOutlinedInBox("Enter Your Name", left, middle - 140, width, 80, 1, 1, 0, 255, 0);

    // The name without the cursor is what is centred; a name too long for the window shrinks.
    GfxSetFont(FontTable[5]);
    const char* cursor = Clock() % 600 < 300 ? "_" : " ";
    const std::string shown = PlayerName + cursor;
    constexpr float NameHeight = 110;
    const float scale = TextScaleInBox(PlayerName + "_", width, NameHeight);
    const float nameLeft = static_cast<float>(W) / 2 - static_cast<float>(GfxTextWidth(PlayerName)) * scale / 2;
    const float nameWidth = std::max(1.0f, static_cast<float>(W - SideMargin) - nameLeft);
    DrawOutlinedInBox(shown, nameLeft, middle - NameHeight / 2, nameWidth, NameHeight, 0, 1, 0, 255, 0);

    float promptTop = middle + 90;
    if (state.gridShown) {
        DrawGrid(state, middle + GridTop);
        promptTop = middle + GridTop + NameGridRows * (GridCellHeight + GridGap) + PromptGap;
    }
    GfxSetFont(FontTable[7]);
    DrawOutlinedInBox(NameEntryPrompt(state), left, promptTop, width, 44, 1, 1, 255, 255, 255, true);

    if (!panelOut)
        confirmed = confirmed || InKeyHit(KeyReturn) > 0 || InMouseDown(1) || InKeyDown(KeyEscape);
    // Characters typed before the confirmation still wait in the queue on a slow frame: none is lost.
    // A name emptied and confirmed would be a blank row of the chart: the name shown before stays.
    if (confirmed) {
        while (int ch = InGetChar()) AddTypedChar(ch);
        PlayerName = NameForRecord();
    }
    return confirmed;
}

void EnterName()
{
    NameBeforeEmptied = IsBlank(PlayerName) ? DefaultPlayerName : PlayerName;
    InFlushKeys();
    WaitForRelease();
    NameEntryState state;
    // After a run played with a pad the grid is out at once.
    NoteInputDevice();
    state.gridShown = LastInputDevice == DevicePad;
    LatchMenuPresses(state.pad, false);
    bool confirmed = false;
    while (!confirmed) {
        confirmed = NameEntryFrame(state);
        FinishFrame(1);
    }
    SysSeedRandom(Clock());
    WaitForRelease();
    NameBeforeEmptied = DefaultPlayerName;   // the confirmed name is not blank; the next entry starts afresh
}
