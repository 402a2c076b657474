// pause_menu.cpp -- the menu a run stops in: the turning snapshot of the game, Continue and Quit
#include "frame/pause_menu.h"

#include <cmath>

#include "frame/asset_handles.h"
#include "frame/display_state.h"
#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "frame/text_fit.h"
#include "input/controls.h"
#include "input/input_names.h"
#include "input/menu_input.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/system.h"
#include "util/game_identity.h"

namespace {

constexpr int MenuFont = 7;
constexpr int ItemSpacing = 60;
constexpr int HighlightIndent = 20;
constexpr int HintFont = 1;
constexpr float HintGap = 12, HintHeight = 30, HintPadding = 6;   // the hint's strip under the menu's box
constexpr int ScatterSeed = 37171650;   // the same swarm of title copies in every frame
constexpr int CopiesUnder = 140, CopiesOver = 40;
constexpr float DegreesToRadians = 3.14159265358979f / 180.0f;

bool AnyPlayerDown(int slot)
{
    for (int player = 1; player <= 4; player++)
        if (MenuControlDown(slot, player)) return true;
    return false;
}

// The arrow keys, the space bar and Return work whatever the bindings are; a pad's A jumps in play but
// confirms here.
bool UpHeld() { return AnyPlayerDown(SlotUp) || InKeyDown(KeyUp); }
bool DownHeld() { return AnyPlayerDown(SlotDown) || InKeyDown(KeyDown); }
// A pad's Start, which opens the menu, also confirms in it whatever the bindings are.
bool ChooseHeld()
{
    return AnyPlayerDown(SlotAction1) || AnyPlayerDown(SlotAction2) || InKeyDown(KeySpace) || InKeyDown(KeyReturn) ||
           PadPauseDown();
}

// The menu opens on Escape or a pad's Start; it waits for their release, and before it returns for
// the pad's A, B and Start too, so the choice does not jump or pause again in the run. Closing the
// window meanwhile leaves.
void WaitWhileEscapeHeld()
{
    while (InKeyDown(KeyEscape) || PadPauseDown()) {
        SysSleep(1);
        LeaveIfQuitRequested();
    }
}

void WaitWhileMenuInputHeld()
{
    while (InKeyDown(KeyEscape) || PadMenuButtonsDown()) {
        SysSleep(1);
        LeaveIfQuitRequested();
    }
}

// The snapshot holds display pixels; this makes it cover the drawing area at scale 1.
float SnapshotScaleX() { return VidWidth() > 0 ? float(VirtualWidth) / float(VidWidth()) : 1.0f; }
float SnapshotScaleY() { return VidHeight() > 0 ? float(VirtualHeight) / float(VidHeight()) : 1.0f; }

void SetSwellingScale(const PauseMenuState& state)
{
    float sx = 1.5f + 0.5f * std::sin(state.phase * DegreesToRadians);
    float sy = 1.5f + 0.5f * std::sin(1.3f * state.phase * DegreesToRadians);
    SetDrawScale(sx, sy);
}

// Faint copies of the title at fixed places, each turned a little further than the one before.
void ScatterTitles(const PauseMenuState& state, int first, int last)
{
    const int W = VirtualWidth, H = VirtualHeight;
    for (int i = first; i <= last; i++) {
        SetDrawRotation(state.angle + 2.0f * i);
        int b = SysRandInt(1, 5), g = SysRandInt(1, 5), r = SysRandInt(1, 5);
        SetDrawColour(50.0f * r, 50.0f * g, 50.0f * b, 0.4f);
        int y = SysRandInt(0, H);
        int x = SysRandInt(0, W);
        DrawTextAligned(x, y, GameTitleText, 1, 1);
    }
}

void DrawItem(PauseMenuState& state, int& y, int index, const char* text, int choice, bool choose, bool draw)
{
    y += ItemSpacing;
    int indent = 0;
    SetDrawColour(255, 255, 255, 1.0f);
    if (state.selection == index) {
        SetDrawColour(255, 255, 0);
        indent = HighlightIndent;
        if (choose && !state.latch) {
            state.latch = true;
            state.result = choice;
        }
    }
    if (draw) DrawTextAligned(int(indent + 10 + 0.1f * VirtualWidth), y, text, 0, 0);
}

// Under the menu, how to work it with the device in use.
void DrawHint()
{
    const bool pad = LastInputDevice == DevicePad;
    const std::string hint = pad ? PadGlyphMark(GlyphDPadUp) + PadGlyphMark(GlyphDPadDown) + " choose   " +
                                       PadGlyphMark(GlyphA) + " confirm   " + PadGlyphMark(GlyphBack) + " settings"
                                 : "Up / Down: choose   Return: confirm   Tab: settings";
    const float W = static_cast<float>(VirtualWidth), H = static_cast<float>(VirtualHeight);
    const float left = 0.1f * W, top = 0.625f * H + HintGap, width = 0.8f * W;
    ResetDrawState();
    SetBlendCode(1);
    GfxSetFont(FontTable[HintFont]);
    const float shown = PromptWidth(hint) * PromptScaleInBox(hint, width - 2 * HintPadding, HintHeight);
    SetDrawColour(0, 0, 0, 0.5f);
    GfxDrawRect(left, top, shown + 2 * HintPadding, HintHeight + 2 * HintPadding);
    SetDrawColour(255, 255, 255, 1.0f);
    DrawPromptInBox(hint, left + HintPadding, top + HintPadding, width - 2 * HintPadding, HintHeight, 0, 1);
}

// Puts the game's picture back into the back buffer, flat, so the frame that follows the menu shows
// the run as it stood (and the end banner of a quit run is drawn over it).
void RestoreSnapshot(const PauseMenuState& state)
{
    if (VidMinimised()) return;
    ResetDrawState();
    SetBlendCode(0);
    SetDrawScale(SnapshotScaleX(), SnapshotScaleY());
    GfxDrawImage(state.snapshot, VirtualWidth / 2.0f, VirtualHeight / 2.0f, 0);
    ResetDrawState();
}

}  // namespace

