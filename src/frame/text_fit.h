// text_fit.h -- drawing a text inside a box, shrunk when the box cannot hold it at the font's size
#pragma once
#include <string>

// Draws text in the current font, colour and scale so that its ink lies inside the box (x, y, w, h),
// in virtual units; the text is scaled down (never up) when it is wider or taller than the box, and
// placed in it by alignX (0 left, 1 centre, 2 right) and alignY (0 top, 1 middle, 2 bottom). The height
// reserved is that of the font's tallest and deepest common letters, so texts of one row line up.
// Leaves the draw scale as it found it; returns the scale the text was drawn at.
float DrawTextInBox(const std::string& text, float x, float y, float w, float h, int alignX, int alignY);

// The scale at which DrawTextInBox would draw text in a box w x h.
float TextScaleInBox(const std::string& text, float w, float h);

// Prompts: a text in which a pad glyph's mark ("{A}", see PadGlyphMark) stands for the button's picture.
// The glyph is as tall as the line's text (the font's tallest and deepest letters), centred on its
// capitals, drawn in its own colours (in black where the text is black, as in a dark rim); it counts in the prompt's width, so fitting and centring hold.
// Without the glyph sheet the button's name is written instead. The rest is drawn as DrawTextInBox does.
float DrawPromptInBox(const std::string& prompt, float x, float y, float w, float h, int alignX, int alignY);
float PromptScaleInBox(const std::string& prompt, float w, float h);   // as TextScaleInBox
float PromptWidth(const std::string& prompt);   // the advance at scale 1 in the current font, glyphs included
// The text as it fits the box w x h at the size the box's height allows: a text too wide loses its end
// to "..." instead of shrinking below that size (a name in a narrow column stays readable).
std::string CutToFit(const std::string& text, float w, float h);
