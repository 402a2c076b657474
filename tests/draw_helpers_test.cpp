// draw_helpers_test.cpp -- draw state conventions, text alignment, counted and glowing images, MouseOver
#include <gtest/gtest.h>

#include <filesystem>

#include <cmath>

#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "platform/display.h"
#include "platform/render.h"
#include "platform/system.h"
#include "shell/display_setup.h"
#include "test_support.h"
#include "util/settings.h"

namespace {

// The tests move between folders; every scratch folder is made from where the program started.
const std::string StartFolder = std::filesystem::current_path().string();

constexpr Pixel Red = 0xFFFF0000;
constexpr int ScreenW = 160, ScreenH = 120;

// Fixture for the drawing helper tests. Each test gets a 160x120 headless display, default draw
// state and a cleared frame. Passing 0 to BeginFrame starts a new frame without clearing.
class DrawHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseHeadlessPlatform();
        SysChangeDir(StartFolder);
        ASSERT_TRUE(OpenTestDisplay(ScreenW, ScreenH, ScreenW, ScreenH));   // one virtual unit per pixel
        // Draw state is reset before the first frame, so colour, scale, blend and rotation left by
        // an earlier test cannot change what is drawn.
        ResetDrawState();
        BeginFrame(1);
    }
    void TearDown() override { VidClose(); }

    // A solid red picture of w x h pixels, hanging from its centre as every asset does.
    int RedImage(int w, int h)
    {
        // The picture is written to a PNG file in the test's scratch folder and loaded back, so it
        // goes through the same loading path as any other image.
        Pixmap picture;
        picture.width = w;
        picture.height = h;
        picture.pixels.assign(w * h, Red);
        std::string path = MakeScratchDir(std::string("draw_helpers_") +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                           "/red.png";
        EXPECT_TRUE(SavePixmapPNG(picture, path, 1));
        // The centre handle is switched on before loading. The counted-image test shows that
        // DrawCountedImage still places the image by its top-left corner.
        GfxAutoMidHandle(true);
        int image = GfxLoadImage(path, ImageMasked);
        // An image number of 0 means the load failed.
        EXPECT_NE(image, 0);
        return image;
    }

    Pixmap Screen() { return GfxGrabPixmap(0, 0, ScreenW, ScreenH); }
    // Pixels are stored row by row, width pixels to a row.
    static Pixel At(const Pixmap& p, int x, int y) { return p.pixels[y * p.width + x]; }
    // The top byte is masked off, so a pixel with nothing set in its low three bytes counts as
    // unlit.
    static bool Lit(const Pixmap& p, int x, int y) { return (At(p, x, y) & 0x00FFFFFF) != 0; }

    // The box around every lit pixel: left, top, right, bottom (inclusive); left = -1 when nothing is lit.
    static void LitBox(const Pixmap& p, int box[4])
    {
        // Right and bottom also start at -1. The first lit pixel, at x and y of 0 or more,
        // therefore replaces them.
        box[0] = box[1] = -1;
        box[2] = box[3] = -1;
        for (int y = 0; y < p.height; y++) {
            for (int x = 0; x < p.width; x++) {
                if (!Lit(p, x, y)) continue;
                if (box[0] < 0 || x < box[0]) box[0] = x;
                if (box[1] < 0 || y < box[1]) box[1] = y;
                if (x > box[2]) box[2] = x;
                if (y > box[3]) box[3] = y;
            }
        }
    }
};

