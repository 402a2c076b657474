// text_fit.cpp -- drawing a text inside a box, shrunk when the box cannot hold it at the font's size
#include "frame/text_fit.h"

#include <algorithm>

#include "platform/render.h"

namespace {

// Letters that reach the font's usual top and bottom, so a row's height does not depend on its text.
const char* const TallLetters = "Hdfgjy|";

// The extent a text claims when drawn at scale 1: from its pen origin (or its ink, where the ink
// reaches further left) to its advance (or its ink), and from the tall letters' top to their bottom.
struct Extent {
    int left, top, right, bottom;
};

Extent Measure(const std::string& text)
{
    Extent e{0, 0, GfxTextWidth(text), 0};
    int l, t, r, b;
    GfxTextInk(TallLetters, l, t, r, b);
    e.top = t, e.bottom = b;
    if (GfxTextInk(text, l, t, r, b)) {
        e.left = std::min(e.left, l), e.right = std::max(e.right, r);
        e.top = std::min(e.top, t), e.bottom = std::max(e.bottom, b);
    }
    if (e.bottom <= e.top)
        e.bottom = e.top + GfxTextHeight(text);
    return e;
}

float FitScale(const Extent& e, float base, float w, float h)
{
    float s = base;
    const float width = static_cast<float>(e.right - e.left), height = static_cast<float>(e.bottom - e.top);
    if (width * s > w && width > 0)
        s = w / width;
    if (height * s > h && height > 0)
        s = std::min(s, h / height);
    return std::max(s, 0.0f);
}

}  // namespace

float TextScaleInBox(const std::string& text, float w, float h)
{
    float sx, sy;
    GfxGetScale(sx, sy);
    return FitScale(Measure(text), sx, w, h);
}

float DrawTextInBox(const std::string& text, float x, float y, float w, float h, int alignX, int alignY)
{
    float sx, sy;
    GfxGetScale(sx, sy);
    const Extent e = Measure(text);
    const float s = FitScale(e, sx, w, h);
    const float width = (e.right - e.left) * s, height = (e.bottom - e.top) * s;
    float left = x;
    if (alignX == 1)
        left = x + (w - width) / 2;
    else if (alignX == 2)
        left = x + w - width;
    float top = y;
    if (alignY == 1)
        top = y + (h - height) / 2;
    else if (alignY == 2)
        top = y + h - height;
    GfxSetScale(s, s);
    GfxDrawText(text, left - e.left * s, top - e.top * s);
    GfxSetScale(sx, sy);
    return s;
}

std::string CutToFit(const std::string& text, float w, float h)
{
    float sx, sy;
    GfxGetScale(sx, sy);
    const float scale = FitScale(Measure(text), sx, 1e9f, h);
    if (scale <= 0 || static_cast<float>(GfxTextWidth(text)) * scale <= w)
        return text;
    std::string kept = text;
    while (!kept.empty()) {
        // A whole character goes: its trailing bytes, then the one that leads them.
        unsigned char last;
        do {
            last = static_cast<unsigned char>(kept.back());
            kept.pop_back();
        } while ((last & 0xC0) == 0x80 && !kept.empty());
        while (!kept.empty() && kept.back() == ' ')
            kept.pop_back();
        const std::string cut = kept + "...";
        const Extent e = Measure(cut);
        if (static_cast<float>(e.right - e.left) * scale <= w)
            return cut;
    }
    return "...";
}
