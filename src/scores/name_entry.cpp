// name_entry.cpp -- entering the player's name after a run
#include "scores/name_entry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "frame/asset_handles.h"
#include "frame/display_state.h"
#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "frame/text_fit.h"
#include "frame/tunnel.h"
#include "input/controls.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/system.h"
#include "scores/score_file.h"

namespace {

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

// A text in the colour given, in the dark rim that keeps it readable on any ring colour.
void DrawOutlinedInBox(const std::string& text, float x, float y, float w, float h, int alignX, int alignY, int r,
                       int g, int b)
{
    SetDrawColour(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), 1);
    DrawOutlined([&](int dx, int dy) {
        DrawTextInBox(text, x + static_cast<float>(dx), y + static_cast<float>(dy), w, h, alignX, alignY);
    });
}

// Only spaces read as no name at all in the chart.
bool IsBlank(const std::string& name)
{
    return name.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

int64_t NameEntryScore = 0;
std::string NameBeforeEmptied = DefaultPlayerName;

std::string NameForRecord()
{
    return IsBlank(PlayerName) ? NameBeforeEmptied : PlayerName;
}

bool NameEntryFrame(NameEntryState& state)
{
    const int W = VirtualWidth, H = VirtualHeight;
    BeginFrame(1);
    ResetDrawState();
    DrawTunnel(state.tunnel, W, H);
    ResetDrawState();

    // One typed character per frame; the rest wait in the queue.
    const size_t lengthBefore = PlayerName.size();
    AddTypedChar(InGetChar());
    // The name as it stands after typing is the one an erasing down to nothing takes back to.
    if (PlayerName.size() > lengthBefore && !IsBlank(PlayerName))
        NameBeforeEmptied = PlayerName;
    if (InKeyHit(KeyBackspace) > 0 && !PlayerName.empty())
        PlayerName.pop_back();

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

    GfxSetFont(FontTable[7]);
    DrawOutlinedInBox("Press Return to confirm", left, middle + 90, width, 44, 1, 1, 255, 255, 255);

    // A pad's A, B or Start confirms too, so a run played with a pad alone ends with its last name.
    bool confirmed = InKeyHit(KeyReturn) > 0 || InMouseDown(1) || InKeyDown(KeyEscape) || PadMenuButtonsDown();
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
    bool confirmed = false;
    while (!confirmed) {
        confirmed = NameEntryFrame(state);
        FinishFrame(1);
    }
    SysSeedRandom(Clock());
    WaitForRelease();
    NameBeforeEmptied = DefaultPlayerName;   // the confirmed name is not blank; the next entry starts afresh
}