int PauseMenuFrame(PauseMenuState& state)
{
    const int W = VirtualWidth, H = VirtualHeight;
    // Nothing is drawn while the window is minimised; the random source and the phases stand still too.
    const bool draw = !VidMinimised();
    bool up = UpHeld(), down = DownHeld(), choose = ChooseHeld();
    // The settings panel over the menu takes the keys and the pad; what is held as it closes acts
    // only once released.
    if (SettingsOpen == 1) {
        state.latch = true;
        state.escapeLatch = true;
    }

    if (draw) {
        BeginFrame(1);
        ResetDrawState();
        SetBlendCode(1);
        state.phase += 0.4f;
        SetSwellingScale(state);
        state.angle += 0.1f;
        SetDrawRotation(state.angle);
        GfxSetFont(FontTable[MenuFont]);
        float sx = 1.5f + 0.5f * std::sin(state.phase * DegreesToRadians);
        float sy = 1.5f + 0.5f * std::sin(1.3f * state.phase * DegreesToRadians);
        SetDrawScale(sx * SnapshotScaleX(), sy * SnapshotScaleY());
        GfxDrawImage(state.snapshot, W / 2, H / 2, 0);
        SetSwellingScale(state);

        SysSeedRandom(ScatterSeed);
        ScatterTitles(state, 1, CopiesUnder);

        SetDrawRotation(0);
        SetDrawScale(1);
        SetDrawColour(0, 0, 0, 0.5f);
        GfxDrawRect(0.1f * W, 0.375f * H, float(W / 6), float(H / 4));
    }

    // A move sets the latch before the choice is read, so a move and a choice never share a frame.
    if (up && !state.latch) {
        state.selection--;
        state.latch = true;
    }
    if (down && !state.latch) {
        state.selection++;
        state.latch = true;
    }
    if (!up && !down && !choose) state.latch = false;

    int y = int(0.375f * H);
    GfxSetFont(FontTable[MenuFont]);
    if (state.selection < 0) state.selection = 1;
    DrawItem(state, y, 0, "Continue", PauseContinue, choose, draw);
    DrawItem(state, y, 1, "Quit", PauseQuit, choose, draw);
    if (state.selection > 1) state.selection = 0;

    if (draw) {
        SetSwellingScale(state);
        SetDrawRotation(state.angle);
        ScatterTitles(state, CopiesUnder + 1, CopiesUnder + CopiesOver);
        DrawHint();
    }
    return state.result;
}

int PauseMenu()
{
    WaitWhileEscapeHeld();
    PauseMenuState state;
    Pixmap screen = GfxGrabPixmap(0, 0, VidWidth(), VidHeight());
    state.snapshot = GfxImageFromPixmap(screen);
    GfxMidHandleImage(state.snapshot);

    while (state.result == 0) {
        PauseMenuFrame(state);
        FinishFrame(1);
        if (!InKeyDown(KeyEscape))
            state.escapeLatch = false;
        else if (!state.escapeLatch && SettingsOpen == 0)
            state.result = state.selection == 1 ? PauseQuit : PauseContinue;
    }

    // The game's randomness must not continue from the swarm's fixed seed.
    SysSeedRandom(Clock());
    WaitWhileMenuInputHeld();
    RestoreSnapshot(state);
    GfxFreeImage(state.snapshot);
    return state.result;
}
