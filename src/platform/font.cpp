// font.cpp -- TrueType fonts rendered by FreeType into glyph atlases; measuring and drawing text
//
// Each font file is opened once for the life of the program and every pixel size is a FreeType size
// object of that one face. A font is measured at the size it was loaded at, in virtual units, so a
// screen's layout is the same on every display; its glyphs are drawn from a second rendering at the
// size the text really shows at on the display (virtual units to pixels, times the draw scale), so
// text is crisp at any window size instead of being a scaled picture. Glyphs of both are rendered the
// first time a text needs them, so loading the game's forty-odd font sizes costs little.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "render_front.h"
#include "system.h"

constexpr int MaxFontPixels = 1024;  // larger sizes are refused rather than filling every atlas

static FT_Library FreeType = nullptr;
static bool FreeTypeTried = false;
static std::map<std::string, FT_Face> OpenFaces;      // by path; null when the file is not a usable font
static std::vector<FT_Size> SizesOfDisplay;           // sizes of the fonts of the current display
static int SizesGeneration = -1;

constexpr int MaxShownSizes = 16;   // shown sizes kept per font; past them the nearest one is scaled

// A font rendered at one size in display pixels, for drawing.
struct ShownSize {
    int pixels = 0;
    FT_Size size = nullptr;
    int ascent = 0;
    GlyphRecord glyphs[GlyphCount];
};
static std::map<int, std::vector<std::unique_ptr<ShownSize>>> ShownSizes;   // by font handle

// The sizes and shown glyphs of the previous display die with its fonts and atlases.
static void ForgetOldDisplaySizes()
{
    if (SizesGeneration == RenderGeneration) return;
    for (FT_Size size : SizesOfDisplay) FT_Done_Size(size);
    SizesOfDisplay.clear();
    ShownSizes.clear();
    SizesGeneration = RenderGeneration;
}

FontRecord* FindFont(int font)
{
    if (font == 0) return BuiltinFontRecord();
    int index = font - RenderFirstFont;
    if (font < 0 || index < 0 || index >= (int)Fonts.size() || !Fonts[index].alive) return nullptr;
    return &Fonts[index];
}

// One rendered glyph as white pixels whose alpha is the coverage, with a clear border of one pixel so
// that filtering softens its edges when the text is scaled.
static bool PlaceGlyph(const FT_Bitmap& bitmap, bool smooth, TexturePlace& place)
{
    int w = (int)bitmap.width + 2, h = (int)bitmap.rows + 2;
    std::vector<Pixel> cell((size_t)w * h, 0x00FFFFFF);
    for (int y = 0; y < (int)bitmap.rows; y++) {
        const unsigned char* row = bitmap.buffer + (ptrdiff_t)y * bitmap.pitch;
        for (int x = 0; x < (int)bitmap.width; x++) {
            int coverage;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                coverage = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else
                coverage = row[x];
            cell[(size_t)(y + 1) * w + x + 1] = ((Pixel)coverage << 24) | 0x00FFFFFF;
        }
    }
    return PlaceInTextures(w, h, smooth, cell.data(), place);
}

// Renders glyph c of a face at one size the first time it is asked for; the glyph goes into the atlas
// only when it is to be drawn (the measuring size keeps just its cell's size).
static const GlyphRecord& RenderGlyph(FT_Face face, FT_Size size, bool smooth, int ascent, bool place,
                                      GlyphRecord& g, unsigned char c)
{
    if (g.loaded || !face) return g;
    g.loaded = true;
    if (c < 32 || (c >= 127 && c < 160)) return g;   // Latin-1 control codes have no glyphs
    if (FT_Activate_Size(size) != 0) return g;
    FT_Int32 loadFlags =
        FT_LOAD_RENDER | (smooth ? FT_LOAD_TARGET_NORMAL : (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME));
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, (FT_ULong)c), loadFlags) != 0) return g;
    FT_GlyphSlot slot = face->glyph;
    g.present = true;
    g.advance = (int)((slot->advance.x + 32) >> 6);
    g.left = slot->bitmap_left - 1;
    g.top = ascent - slot->bitmap_top - 1;
    if (slot->bitmap.width > 0 && slot->bitmap.rows > 0 && slot->bitmap.buffer) {
        if (place) {
            PlaceGlyph(slot->bitmap, smooth, g.place);
        } else {
            g.place.width = (int)slot->bitmap.width + 2;
            g.place.height = (int)slot->bitmap.rows + 2;
        }
    }
    return g;
}

// Glyph c of a font at its measuring size: its advance and inked cell.
static const GlyphRecord& Glyph(FontRecord& font, unsigned char c)
{
    return RenderGlyph((FT_Face)font.face, (FT_Size)font.size, font.smooth, font.ascent, false, font.glyphs[c], c);
}

