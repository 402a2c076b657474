// renderer_agreement_test.cpp -- the OpenGL and SDL renderer back ends draw what the software one draws,
// and every back end draws text from glyphs rendered at the size the text shows at
//
// Needs an X display with GL (Xvfb with Mesa will do); without DISPLAY the tests are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/render.h"
#include "platform/system.h"
#include "test_support.h"

namespace {

constexpr int SceneWidth = 320, SceneHeight = 240;

bool HaveDisplay()
{
    const char* display = getenv("DISPLAY");
    return display && *display;
}

void StartRealPlatformOnce()
{
    static bool started = false;
    if (!started) {
        started = true;
        PlatformStart();
        VidSetTitle("renderer agreement");
    }
}

// A 16 x 16 picture with hard colour steps, a soft alpha edge and pure black corners (masked away
// when loaded masked): filtering, blending and masking all leave traces in it.
Pixmap TestPicture()
{
    Pixmap p;
    p.width = p.height = 16;
    p.pixels.resize(256);
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x++) {
            float dx = x + 0.5f - 8, dy = y + 0.5f - 8;
            float d = std::sqrt(dx * dx + dy * dy);
            uint32_t a = uint32_t(std::clamp((9.0f - d) / 3.0f, 0.0f, 1.0f) * 255.0f);
            uint32_t r = x < 8 ? 240 : 30, g = y < 8 ? 200 : 60, b = uint32_t(x * 16);
            p.pixels[size_t(y * 16 + x)] = a << 24 | r << 16 | g << 8 | b;
            if ((x < 2 || x > 13) && (y < 2 || y > 13))
                p.pixels[size_t(y * 16 + x)] = 0xFF000000;
        }
    }
    return p;
}

// The scene: shapes, lines, images rotated, scaled, tinted and translucent under each blend mode, and text.
Pixmap DrawScene(int slot, const std::string& picturePath, const std::string& fontPath)
{
    VidSelectEngine(slot);
    if (!VidOpen(SceneWidth, SceneHeight, 0, 60))
        return {};
    VidSetVirtualResolution(SceneWidth * 2, SceneHeight * 2);  // drawn in virtual units at half size

    GfxAutoMidHandle(true);
    int smooth = GfxLoadImage(picturePath, ImageFiltered);
    int sharp = GfxLoadImage(picturePath, ImageMasked);
    int font = fontPath.empty() ? 0 : GfxLoadFont(fontPath, 24, true);

    GfxSetClsColor(20, 30, 90);
    GfxCls();
    GfxSetBlend(BlendSolid);
    GfxSetColor(200, 60, 40);
    GfxDrawRect(20, 20, 200, 120);
    GfxSetColor(90, 220, 90);
    GfxSetRotation(30);
    GfxDrawRect(300, 40, 160, 80);
    GfxSetRotation(0);

    GfxSetBlend(BlendAlpha);
    GfxSetAlpha(0.5f);
    GfxSetColor(255, 255, 255);
    GfxDrawRect(120, 80, 300, 140);
    GfxSetAlpha(1);
    GfxSetColor(255, 255, 0);
    GfxDrawLine(10, 300, 630, 340);
    GfxDrawLine(600, 20, 560, 460);

    GfxSetColor(255, 255, 255);
    GfxSetScale(6, 6);
    GfxSetRotation(25);
    GfxDrawImage(smooth, 160, 330);
    GfxSetScale(5, 3);
    GfxSetRotation(-60);
    GfxDrawImage(sharp, 470, 170);
    GfxSetScale(-4, 4);  // mirrored
    GfxSetRotation(0);
    GfxDrawImage(sharp, 560, 400);
    // Tinted and translucent, mirrored, over what is drawn already: the run's ghost.
    GfxSetColor(150, 210, 255);
    GfxSetAlpha(0.45f);
    GfxDrawImage(sharp, 520, 380);
    GfxSetScale(5, 5);
    GfxDrawImage(smooth, 90, 90);
    GfxSetAlpha(1);
    GfxSetColor(255, 255, 255);

    GfxSetBlend(BlendAdditive);
    GfxSetAlpha(0.7f);
    GfxSetScale(8, 8);
    GfxSetRotation(45);
    GfxDrawImage(smooth, 330, 300);

    GfxSetBlend(BlendMultiply);
    GfxSetAlpha(1);
    GfxSetScale(1, 1);
    GfxSetRotation(0);
    GfxSetColor(128, 255, 200);
    GfxDrawRect(0, 380, 640, 100);

    GfxSetBlend(BlendAlpha);
    GfxSetColor(255, 255, 255);
    GfxSetFont(0);
    GfxSetScale(2, 2);
    GfxDrawText("Vodod 0123", 20, 160);
    if (font) {
        GfxSetFont(font);
        GfxSetScale(1, 1);
        GfxDrawText("Height 42 m", 240, 420);
    }
    GfxSetScale(1, 1);

    Pixmap grab = GfxGrabPixmap(0, 0, SceneWidth, SceneHeight);
    VidPresent(false);
    VidClose();
    return grab;
}

