// prompt_text_test.cpp -- prompts with pad glyphs: the glyph in place of its mark, as tall as the line's
// text and centred on its capitals, counted in the width that fitting and centring use
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/text_fit.h"
#include "game_fixture.h"
#include "input/input_names.h"

using namespace game_fixture;

namespace {

constexpr int ScreenW = 640, ScreenH = 200;

class PromptText : public ::testing::Test {
protected:
    int small = 0, large = 0;

    void SetUp() override
    {
        UseHeadlessPlatform();
        ASSERT_TRUE(OpenTestDisplay(ScreenW, ScreenH, ScreenW, ScreenH));   // one virtual unit per pixel
        GfxAutoMidHandle(true);
        const std::string font = std::string(SOURCE_DIR) + "/data/Files/Common/SVBasicManual.ttf";
        small = GfxLoadFont(font, 16);
        large = GfxLoadFont(font, 40);
        ASSERT_NE(small, 0);
        ASSERT_NE(large, 0);
        UseColouredGlyphs();
        ResetDrawState();
    }
    void TearDown() override
    {
        GfxRecordTextBoxes(false);
        PadGlyphsImage = 0;
        VidClose();
    }

    // Draws the prompt alone on a cleared screen, keeping its text boxes.
    std::vector<TextBox> Draw(const std::string& prompt, float x, float y, float w, float h, int alignX)
    {
        BeginFrame(1);
        GfxRecordTextBoxes(true);
        DrawPromptInBox(prompt, x, y, w, h, alignX, 1);
        std::vector<TextBox> boxes = GfxRecordedTextBoxes();
        GfxRecordTextBoxes(false);
        return boxes;
    }
};

// The tallest and deepest letters' height, and the capitals' middle below the drawing point, at scale 1.
float LineHeight()
{
    int l, t, r, b;
    GfxTextInk("Hdfgjy|", l, t, r, b);
    return static_cast<float>(b - t);
}

}  // namespace

// At two text sizes, the glyph stands between the text around its mark, as tall as the line's text,
// its middle on the capitals' middle; the text keeps its own words.
TEST_F(PromptText, GlyphTakesItsMarksPlaceAtTheLinesSize)
{
    for (int font : {small, large}) {
        SCOPED_TRACE(font == small ? "small" : "large");
        GfxSetFont(font);
        const float line = LineHeight();
        const std::vector<TextBox> boxes =
            Draw("Press " + PadGlyphMark(GlyphA) + " to jump", 10, 20, ScreenW - 20, 120, 0);
        const ColourBox glyph = FindColour(GlyphColour(GlyphA));
        ASSERT_GT(glyph.count, 0);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, "Press ");
        EXPECT_EQ(boxes[1].text, " to jump");
        EXPECT_GE(glyph.left, boxes[0].right);
        EXPECT_LE(glyph.right, boxes[1].left);
        EXPECT_NEAR(glyph.Height(), line, 2.0f);
        const float capsMiddle = (boxes[0].top + boxes[0].bottom) / 2;   // "Press " is all capital height
        EXPECT_NEAR(glyph.Middle(), capsMiddle, 1.5f);
        EXPECT_EQ(FindColour(GlyphColour(GlyphB)).count, 0) << "only the glyph named";
    }
}

// The width counts every glyph, so a centred prompt is centred whole and a long one shrinks into its box,
// glyphs and all.
TEST_F(PromptText, WidthCountsTheGlyphsForCentringAndFitting)
{
    GfxSetFont(large);
    const std::string prompt = PadGlyphMark(GlyphDPad) + " move   " + PadGlyphMark(GlyphStart) + " go";
    const float width = PromptWidth(prompt);
    EXPECT_GT(width, static_cast<float>(GfxTextWidth(" move    go")) + 2 * LineHeight());

    struct Case {
        const char* what;
        float boxWidth;
    };
    for (const Case& c : {Case{"room to spare", ScreenW - 40.0f}, Case{"too narrow", width / 2}}) {
        SCOPED_TRACE(c.what);
        const float left = (ScreenW - c.boxWidth) / 2;
        const std::vector<TextBox> boxes = Draw(prompt, left, 40, c.boxWidth, 120, 1);
        const ColourBox dpad = FindColour(GlyphColour(GlyphDPad)), start = FindColour(GlyphColour(GlyphStart));
        ASSERT_GT(dpad.count, 0);
        ASSERT_GT(start.count, 0);
        ASSERT_EQ(boxes.size(), 2u);
        const float inkLeft = static_cast<float>(dpad.left), inkRight = boxes[1].right;
        EXPECT_GE(inkLeft, left - 1);
        EXPECT_LE(inkRight, left + c.boxWidth + 1);
        // Centred: as much room on the left as on the right, within the glyphs' own margins.
        EXPECT_NEAR(inkLeft - left, left + c.boxWidth - inkRight, 0.2f * LineHeight());
        EXPECT_LT(dpad.right, boxes[0].left + 1);
        EXPECT_LT(boxes[0].right, start.left + 1);
        EXPECT_LT(start.right, boxes[1].left + 1);
    }
}

// Text that only looks like a mark stays text, and without the glyph sheet (a damaged install) the
// buttons are written by name.
TEST_F(PromptText, UnknownMarksAndAMissingSheetStayReadable)
{
    GfxSetFont(small);
    struct Case {
        const char* what;
        std::string prompt;
        bool sheet;
        std::string drawn;
    };
    const Case cases[] = {
        {"not a button", "Press {Q} or {A", true, "Press {Q} or {A"},
        {"no sheet", "Press " + PadGlyphMark(GlyphStart) + " or " + PadGlyphMark(GlyphDPadUp), false,
         "Press Start or D-Pad Up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.sheet)
            PadGlyphsImage = 0;
        const std::vector<TextBox> boxes = Draw(c.prompt, 10, 20, ScreenW - 20, 60, 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.drawn);
        EXPECT_FLOAT_EQ(PromptWidth(c.prompt), static_cast<float>(GfxTextWidth(c.drawn)));
        for (int glyph = 0; glyph < PadGlyphCount; glyph++)
            EXPECT_EQ(FindColour(GlyphColour(glyph)).count, 0) << glyph;
    }
}
