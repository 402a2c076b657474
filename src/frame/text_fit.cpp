// text_fit.cpp -- drawing a text inside a box, shrunk when the box cannot hold it at the font's size
#include "frame/text_fit.h"

#include <algorithm>
#include <vector>

#include "frame/asset_handles.h"
#include "input/input_names.h"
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

// A prompt cut at its glyph marks: runs of text, and glyphs between them.
struct PromptPiece {
    std::string text;
    int glyph = NoPadGlyph;
};

std::vector<PromptPiece> SplitPrompt(const std::string& prompt)
{
    std::vector<PromptPiece> pieces;
    std::string run;
    for (size_t at = 0; at < prompt.size();) {
        size_t length = 0;
        const int glyph = PadGlyphAt(prompt, at, length);
        if (glyph == NoPadGlyph) {
            run += prompt[at++];
            continue;
        }
        at += length;
        if (PadGlyphsImage == 0) {   // no pictures: the button's name in the text
            run += PadGlyphName(glyph);
            continue;
        }
        if (!run.empty())
            pieces.push_back({run, NoPadGlyph});
        run.clear();
        pieces.push_back({"", glyph});
    }
    if (!run.empty() || pieces.empty())
        pieces.push_back({run, NoPadGlyph});
    return pieces;
}

// Where a prompt's glyphs go at scale 1 in the current font: each is GlyphSize tall with GlyphGap
// beside it, its middle at CapMiddle below the line's drawing point.
struct GlyphMetrics {
    float size = 0, gap = 0, capMiddle = 0;
};
constexpr float GlyphGapShare = 0.1f;   // of the glyph's height, on each side

GlyphMetrics MeasureGlyphs()
{
    GlyphMetrics m;
    int l, t, r, b;
    m.size = static_cast<float>(GfxTextInk(TallLetters, l, t, r, b) ? b - t : GfxTextHeight(TallLetters));
    m.gap = m.size * GlyphGapShare;
    m.capMiddle = GfxTextInk("H", l, t, r, b) ? (t + b) / 2.0f : m.size / 2;
    return m;
}

// A prompt's extent as Measure gives a text's, its glyphs included.
Extent MeasurePrompt(const std::vector<PromptPiece>& pieces, const GlyphMetrics& g)
{
    if (pieces.size() == 1 && pieces[0].glyph == NoPadGlyph)
        return Measure(pieces[0].text);
    Extent e = Measure("");
    e.right = 0;
    float pen = 0;
    for (const PromptPiece& piece : pieces) {
        if (piece.glyph != NoPadGlyph) {
            pen += g.size + 2 * g.gap;
            e.top = std::min(e.top, static_cast<int>(g.capMiddle - g.size / 2));
            e.bottom = std::max(e.bottom, static_cast<int>(g.capMiddle + g.size / 2 + 0.5f));
            e.right = std::max(e.right, static_cast<int>(pen + 0.5f));
            continue;
        }
        const Extent run = Measure(piece.text);
        const int at = static_cast<int>(pen);
        e.left = std::min(e.left, at + run.left);
        e.right = std::max(e.right, at + run.right);
        e.top = std::min(e.top, run.top), e.bottom = std::max(e.bottom, run.bottom);
        pen += static_cast<float>(GfxTextWidth(piece.text));
    }
    return e;
}

void DrawGlyph(int glyph, float centreX, float centreY, float height)
{
    float sx, sy;
    GfxGetScale(sx, sy);
    int r, g, b;
    GfxGetColor(r, g, b);
    const float rotation = GfxGetRotation();
    // In its own colours, except in the black of a dark rim drawn around a text, which it then shares.
    if (r != 0 || g != 0 || b != 0)
        GfxSetColor(255, 255, 255);
    GfxSetRotation(0);
    const float scale = height / static_cast<float>(std::max(1, GfxImageHeight(PadGlyphsImage)));
    GfxSetScale(scale, scale);
    GfxMidHandleImage(PadGlyphsImage);
    GfxDrawImage(PadGlyphsImage, centreX, centreY, glyph);
    GfxSetScale(sx, sy);
    GfxSetColor(r, g, b);
    GfxSetRotation(rotation);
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

float PromptScaleInBox(const std::string& prompt, float w, float h)
{
    float sx, sy;
    GfxGetScale(sx, sy);
    return FitScale(MeasurePrompt(SplitPrompt(prompt), MeasureGlyphs()), sx, w, h);
}

float PromptWidth(const std::string& prompt)
{
    const GlyphMetrics g = MeasureGlyphs();
    float width = 0;
    for (const PromptPiece& piece : SplitPrompt(prompt))
        width += piece.glyph != NoPadGlyph ? g.size + 2 * g.gap : static_cast<float>(GfxTextWidth(piece.text));
    return width;
}

float DrawPromptInBox(const std::string& prompt, float x, float y, float w, float h, int alignX, int alignY)
{
    const std::vector<PromptPiece> pieces = SplitPrompt(prompt);
    if (pieces.size() == 1 && pieces[0].glyph == NoPadGlyph)
        return DrawTextInBox(pieces[0].text, x, y, w, h, alignX, alignY);
    float sx, sy;
    GfxGetScale(sx, sy);
    const GlyphMetrics g = MeasureGlyphs();
    const Extent e = MeasurePrompt(pieces, g);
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
    float pen = left - e.left * s;
    const float line = top - e.top * s;
    GfxSetScale(s, s);
    for (const PromptPiece& piece : pieces) {
        if (piece.glyph != NoPadGlyph) {
            DrawGlyph(piece.glyph, pen + (g.gap + g.size / 2) * s, line + g.capMiddle * s, g.size * s);
            pen += (g.size + 2 * g.gap) * s;
            continue;
        }
        GfxDrawText(piece.text, pen, line);
        pen += static_cast<float>(GfxTextWidth(piece.text)) * s;
    }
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
