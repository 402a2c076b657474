// panel_widgets.cpp -- what the settings panel's areas are built of: its position, texts fitted to
// their boxes, option rows and volume sliders
#include "settings_menu/panel_widgets.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "frame/asset_handles.h"
#include "frame/display_state.h"
#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "frame/text_fit.h"
#include "platform/input.h"
#include "platform/render.h"
#include "util/settings.h"

int SettingsPanelOffset = PanelClosedOffset;

namespace {

constexpr int MaxOptionLabels = 6;

// The font a panel text is drawn in, by display size, panel font, text and box.
using FontChoiceKey = std::tuple<int, int, int, std::string, int, int>;
std::map<FontChoiceKey, int> FontChoices;
constexpr size_t FontChoicesKept = 512;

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

    // The one that shows the text largest once shrunk to fit: glyphs are made at the size they show,
    // so a shrunk large size is as sharp as a small one.
    int chosen = fonts.back().second;
    float largest = 0;
    for (const auto& [height, font] : fonts) {
        GfxSetFont(font);
        const float scale = PromptScaleInBox(text, w, h);
        if (static_cast<float>(height) * scale > largest + 0.01f) {
            largest = static_cast<float>(height) * scale;
            chosen = font;
        }
    }
    GfxSetFont(panelFont);
    if (FontChoices.size() >= FontChoicesKept)
        FontChoices.clear();
    FontChoices.emplace(key, chosen);
    return chosen;
}

// A back end that found no sound device at start says so: the game is silent, not playing through it.
std::string AudioDriverLabel(const std::string& name)
{
    if (!AudioDeviceMissing.empty() && name == AudioDeviceMissing)
        return "Silent (no audio device)|Chosen: " + name;
    return "Audio Driver|" + name;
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

float DrawPanelPrompt(const std::string& prompt, float x, float y, float w, float h, int alignX, int alignY)
{
    float sx, sy;
    GfxGetScale(sx, sy);
    SetDrawScale(1);
    GfxSetFont(ChoosePanelFont(prompt, w, h));
    const float width = PromptWidth(prompt) * DrawPromptInBox(prompt, x, y, w, h, alignX, alignY);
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

int OptionRow(int entry, int x, int y, int baseFrame, const std::string& l1, const std::string& l2,
              const std::string& l3, const std::string& l4, const std::string& l5, const std::string& l6)
{
    std::vector<std::string> labels = {l1, l2, l3, l4, l5, l6};
    if (l1 == "AUDIO" && !AudioDriverList.empty()) {
        for (int k = 0; k < MaxOptionLabels; k++) {
            labels[k] = k < static_cast<int>(AudioDriverList.size()) ? AudioDriverLabel(AudioDriverList[k]) : "";
        }
    }
    return OptionRow(entry, x, y, baseFrame, labels);
}

int OptionRow(int entry, int x, int y, int baseFrame, const std::vector<std::string>& labels)
{
    const int shown = std::min(static_cast<int>(labels.size()), MaxOptionLabels);
    int count = 1;
    for (int k = 1; k < shown; k++) {
        if (!labels[k].empty()) {
            count = k + 1;
        }
    }
    int value = EngineSettings[entry];
    std::string current = shown > 0 ? labels[0] : "";
    if (value >= 1 && value < shown && !labels[value].empty()) {
        current = labels[value];
    }

    int top = y + SettingsPanelOffset;
    SetDrawScale(1);
    GfxSetFont(FontTable[2]);
    // One line in the row's middle, the height of a line; two lines share the row, each in its half.
    std::string firstLine = current;
    size_t bar = current.find('|');
    const float labelX = static_cast<float>(x + 38), labelTop = static_cast<float>(top);
    float firstWidth = 0;
    if (bar == std::string::npos) {
        firstWidth = DrawPanelText(current, labelX, labelTop + OptionLineHeight / 2.0f, OptionLabelWidth,
                                   OptionLineHeight, 0, 1);
    } else {
        firstLine = current.substr(0, bar);
        firstWidth = DrawPanelText(firstLine, labelX, labelTop, OptionLabelWidth, OptionLineHeight, 0, 1);
        DrawPanelText(current.substr(bar + 1), labelX, labelTop + OptionLineHeight, OptionLabelWidth,
                      OptionLineHeight, 0, 1);
    }
    int textWidth = static_cast<int>(firstWidth);

    SetDrawScale(2);
    int frame = baseFrame + value;
    const int iconTop = top + OptionIconInset;
    if (!MouseOver(x, top, textWidth, OptionRowHeight)) {
        DrawCountedImage(IconsImageSharp, x, iconTop, frame, 1);
    }
    if (MouseOver(x, top, textWidth + 38, OptionRowHeight)) {
        DrawGlowImage(IconsImageSharp, x, iconTop, frame, IconsImage, 1.1f, 0.8f);
        if (MouseClicked1 != 0) {
            EngineSettings[entry] = (value + 1) % count;
        }
        return 1;
    }
    return 0;
}

void StepOption(int entry, int change, int count)
{
    if (change == 0 || count < 1)
        return;
    EngineSettings[entry] = ((EngineSettings[entry] + change) % count + count) % count;
}

int SnapVolume(int value)
{
    if (value < 6) {
        return 0;
    }
    if (value > 94) {
        return 100;
    }
    return value;
}

int VolumeSlider(int value, int x, int y, const std::string& label)
{
    int knob = value - 9;
    SetDrawColour(80, 255, 80);
    SetDrawScale(3.1f, 1.5f);
    DrawCountedImage(IconsImageSharp, x - 2, y, 21, 1);
    DrawCountedImage(IconsImageSharp, x + 48, y, 22, 1);
    SetDrawColour(255, 80, 80);
    SetDrawScale(1, 1.5f);
    DrawCountedImage(IconsImageSharp, x + knob, y, 23, 1);
    SetDrawColour(80, 180, 255);
    if (MouseOver(x - 2, y - 4, 100, 24) && InMouseDown(1)) {
        value = MouseX - (x - 2);
    }
    SetDrawScale(1);
    DrawPanelText(label + " : " + std::to_string(value), static_cast<float>(x), static_cast<float>(y + 20),
                  AudioTextWidth, PanelTextHeight, 0, 0);
    return value;
}