TEST_F(DrawHelpers, SetDrawColourClampsTruncatesAndKeepsAlphaUnlessGiven)
{
    struct Case {
        float r, g, b, a;
        int red, green, blue;
        float alpha;
    } cases[] = {
        {300, -5, 127.9f, AlphaUnchanged, 255, 0, 127, 0.5f},
        {0, 0, 0, 2, 0, 0, 0, 1},
        {10, 20, 30, -0.5f, 10, 20, 30, 0},
        {255.99f, 0.99f, 1, 0.25f, 255, 0, 1, 0.25f},
        {NAN, 5, 5, AlphaUnchanged, 0, 5, 5, 0.5f},
    };
    for (const Case& c : cases) {
        // Alpha is set to 0.5 before every case, so the AlphaUnchanged cases have a known value to
        // keep.
        GfxSetAlpha(0.5f);
        SetDrawColour(c.r, c.g, c.b, c.a);
        int r, g, b;
        GfxGetColor(r, g, b);
        EXPECT_EQ(r, c.red) << c.r;
        EXPECT_EQ(g, c.green) << c.g;
        EXPECT_EQ(b, c.blue) << c.b;
        EXPECT_FLOAT_EQ(GfxGetAlpha(), c.alpha) << c.a;
    }
}

TEST_F(DrawHelpers, ScaleBlendAndReset)
{
    float sx, sy;
    // One argument sets both axes, and two arguments set the x and y scales separately.
    SetDrawScale(1.5f);
    GfxGetScale(sx, sy);
    EXPECT_FLOAT_EQ(sx, 1.5f);
    EXPECT_FLOAT_EQ(sy, 1.5f);
    SetDrawScale(2, 1);
    GfxGetScale(sx, sy);
    EXPECT_FLOAT_EQ(sx, 2);
    EXPECT_FLOAT_EQ(sy, 1);

    SetBlendCode(3);
    EXPECT_EQ(GfxGetBlend(), BlendAdditive);
    // After code 3 selects the additive blend, the codes 5 and -1 leave the blend additive.
    SetBlendCode(5);
    EXPECT_EQ(GfxGetBlend(), BlendAdditive);
    SetBlendCode(-1);
    EXPECT_EQ(GfxGetBlend(), BlendAdditive);

    SetDrawRotation(30);
    SetDrawColour(1, 2, 3, 0.1f);
    // The reset returns to the alpha blend, white with each channel at 255, full alpha, no
    // rotation and a scale of 1.
    ResetDrawState();
    int r, g, b;
    GfxGetColor(r, g, b);
    GfxGetScale(sx, sy);
    EXPECT_EQ(GfxGetBlend(), BlendAlpha);
    EXPECT_EQ(r + g + b, 3 * 255);
    EXPECT_FLOAT_EQ(GfxGetAlpha(), 1);
    EXPECT_FLOAT_EQ(GfxGetRotation(), 0);
    EXPECT_FLOAT_EQ(sx, 1);
    EXPECT_FLOAT_EQ(sy, 1);
}

TEST_F(DrawHelpers, ClampRealLetsTheLowerBoundWin)
{
    EXPECT_FLOAT_EQ(ClampReal(5, 0, 1), 1);
    EXPECT_FLOAT_EQ(ClampReal(-5, 0, 1), 0);
    EXPECT_FLOAT_EQ(ClampReal(0.5f, 0, 1), 0.5f);
    // With ClampReal(5, 10, 0), the value is first raised to the lower bound 10 and never brought
    // down to 0.
    EXPECT_FLOAT_EQ(ClampReal(5, 10, 0), 10);   // lo > hi: lo wins
}

