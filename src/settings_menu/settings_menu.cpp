// settings_menu.cpp -- the sliding settings panel: its frame, the graphics area and Apply
#include "settings_menu/settings_menu.h"

#include <string>
#include <vector>

#include "frame/asset_handles.h"
#include "frame/display_state.h"
#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/render.h"
#include "settings_menu/panel_focus.h"
#include "settings_menu/panel_widgets.h"
#include "settings_menu/settings_pages.h"
#include "util/settings.h"

void ResetSettingsMenu()
{
    SettingsPanelOffset = PanelClosedOffset;
    ControlsPagePlayers = 4;
    ResetPanelFocus();
}

namespace {

bool Applying = false;      // inside Apply: the display set-up runs frames of its own
bool AppliedThisFrame = false;

constexpr float ApplyBoxWidth = 120, ApplyBoxHeight = 28;
constexpr int ResolutionAreaHeight = SizeTextY + PanelTextHeight - ResolutionRowY;   // the row and the size under it

void DrawBackdrop()
{
    int w = VirtualWidth;
    int offset = SettingsPanelOffset;
    SetBlendCode(2);
    SetDrawColour(40, 40, 40, 0.8f);
    GfxDrawRect(0, 0, static_cast<float>(w), static_cast<float>(offset + 300));
    SetBlendCode(1);
    SetDrawColour(80, 80, 80, 0.4f);
    GfxDrawRect(0, 0, static_cast<float>(w), static_cast<float>(offset + 298));
    SetDrawColour(180, 255, 180, 1);
    GfxDrawRect(0, static_cast<float>(offset + 298), static_cast<float>(w), 2);
}

// Steps the resolution index by delta, wrapping through the usable sizes, and takes that size.
void StepResolution(int delta)
{
    if (DisplayModeCount < 1) {
        return;   // no usable size to choose from
    }
    int index = EngineSettings[SettingResolution] + delta;
    if (index > DisplayModeCount) {
        index = 1;
    }
    if (index < 1) {
        index = DisplayModeCount;
    }
    EngineSettings[SettingResolution] = index;
    EngineSettings[SettingWidth] = DisplayModeWidths[index];
    EngineSettings[SettingHeight] = DisplayModeHeights[index];
}

// Full screen offers the display's modes and a window the sizes that fit the desktop: when that choice
// changes, the list follows it and a size it no longer offers becomes the largest offered one no
// larger than it (or the first).
void RelistSizes()
{
    const int w = EngineSettings[SettingWidth], h = EngineSettings[SettingHeight];
    FillDisplayModeList();
    if (EngineSettings[SettingResolution] > 0 || DisplayModeCount < 1) {
        return;
    }
    int best = 0;
    for (int i = 1; i <= DisplayModeCount; i++) {
        const int mw = DisplayModeWidths[i], mh = DisplayModeHeights[i];
        if (mw <= w && mh <= h &&
            (best == 0 || mw * mh > DisplayModeWidths[best] * DisplayModeHeights[best])) {
            best = i;
        }
    }
    EngineSettings[SettingResolution] = best > 0 ? best : 1;
    EngineSettings[SettingWidth] = DisplayModeWidths[EngineSettings[SettingResolution]];
    EngineSettings[SettingHeight] = DisplayModeHeights[EngineSettings[SettingResolution]];
}

void ResolutionRow()
{
    int offset = SettingsPanelOffset;
    int hovered = OptionRow(SettingWidescreen, 20, ResolutionRowY, 11, "Resolution");
    if (MouseOver(20, ResolutionRowY + offset, 200, ResolutionAreaHeight)) {
        hovered = 1;
    }
    if (int change = FocusChange(FocusResolution)) {
        StepResolution(change);
    }
    if (FocusOn(FocusResolution)) {
        DrawFocusBox(16, static_cast<float>(ResolutionRowY - 2 + offset), 232, ResolutionAreaHeight + 4);
    }
    if (hovered == 0) {
        return;   // the arrow keys' hits stay with whoever reads them next
    }
    if (PanelFocus.shown) {
        // The arrows move the focus now, not the row under a resting pointer: their hits are spent.
        for (int key : {KeyRight, KeyUp, KeyLeft, KeyDown}) {
            InKeyHit(key);
        }
        return;
    }
    if (InKeyHit(KeyRight) > 0 || InKeyHit(KeyUp) > 0 || MouseClicked1 != 0) {
        StepResolution(1);
    }
    if (InKeyHit(KeyLeft) > 0 || InKeyHit(KeyDown) > 0 || MouseClicked2 != 0) {
        StepResolution(-1);
    }
}

// An option row of the graphics area under the focus: framed, and stepped by Left, Right or A.
void FocusedOption(int item, int entry, int y, int count)
{
    if (!FocusOn(item)) {
        return;
    }
    StepOption(entry, FocusChange(item), count);
    DrawFocusBox(16, static_cast<float>(y - 1 + SettingsPanelOffset), 232, OptionRowHeight + 2);
}

void QualityNote()
{
    int offset = SettingsPanelOffset;
    int height = EngineSettings[SettingHeight];
    std::string note = "Bigger! (High-Definition!)";
    if (height < 900) {
        SetDrawColour(255, 180, 80);
        note = "Small (Bit blurry)";
    } else if (height <= 960) {
        SetDrawColour(255, 255, 80);
        note = "Native (Crisp, Clear)";
    } else {
        SetDrawColour(180, 255, 80);
    }
    // Between the size above and the frame skipping row below.
    DrawPanelText(note, 80, static_cast<float>(QualityNoteY + offset), 166, PanelTextHeight, 0, 0);
}

void ApplyButton()
{
    int offset = SettingsPanelOffset;
    SetDrawScale(1);
    SetDrawColour(0, 120, 0, 0.5f);
    // The word as drawn, shrunk where the font is taller than the panel's last row.
    int tw = static_cast<int>(PanelTextWidth("Apply", ApplyBoxWidth, ApplyBoxHeight));
    int th = static_cast<int>(ApplyBoxHeight);
    bool apply = FocusPressed(FocusApply);
    if (FocusOn(FocusApply)) {
        GfxDrawRect(18, static_cast<float>(ApplyRowY - 2 + offset), static_cast<float>(tw + 4), static_cast<float>(th + 4));
        DrawFocusBox(14, static_cast<float>(ApplyRowY - 6 + offset), static_cast<float>(tw + 12), static_cast<float>(th + 12));
        SetDrawColour(0, 120, 0, 0.5f);
    }
    if (MouseOver(18, ApplyRowY - 2 + offset, tw + 4, th + 4)) {
        GfxDrawRect(18, static_cast<float>(ApplyRowY - 2 + offset), static_cast<float>(tw + 4), static_cast<float>(th + 4));
        if (MouseClicked1 != 0) {
            MouseClicked1 = 0;
            apply = true;
        }
    }
    if (apply) {
        SettingsOpen = 0;
        CallHook(FrameHooks.SaveSetup);
        Applying = true;
        CallHook(FrameHooks.ApplyGraphics);
        Applying = false;
        AppliedThisFrame = true;
        // The new display has its own fonts: draw the rest of this frame with them.
        GfxSetFont(FontTable[2]);
        ResetDrawState();
        offset = SettingsPanelOffset;
    }
    SetDrawColour(80, 255, 80, 1);
    DrawPanelText("Apply", 20, static_cast<float>(ApplyRowY + offset), ApplyBoxWidth, ApplyBoxHeight, 0, 1);
}

}  // namespace

