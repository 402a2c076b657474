// input_names.h -- the short text shown for an input code, and the pad glyphs that prompts show
#pragma once
#include <cstddef>
#include <string>

std::string InputName(int code);       // "Up", "Z", "X+" (a raw joystick), "Pad1 D-Pad Up" (a standard pad)
std::string InputCellName(int code);   // the same, shortened for a pad on the controls page ("P1 D Up")

// Pad glyphs: the pictures of a standard pad's buttons that prompts show in place of their names, one
// frame each of the glyph sheet, in this order.
enum PadGlyph {
    GlyphA, GlyphB, GlyphX, GlyphY, GlyphBack, GlyphStart,
    GlyphDPad, GlyphDPadUp, GlyphDPadDown, GlyphDPadLeft, GlyphDPadRight,
    GlyphLeftShoulder, GlyphRightShoulder, GlyphLeftTrigger, GlyphRightTrigger, GlyphLeftStick,
    PadGlyphCount
};
constexpr int NoPadGlyph = -1;

std::string PadGlyphName(int glyph);   // the button's name, as printed on the pad ("A", "Start", "D-Pad Up")
std::string PadGlyphMark(int glyph);   // its place in a prompt's text: the name in braces, "{A}"
// The glyph whose mark starts at text[at] (its length in length), else NoPadGlyph.
int PadGlyphAt(const std::string& text, size_t at, size_t& length);
int PadGlyphOfInput(int input);        // the glyph of a standard pad's input (JoyInput*), else NoPadGlyph
// An input code for a prompt: a standard pad's input by its glyph mark where it has one, else InputName.
std::string InputPromptName(int code);