TEST_F(DrawHelpers, TextAlignmentUsesIntegerHalvesOfTheMeasuredSize)
{
    int font = GfxLoadFont(std::string(SOURCE_DIR) + "/data/Files/Common/SVBasicManual.ttf", 17, true);
    ASSERT_NE(font, 0);
    GfxSetFont(font);
    // An odd width, so a rounded half would show.
    std::string text;
    // The loop keeps the first candidate whose measured width is odd. If none of them are odd, the
    // assertion below stops the test.
    for (const char* candidate : {"Wj", "W", "Hij", "Ag", "MMi", "x", "Tq1", "Ww", "il", "i", "l"}) {
        if (GfxTextWidth(candidate) % 2 == 1) {
            text = candidate;
            break;
        }
    }
    ASSERT_FALSE(text.empty()) << "no odd-width text found";
    int w = GfxTextWidth(text), h = GfxTextHeight(text);

    int plain[4];
    BeginFrame(1);
    // Positions are read from the lit pixels rather than from the drawing origin, so the glyphs'
    // side bearings cancel out between this draw and the aligned ones.
    DrawTextAligned(60, 50, text, 0, 0);
    LitBox(Screen(), plain);
    ASSERT_GE(plain[0], 0);

    struct Case {
        int alignX, alignY, shiftX, shiftY;
    } cases[] = {
        {1, 0, (w - 1) / 2, 0},
        {2, 0, w, 0},
        {0, 1, 0, h / 2},
        {0, 2, 0, h},
        {7, -3, 0, 0},
    };
    for (const Case& c : cases) {
        BeginFrame(1);
        DrawTextAligned(60, 50, text, c.alignX, c.alignY);
        int box[4];
        LitBox(Screen(), box);
        EXPECT_EQ(plain[0] - box[0], c.shiftX) << c.alignX << "," << c.alignY;
        EXPECT_EQ(plain[1] - box[1], c.shiftY) << c.alignX << "," << c.alignY;
    }
}

TEST_F(DrawHelpers, CountedImageIsPlacedByItsTopLeftCornerAtAnyScale)
{
    int image = RedImage(4, 2);
    // A budget of 10 for kind 1 is large enough that no draw in this test is refused.
    DrawLimits[1] = 10;

    // The 4x2 image is drawn at (10, 20) and covers x 10..13, y 20..21 even though its handle is
    // at the centre. At scale 2, drawn at (30, 40), it covers x 30..37, y 40..43.
    DrawCountedImage(image, 10, 20, 0, 1);
    Pixmap p = Screen();
    EXPECT_EQ(At(p, 10, 20), Red);
    EXPECT_EQ(At(p, 13, 21), Red);
    EXPECT_FALSE(Lit(p, 9, 20));
    EXPECT_FALSE(Lit(p, 14, 21));
    EXPECT_FALSE(Lit(p, 10, 22));

    BeginFrame(1);
    SetDrawScale(2);
    DrawCountedImage(image, 30, 40, 0, 1);
    p = Screen();
    EXPECT_EQ(At(p, 30, 40), Red);
    EXPECT_EQ(At(p, 37, 43), Red);
    EXPECT_FALSE(Lit(p, 29, 40));
    EXPECT_FALSE(Lit(p, 38, 43));
    EXPECT_FALSE(Lit(p, 30, 44));
    // The count is 1 rather than 2 because BeginFrame reset it between the two draws.
    EXPECT_EQ(DrawCounts[1], 1);
}

TEST_F(DrawHelpers, CountedImageRespectsTheBudgetAndTheSkippedFrame)
{
    int image = RedImage(4, 2);
    // With a budget of 2 for kind 1, the third draw is neither shown nor counted.
    DrawLimits[1] = 2;
    DrawCountedImage(image, 0, 0, 0, 1);
    DrawCountedImage(image, 10, 0, 0, 1);
    DrawCountedImage(image, 20, 0, 0, 1);   // over the budget
    Pixmap p = Screen();
    EXPECT_EQ(DrawCounts[1], 2);
    EXPECT_TRUE(Lit(p, 10, 0));
    EXPECT_FALSE(Lit(p, 20, 0));

    // A kind outside the tables is refused rather than indexing past them.
    DrawCountedImage(image, 30, 0, 0, 25);
    DrawCountedImage(image, 30, 0, 0, -1);
    EXPECT_FALSE(Lit(Screen(), 30, 0));

    // BeginFrame without clearing keeps the picture but starts a new budget.
    BeginFrame(0);
    EXPECT_EQ(DrawCounts[1], 0);
    EXPECT_TRUE(Lit(Screen(), 10, 0));

    // Slow system: the frame that will not be shown neither draws nor counts.
    EngineSettings[SettingSlowSystem] = 1;
    // With the slow-system setting on, FramePhase 1 marks the frame that is not shown. Phase 0
    // draws and counts as usual.
    FramePhase = 1;
    DrawCountedImage(image, 40, 0, 0, 1);
    EXPECT_EQ(DrawCounts[1], 0);
    EXPECT_FALSE(Lit(Screen(), 40, 0));
    FramePhase = 0;
    DrawCountedImage(image, 40, 0, 0, 1);
    EXPECT_EQ(DrawCounts[1], 1);
    EXPECT_TRUE(Lit(Screen(), 40, 0));
}