int ChannelDifference(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        d = std::max(d, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    return d;
}

struct Comparison {
    double meanDifference = 0;   // mean of the largest channel difference per pixel
    double farShare = 0;         // share of pixels differing by more than the tolerance
};

Comparison Compare(const Pixmap& a, const Pixmap& b, int tolerance)
{
    Comparison c;
    size_t far = 0;
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); i++) {
        int d = ChannelDifference(a.pixels[i], b.pixels[i]);
        sum += d;
        if (d > tolerance)
            far++;
    }
    c.meanDifference = sum / double(a.pixels.size());
    c.farShare = double(far) / double(a.pixels.size());
    return c;
}

class RendererAgreementTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        if (!HaveDisplay())
            GTEST_SKIP() << "no DISPLAY: the back ends need a real window";
        StartRealPlatformOnce();
        dir = MakeScratchDir(std::string("renderer_agreement_") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                             std::to_string(GetParam()));
        picture = dir + "/picture.png";
        ASSERT_TRUE(SavePixmapPNG(TestPicture(), picture, 6));
        std::string ttf = std::string(SOURCE_DIR) + "/data/Files/Common/Blue Highway.ttf";
        if (SysFileExists(ttf))
            fontPath = ttf;
    }
    std::string dir, picture, fontPath;
};

TEST_P(RendererAgreementTest, SceneMatchesTheSoftwareRenderer)
{
    Pixmap reference = DrawScene(EngineSoftware, picture, fontPath);
    ASSERT_EQ(reference.pixels.size(), size_t(SceneWidth * SceneHeight)) << "the software back end must open";
    SavePixmapPNG(reference, dir + "/software.png", 1);

    // The scene really draws something: far from a plain clear.
    Pixmap blank = reference;
    std::fill(blank.pixels.begin(), blank.pixels.end(), 0xFF141E5A);
    ASSERT_GT(Compare(reference, blank, 24).farShare, 0.2);

    Pixmap other = DrawScene(GetParam(), picture, fontPath);
    if (other.pixels.empty())
        GTEST_SKIP() << VidEngineName(GetParam()) << " could not start on this display";
    ASSERT_EQ(other.pixels.size(), reference.pixels.size());
    SavePixmapPNG(other, dir + "/" + std::to_string(GetParam()) + ".png", 1);

    // Edges fall on slightly different pixels and filtering rounds differently; everything else
    // must be the same picture.
    Comparison c = Compare(other, reference, 40);
    printf("%s: mean difference %.2f, %.2f%% of pixels beyond the tolerance\n", VidEngineName(GetParam()),
           c.meanDifference, c.farShare * 100);
    EXPECT_LT(c.meanDifference, 3.0) << VidEngineName(GetParam());
    EXPECT_LT(c.farShare, 0.03) << VidEngineName(GetParam());
}

TEST_P(RendererAgreementTest, GrabReadsTheRightRectangle)
{
    VidSelectEngine(GetParam());
    if (!VidOpen(SceneWidth, SceneHeight, 0, 60))
        GTEST_SKIP() << VidEngineName(GetParam()) << " could not start on this display";
    GfxSetClsColor(0, 0, 0);
    GfxCls();
    GfxSetBlend(BlendSolid);
    GfxSetColor(255, 0, 0);
    GfxDrawRect(10, 20, 30, 40);  // virtual units equal pixels here
    Pixmap grab = GfxGrabPixmap(5, 15, 50, 50);
    VidClose();
    ASSERT_EQ(grab.pixels.size(), size_t(2500));
    // Rows run top-down: the rectangle starts 5 pixels in and 5 pixels down.
    EXPECT_EQ(grab.pixels[size_t(4 * 50 + 4)], 0xFF000000u);
    EXPECT_EQ(grab.pixels[size_t(5 * 50 + 5)], 0xFFFF0000u);
    EXPECT_EQ(grab.pixels[size_t(44 * 50 + 34)], 0xFFFF0000u);
    EXPECT_EQ(grab.pixels[size_t(45 * 50 + 35)], 0xFF000000u);
}