static FT_Face FaceOf(const std::string& requested)
{
    const std::string path = SysReadPath(requested);
    auto found = OpenFaces.find(path);
    if (found != OpenFaces.end()) return found->second;
    FT_Face face = nullptr;
    if (FT_New_Face(FreeType, path.c_str(), 0, &face) != 0) face = nullptr;
    if (face && !FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        face = nullptr;
    }
    // A missing file is not remembered, so a font copied in later still loads.
    if (face) OpenFaces[path] = face;
    return face;
}

// The height of a capital letter in pixels at the active size: the font's own figure, or its H's.
static float CapHeight(FT_Face face, FT_Size size)
{
    const TT_OS2* os2 = (const TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    if (os2 && os2->version != 0xFFFF && os2->version >= 2 && os2->sCapHeight > 0)
        return (float)FT_MulFix(os2->sCapHeight, size->metrics.y_scale) / 64.0f;
    if (FT_Load_Char(face, 'H', FT_LOAD_NO_BITMAP) == 0) return (float)face->glyph->metrics.height / 64.0f;
    return 0.7f * (float)size->metrics.y_ppem;
}

int GfxLoadFont(const std::string& path, int pixelSize, bool smooth)
{
    if (!RenderBack || pixelSize <= 0 || pixelSize > MaxFontPixels) return 0;
    if (!FreeTypeTried) {
        FreeTypeTried = true;
        if (FT_Init_FreeType(&FreeType) != 0) FreeType = nullptr;
    }
    if (!FreeType) return 0;
    ForgetOldDisplaySizes();
    FT_Face face = FaceOf(path);
    if (!face) return 0;
    FT_Size size = nullptr;
    if (FT_New_Size(face, &size) != 0) return 0;
    if (FT_Activate_Size(size) != 0 || FT_Set_Pixel_Sizes(face, 0, (FT_UInt)pixelSize) != 0) {
        FT_Done_Size(size);
        return 0;
    }
    SizesOfDisplay.push_back(size);
    FontRecord font;
    font.alive = true;
    font.face = face;
    font.size = size;
    font.smooth = smooth;
    font.ascent = (int)((size->metrics.ascender + 63) >> 6);
    font.lineHeight = (int)((size->metrics.height + 63) >> 6);
    if (font.lineHeight <= 0) font.lineHeight = pixelSize;
    font.pixelSize = pixelSize;
    font.capHeight = CapHeight(face, size);
    Fonts.push_back(std::move(font));
    return RenderFirstFont + (int)Fonts.size() - 1;
}

void GfxSetFont(int font) { RenderCurrentFont = font; }

int GfxGetFont() { return RenderCurrentFont; }

int GfxTextWidth(const std::string& text)
{
    FontRecord* font = FindFont(RenderCurrentFont);
    if (!font) return 0;
    int width = 0;
    for (unsigned char c : text) {
        const GlyphRecord& g = Glyph(*font, c);
        if (g.present) width += g.advance;
    }
    return width;
}

int GfxTextHeight(const std::string& text)
{
    FontRecord* font = FindFont(RenderCurrentFont);
    return font ? font->lineHeight : 0;
}

// Union of the inked cells of the glyphs (each cell less its clear border), pen at 0.
static bool InkBox(FontRecord& font, const std::string& text, int& left, int& top, int& right, int& bottom)
{
    left = top = right = bottom = 0;
    bool any = false;
    int pen = 0;
    for (unsigned char c : text) {
        const GlyphRecord& g = Glyph(font, c);
        if (!g.present) continue;
        if (g.place.width > 2 && g.place.height > 2) {
            int x0 = pen + g.left + 1, y0 = g.top + 1;
            int x1 = x0 + g.place.width - 2, y1 = y0 + g.place.height - 2;
            if (!any) {
                left = x0, top = y0, right = x1, bottom = y1;
                any = true;
            } else {
                left = std::min(left, x0), top = std::min(top, y0);
                right = std::max(right, x1), bottom = std::max(bottom, y1);
            }
        }
        pen += g.advance;
    }
    return any;
}

bool GfxTextInk(const std::string& text, int& left, int& top, int& right, int& bottom)
{
    left = top = right = bottom = 0;
    FontRecord* font = FindFont(RenderCurrentFont);
    return font && InkBox(*font, text, left, top, right, bottom);
}

static bool RecordingTextBoxes = false;
static std::vector<TextBox> RecordedTextBoxes;

void GfxRecordTextBoxes(bool on)
{
    RecordingTextBoxes = on;
    if (on) RecordedTextBoxes.clear();
}

const std::vector<TextBox>& GfxRecordedTextBoxes() { return RecordedTextBoxes; }

// The font rendered at about `pixels` display pixels: made the first time, up to MaxShownSizes per
// font (a text whose scale keeps changing would otherwise fill the atlases); past that the nearest.
static ShownSize* ShownAt(int handle, FontRecord& font, int pixels)
{
    ForgetOldDisplaySizes();
    std::vector<std::unique_ptr<ShownSize>>& sizes = ShownSizes[handle];
    ShownSize* nearest = nullptr;
    for (const std::unique_ptr<ShownSize>& shown : sizes) {
        if (shown->pixels == pixels) return shown.get();
        if (!nearest || std::abs(shown->pixels - pixels) < std::abs(nearest->pixels - pixels)) nearest = shown.get();
    }
    if ((int)sizes.size() >= MaxShownSizes) return nearest;
    FT_Face face = (FT_Face)font.face;
    FT_Size size = nullptr;
    if (FT_New_Size(face, &size) != 0) return nearest;
    if (FT_Activate_Size(size) != 0 || FT_Set_Pixel_Sizes(face, 0, (FT_UInt)pixels) != 0) {
        FT_Done_Size(size);
        return nearest;
    }
    SizesOfDisplay.push_back(size);
    auto shown = std::make_unique<ShownSize>();
    shown->pixels = pixels;
    shown->size = size;
    shown->ascent = (int)((size->metrics.ascender + 63) >> 6);
    sizes.push_back(std::move(shown));
    return sizes.back().get();
}

// Draws a TrueType text: the pen advances by the measuring size's glyphs, in virtual units, and each
// glyph is the shown size's, one texel to one display pixel. Text that is not turned starts every
// glyph on a whole pixel, so nothing is resampled.
static void DrawShownText(int handle, FontRecord& font, const std::string& text, const Placement& p)
{
    const float perUnit = std::hypot(p.m01, p.m11);   // display pixels per local unit, down the glyphs
    if (!(perUnit > 0) || !std::isfinite(perUnit)) return;
    const int wanted = std::clamp((int)std::lround(font.pixelSize * perUnit), 1, MaxFontPixels);
    ShownSize* shown = ShownAt(handle, font, wanted);
    if (!shown) return;
    // Local units per texel: exactly one pixel when the size was made for this text.
    const float t = shown->pixels == wanted ? 1.0f / perUnit : (float)font.pixelSize / (float)shown->pixels;
    const bool upright = p.m01 == 0 && p.m10 == 0;
    Placement q{p.m00 * t, p.m01 * t, p.m10 * t, p.m11 * t, 0, 0};
    FT_Face face = (FT_Face)font.face;
    int pen = 0;
    for (unsigned char c : text) {
        const GlyphRecord& measured = Glyph(font, c);
        if (!measured.present) continue;
        const GlyphRecord& g = RenderGlyph(face, shown->size, font.smooth, 0, true, shown->glyphs[c], c);
        if (g.place.texture != 0) {
            // g.top counts from the baseline here; the baseline lies at the measuring size's ascent.
            const float lx = (float)pen + (float)g.left * t, ly = (float)font.ascent + (float)g.top * t;
            q.tx = p.tx + p.m00 * lx + p.m01 * ly;
            q.ty = p.ty + p.m10 * lx + p.m11 * ly;
            if (upright) q.tx = std::round(q.tx), q.ty = std::round(q.ty);
            EmitQuad(q, 0, 0, (float)g.place.width, (float)g.place.height, g.place);
        }
        pen += measured.advance;
    }
}

void GfxDrawText(const std::string& text, float x, float y)
{
    if (!RenderBack) return;
    FontRecord* font = FindFont(RenderCurrentFont);
    if (!font) return;
    if (RecordingTextBoxes) {
        int left, top, right, bottom;
        if (InkBox(*font, text, left, top, right, bottom)) {
            float sx, sy;
            GfxGetScale(sx, sy);
            TextBox box;
            box.text = text;
            box.left = x + std::min(left * sx, right * sx);
            box.right = x + std::max(left * sx, right * sx);
            box.top = y + std::min(top * sy, bottom * sy);
            box.bottom = y + std::max(top * sy, bottom * sy);
            box.capHeight = font->capHeight * std::fabs(sy);
            RecordedTextBoxes.push_back(box);
        }
    }
    Placement p = CurrentPlacement(x, y);
    if (font->face) {
        DrawShownText(RenderCurrentFont, *font, text, p);
        return;
    }
    int pen = 0;
    for (unsigned char c : text) {
        const GlyphRecord& g = Glyph(*font, c);
        if (!g.present) continue;
        if (g.place.texture != 0) {
            float left = (float)(pen + g.left), top = (float)g.top;
            EmitQuad(p, left, top, left + g.place.width, top + g.place.height, g.place);
        }
        pen += g.advance;
    }
}
