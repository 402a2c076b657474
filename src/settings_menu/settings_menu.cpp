// settings_menu.cpp -- the sliding settings panel, its option rows, the graphics area and Apply
#include "settings_menu/settings_menu.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "frame/asset_handles.h"
#include "frame/display_state.h"
#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "frame/text_fit.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/render.h"
#include "util/settings.h"

int SettingsPanelOffset = PanelClosedOffset;
int ControlsPagePlayers = 4;

void ResetSettingsMenu()
{
    SettingsPanelOffset = PanelClosedOffset;
    ControlsPagePlayers = 4;
}

namespace {

constexpr int MaxAudioLabels = 6;

bool Applying = false;      // inside Apply: the display set-up runs frames of its own
bool AppliedThisFrame = false;

constexpr float ApplyBoxWidth = 120, ApplyBoxHeight = 28;

// The font a panel text is drawn in, by display size, panel font, text and box.
using FontChoiceKey = std::tuple<int, int, int, std::string, int, int>;
std::map<FontChoiceKey, int> FontChoices;
constexpr size_t FontChoicesKept = 512;
// A font shrunk this little still reads sharply, and is better than a much smaller size.
constexpr float MildestShrink = 0.85f;

// The height of a font's tall letters at scale 1, in virtual units.
int FontHeight(int font)
{
    GfxSetFont(font);
    int l, t, r, b;
    if (!GfxTextInk("Hdfgjy|", l, t, r, b))
        return GfxTextHeight("H");
    return b - t;
}

// Chooses the font for text in a box w x h (see DrawPanelText). Leaves the panel font selected.
int ChoosePanelFont(const std::string& text, float w, float h)
{
    const int panelFont = FontTable[2];
    const FontChoiceKey key{DisplayWidth, DisplayHeight, panelFont, text, static_cast<int>(w), static_cast<int>(h)};
    if (auto found = FontChoices.find(key); found != FontChoices.end())
        return found->second;

    // The panel's font and the smaller sizes of the body face, largest first.
    std::vector<std::pair<int, int>> fonts;   // height, font
    const int panelHeight = FontHeight(panelFont);
    fonts.emplace_back(panelHeight, panelFont);
    for (int step = 0; step < 9; step++) {   // the body face's nine sizes
        const int font = SizedFontTable[step];
        if (font == 0)
            continue;
        const int height = FontHeight(font);
        if (height > 0 && height < panelHeight)
            fonts.emplace_back(height, font);
    }
    std::sort(fonts.begin(), fonts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    int chosen = fonts.back().second;   // none fits nearly whole: the smallest, shrunk the least
    for (const auto& [height, font] : fonts) {
        GfxSetFont(font);
        if (TextScaleInBox(text, w, h) >= MildestShrink) {
            chosen = font;
            break;
        }
    }
    GfxSetFont(panelFont);
    if (FontChoices.size() >= FontChoicesKept)
        FontChoices.clear();
    FontChoices.emplace(key, chosen);
    return chosen;
}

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
    int hovered = OptionRow(SettingWidescreen, 20, 70, 11, "Resolution");
    if (MouseOver(20, 70 + offset, 200, 70)) {
        hovered = 1;
    }
    if (hovered == 0) {
        return;   // the arrow keys' hits stay with whoever reads them next
    }
    if (InKeyHit(KeyRight) > 0 || InKeyHit(KeyUp) > 0 || MouseClicked1 != 0) {
        StepResolution(1);
    }
    if (InKeyHit(KeyLeft) > 0 || InKeyHit(KeyDown) > 0 || MouseClicked2 != 0) {
        StepResolution(-1);
    }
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
    DrawPanelText(note, 80, static_cast<float>(128 + offset), 166, 18, 0, 0);
}

void ApplyButton()
{
    int offset = SettingsPanelOffset;
    SetDrawScale(1);
    SetDrawColour(0, 120, 0, 0.5f);
    // The word as drawn, shrunk where the font is taller than the panel's last row.
    int tw = static_cast<int>(PanelTextWidth("Apply", ApplyBoxWidth, ApplyBoxHeight));
    int th = static_cast<int>(ApplyBoxHeight);
    bool apply = false;
    if (MouseOver(18, 258 + offset, tw + 4, th + 4)) {
        GfxDrawRect(18, static_cast<float>(258 + offset), static_cast<float>(tw + 4), static_cast<float>(th + 4));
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
    DrawPanelText("Apply", 20, static_cast<float>(260 + offset), ApplyBoxWidth, ApplyBoxHeight, 0, 1);
}

}  // namespace

float DrawPanelText(const std::string& text, float x, float y, float w, float h, int alignX, int alignY)
{
    float sx, sy;
    GfxGetScale(sx, sy);
    SetDrawScale(1);   // the fonts are chosen and drawn at their own size
    const int font = ChoosePanelFont(text, w, h);
    GfxSetFont(font);
    const float scale = DrawTextInBox(text, x, y, w, h, alignX, alignY);
    const float width = GfxTextWidth(text) * scale;
    GfxSetFont(FontTable[2]);
    GfxSetScale(sx, sy);
    return width;
}

float PanelTextWidth(const std::string& text, float w, float h)
{
    float sx, sy;
    GfxGetScale(sx, sy);
    SetDrawScale(1);   // the fonts are chosen and drawn at their own size
    const int font = ChoosePanelFont(text, w, h);
    GfxSetFont(font);
    const float width = GfxTextWidth(text) * TextScaleInBox(text, w, h);
    GfxSetFont(FontTable[2]);
    GfxSetScale(sx, sy);
    return width;
}

void SettingsMenu()
{
    MouseClicked1 = InMouseHit(1);
    MouseClicked2 = InMouseHit(2);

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
}

void GraphicsArea()
{
    int offset = SettingsPanelOffset;
    SetDrawColour(80, 255, 80, 1);
    DrawPanelText("Graphics", 20, static_cast<float>(4 + offset), 200, 22, 0, 0);
    const int fullScreenBefore = EngineSettings[SettingFullScreen];
    OptionRow(1, 20, 30, 13, "Windowed", "Fullscreen");
    if (EngineSettings[SettingFullScreen] != fullScreenBefore) {
        RelistSizes();
    }
    ResolutionRow();

    SetDrawScale(1);
    DrawPanelText(std::to_string(EngineSettings[SettingWidth]) + "x" + std::to_string(EngineSettings[SettingHeight]), 20,
                  static_cast<float>(108 + offset), 226, 18, 0, 0);
    QualityNote();

    SetDrawColour(80, 255, 80, 1);
    // The player's own choice of frame skipping is kept: a later engine test does not switch it back.
    const int slowBefore = EngineSettings[SettingSlowSystem];
    OptionRow(SettingSlowSystem, 20, 146, 18, "Draw all Frames|Decent System", "Frameskip|Slow System");
    if (EngineSettings[SettingSlowSystem] != slowBefore) {
        EngineSettings[SettingAllFramesChosen] = EngineSettings[SettingSlowSystem] == 0 ? 1 : 0;
    }
    // Each slot under the name of what it is on this platform (the settings file keeps the framework's).
    OptionRow(SettingEngine, 20, 184, 18, std::string(VidEngineName(EngineOpenGL)) + "|Optimum",
              std::string(VidEngineName(EngineSdl)) + "|Alternative", std::string(VidEngineName(EngineSoftware)) + "|Backup");
    ApplyButton();
}

// A back end that found no sound device at start says so: the game is silent, not playing through it.
static std::string AudioDriverLabel(const std::string& name)
{
    if (!AudioDeviceMissing.empty() && name == AudioDeviceMissing)
        return "Silent (no audio device)|Chosen: " + name;
    return "Audio Driver|" + name;
}

int OptionRow(int entry, int x, int y, int baseFrame, const std::string& l1, const std::string& l2,
              const std::string& l3, const std::string& l4, const std::string& l5, const std::string& l6)
{
    std::string labels[MaxAudioLabels + 1] = {"", l1, l2, l3, l4, l5, l6};
    if (l1 == "AUDIO" && !AudioDriverList.empty()) {
        for (int k = 1; k <= MaxAudioLabels; k++) {
            labels[k] = k <= static_cast<int>(AudioDriverList.size()) ? AudioDriverLabel(AudioDriverList[k - 1]) : "";
        }
    }
    int count = 1;
    for (int k = 2; k <= MaxAudioLabels; k++) {
        if (!labels[k].empty()) {
            count = k;
        }
    }
    int value = EngineSettings[entry];
    std::string current = labels[1];
    for (int k = 2; k <= MaxAudioLabels; k++) {
        if (!labels[k].empty() && value == k - 1) {
            current = labels[k];
        }
    }

    int top = y + SettingsPanelOffset;
    SetDrawScale(1);
    GfxSetFont(FontTable[2]);
    // One line fills the icon's height beside it; two lines share it, each in its own half.
    std::string firstLine = current;
    size_t bar = current.find('|');
    const float labelX = static_cast<float>(x + 38), labelTop = static_cast<float>(top);
    float firstWidth = 0;
    if (bar == std::string::npos) {
        firstWidth = DrawPanelText(current, labelX, labelTop, OptionLabelWidth, 32, 0, 1);
    } else {
        firstLine = current.substr(0, bar);
        firstWidth = DrawPanelText(firstLine, labelX, labelTop, OptionLabelWidth, 16, 0, 1);
        DrawPanelText(current.substr(bar + 1), labelX, labelTop + 16, OptionLabelWidth, 16, 0, 1);
    }
    int textWidth = static_cast<int>(firstWidth);

    SetDrawScale(2);
    int frame = baseFrame + value;
    if (!MouseOver(x, top, textWidth, 32)) {
        DrawCountedImage(IconsImageSharp, x, top, frame, 1);
    }
    if (MouseOver(x, top, textWidth + 38, 32)) {
        DrawGlowImage(IconsImageSharp, x, top, frame, IconsImage, 1.1f, 0.8f);
        if (MouseClicked1 != 0) {
            EngineSettings[entry] = (value + 1) % count;
        }
        return 1;
    }
    return 0;
}