void SettingsMenu()
{
    MouseClicked1 = InMouseHit(1);
    MouseClicked2 = InMouseHit(2);
    ReadPanelFocus();

    if (SettingsOpen == 1 && SettingsPanelOffset < 0) {
        SettingsPanelOffset += PanelSlideStep;
    }
    if (SettingsOpen == 0 && SettingsPanelOffset > PanelClosedOffset) {
        SettingsPanelOffset -= PanelSlideStep;
    }
    if (SettingsPanelOffset <= PanelClosedOffset) {
        return;
    }
    if (Applying) {
        return;   // the frames of the engine test during Apply show no panel and take no clicks
    }

    GfxSetFont(FontTable[2]);
    ResetDrawState();
    DrawBackdrop();
    // The panel's icons are never suppressed by what the screen beneath spent of the budget.
    DrawCounts[1] = 0;
    DrawCounts[2] = 0;

    AppliedThisFrame = false;
    GraphicsArea();
    if (AppliedThisFrame) {
        return;   // a new display: the panel is on its way out and the rest waits for the next frame
    }
    ControlsArea();
    AudioArea();
    DrawPanelHint();
}

void GraphicsArea()
{
    int offset = SettingsPanelOffset;
    SetDrawColour(80, 255, 80, 1);
    DrawPanelText("Graphics", 20, static_cast<float>(HeadingY + offset), 200, PanelTextHeight, 0, 0);
    const int fullScreenBefore = EngineSettings[SettingFullScreen];
    OptionRow(1, 20, FullScreenRowY, 13, "Windowed", "Fullscreen");
    FocusedOption(FocusFullScreen, SettingFullScreen, FullScreenRowY, 2);
    if (EngineSettings[SettingFullScreen] != fullScreenBefore) {
        RelistSizes();
    }
    ResolutionRow();

    SetDrawScale(1);
    DrawPanelText(std::to_string(EngineSettings[SettingWidth]) + "x" + std::to_string(EngineSettings[SettingHeight]), 20,
                  static_cast<float>(SizeTextY + offset), 226, PanelTextHeight, 0, 0);
    QualityNote();

    SetDrawColour(80, 255, 80, 1);
    // The player's own choice of frame skipping is kept: a later engine test does not switch it back.
    const int slowBefore = EngineSettings[SettingSlowSystem];
    OptionRow(SettingSlowSystem, 20, FrameSkipRowY, 18, "Draw all Frames|Decent System", "Frameskip|Slow System");
    FocusedOption(FocusFrameSkip, SettingSlowSystem, FrameSkipRowY, 2);
    if (EngineSettings[SettingSlowSystem] != slowBefore) {
        EngineSettings[SettingAllFramesChosen] = EngineSettings[SettingSlowSystem] == 0 ? 1 : 0;
    }
    // Each slot under the name of what it is on this platform (the settings file keeps the framework's).
    std::vector<std::string> engines;
    for (int slot = 0; slot < EngineSlotCount; slot++) {
        engines.push_back(std::string(VidEngineName(slot)) + "|" + VidEngineRole(slot));
    }
    OptionRow(SettingEngine, 20, EngineRowY, 18, engines);
    FocusedOption(FocusEngine, SettingEngine, EngineRowY, EngineSlotCount);
    // Gentler speeds for new players; the next run is played at the chosen one (fewer film frames lit).
    OptionRow(SettingGameSpeed, 20, GameSpeedRowY, 18, "Game speed|100 % (normal)", "Game speed|90 %", "Game speed|75 % (gentle)");
    FocusedOption(FocusGameSpeed, SettingGameSpeed, GameSpeedRowY, 3);
    ApplyButton();
}