TEST_F(DrawHelpers, GlowPassIsBudgetedApartAndCentredOnTheImage)
{
    int image = RedImage(4, 2);
    // Image at (10, 20): centre (12, 21). Glow at twice the size spans x 8..15, y 19..22.
    auto drawGlow = [&](int mainLimit, int glowLimit) {
        BeginFrame(1);
        ResetDrawState();
        // Kind 1 budgets the image itself and kind 2 budgets the glow, so either pass can run out
        // on its own.
        DrawLimits[1] = mainLimit;
        DrawLimits[2] = glowLimit;
        DrawGlowImage(image, 10, 20, 0, 0, 2, 1);
        return Screen();
    };

    Pixmap p = drawGlow(10, 10);
    EXPECT_EQ(DrawCounts[1], 1);
    EXPECT_EQ(DrawCounts[2], 1);
    EXPECT_TRUE(Lit(p, 8, 19));
    EXPECT_TRUE(Lit(p, 15, 22));
    EXPECT_FALSE(Lit(p, 7, 19));
    EXPECT_FALSE(Lit(p, 16, 22));

    p = drawGlow(0, 10);   // main budget spent: the glow still shows
    EXPECT_EQ(DrawCounts[1], 0);
    EXPECT_EQ(DrawCounts[2], 1);
    EXPECT_TRUE(Lit(p, 8, 19));

    p = drawGlow(10, 0);   // glow budget spent: only the image itself
    EXPECT_EQ(DrawCounts[1], 1);
    EXPECT_EQ(DrawCounts[2], 0);
    EXPECT_TRUE(Lit(p, 10, 20));
    EXPECT_FALSE(Lit(p, 8, 19));

    // The caller's scale, alpha and blend come back unchanged.
    SetDrawScale(1.25f, 0.75f);
    GfxSetAlpha(0.6f);
    SetBlendCode(2);
    DrawGlowImage(image, 10, 20, 0, 0, 3, 0.5f);
    float sx, sy;
    GfxGetScale(sx, sy);
    EXPECT_FLOAT_EQ(sx, 1.25f);
    EXPECT_FLOAT_EQ(sy, 0.75f);
    EXPECT_FLOAT_EQ(GfxGetAlpha(), 0.6f);
    EXPECT_EQ(GfxGetBlend(), BlendMultiply);
}

// For MouseOver(10, 20, 10, 10), only x 11..19 and y 21..29 count as inside. A point on any edge,
// such as x = 10, x = 20, y = 20 or y = 30, is outside.
TEST_F(DrawHelpers, MouseOverIsStrictOnEveryEdge)
{
    struct Case {
        int mx, my, over;
    } cases[] = {
        {15, 25, 1}, {11, 21, 1}, {19, 29, 1},     // inside
        {10, 25, 0}, {20, 25, 0},                  // left and right edges
        {15, 20, 0}, {15, 30, 0},                  // top and bottom edges
        {5, 25, 0}, {15, 40, 0},
    };
    for (const Case& c : cases) {
        MouseX = c.mx;
        MouseY = c.my;
        EXPECT_EQ(MouseOver(10, 20, 10, 10), c.over) << c.mx << "," << c.my;
    }
}

}  // namespace