INSTANTIATE_TEST_SUITE_P(Engines, RendererAgreementTest, ::testing::Values(EngineOpenGL, EngineSdl),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == EngineOpenGL ? std::string("OpenGL") : std::string("SdlRenderer");
                         });

// The inked rectangle of one text drawn white on black, and the brightness of its pixels.
struct Ink {
    int width = 0, height = 0;
    std::vector<int> level;   // green of each pixel, row by row
};

// Draws text in a window of windowWidth x windowHeight whose virtual area is virtualWidth wide (of the
// window's shape), with the font loaded at fontSize, and returns its ink. Empty when the slot fails.
Ink DrawnInk(int slot, const std::string& fontPath, int windowWidth, int windowHeight, int virtualWidth, int fontSize,
             const std::string& text)
{
    Ink ink;
    VidSelectEngine(slot);
    if (!VidOpen(windowWidth, windowHeight, 0, 60))
        return ink;
    VidSetVirtualResolution(virtualWidth, virtualWidth * windowHeight / windowWidth);
    GfxSetFont(GfxLoadFont(fontPath, fontSize, true));
    GfxSetClsColor(0, 0, 0);
    GfxCls();
    GfxSetBlend(BlendAlpha);
    GfxSetAlpha(1);
    GfxSetColor(255, 255, 255);
    GfxSetRotation(0);
    GfxSetScale(1, 1);
    const float unitsPerPixel = float(virtualWidth) / float(windowWidth);
    GfxDrawText(text, 10 * unitsPerPixel, 10 * unitsPerPixel);
    Pixmap all = GfxGrabPixmap(0, 0, windowWidth, windowHeight);
    GfxSetFont(0);
    VidClose();
    int left = all.width, top = all.height, right = -1, bottom = -1;
    for (int y = 0; y < all.height; y++)
        for (int x = 0; x < all.width; x++)
            if (((all.pixels[size_t(y * all.width + x)] >> 8) & 255) > 0) {
                left = std::min(left, x), top = std::min(top, y);
                right = std::max(right, x), bottom = std::max(bottom, y);
            }
    if (right < 0)
        return ink;
    ink.width = right - left + 1;
    ink.height = bottom - top + 1;
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++)
            ink.level.push_back(int((all.pixels[size_t(y * all.width + x)] >> 8) & 255));
    return ink;
}

class TextRasterTest : public RendererAgreementTest {};

// A font loaded at 48 in a virtual area twice (or four thirds) the window's size shows 24 (or 36)
// pixels tall; its glyphs must be the ones the font has at 24 (or 36) pixels, as a window drawn pixel
// for pixel shows them, not its 48-pixel glyphs shrunk.
TEST_P(TextRasterTest, TextIsRenderedAtTheSizeItShowsAt)
{
    if (fontPath.empty())
        GTEST_SKIP() << "no font in data/Files/Common";
    const std::string path = std::string(SOURCE_DIR) + "/data/Files/Common/SVBasicManual.ttf";
    for (const char* glyph : {"R", "g", "&"}) {
        for (int window : {320, 480}) {
            SCOPED_TRACE(std::string(glyph) + " in a window " + std::to_string(window) + " wide");
            const int shown = 48 * window / 640;
            const Ink scaled = DrawnInk(GetParam(), path, window, window * 3 / 4, 640, 48, glyph);
            if (scaled.level.empty())
                GTEST_SKIP() << VidEngineName(GetParam()) << " could not start on this display";
            const Ink native = DrawnInk(GetParam(), path, window, window * 3 / 4, window, shown, glyph);
            ASSERT_FALSE(native.level.empty());
            ASSERT_EQ(scaled.width, native.width);
            ASSERT_EQ(scaled.height, native.height);
            int worst = 0;
            for (size_t i = 0; i < native.level.size(); i++)
                worst = std::max(worst, std::abs(scaled.level[i] - native.level[i]));
            EXPECT_LE(worst, 8) << VidEngineName(GetParam());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TextRasterTest, ::testing::Values(EngineOpenGL, EngineSdl, EngineSoftware),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == EngineOpenGL ? std::string("OpenGL")
                                    : info.param == EngineSdl  ? std::string("SdlRenderer")
                                                               : std::string("Software");
                         });

}  // namespace
