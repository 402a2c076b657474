// input_names.cpp -- the short text shown for an input code: UK key legends and joystick directions
#include "input/input_names.h"

#include "input/controls.h"
#include "platform/input.h"

namespace {

struct KeyName {
    int code;
    const char* name;
};

// Keys whose names are not simply a digit, a letter or a function key number.
constexpr KeyName KeyNames[] = {
    {1, "Left Mousebutton"}, {2, "Right Mousebutton"}, {3, "Middle Mousebutton"},
    {8, "Backspace"}, {9, "Tab"}, {12, "Clear"}, {13, "Return"}, {19, "Pause"}, {20, "CapsLock"},
    {27, "Escape"}, {32, "Space"}, {33, "Page Up"}, {34, "Page Down"}, {35, "End"}, {36, "Home"},
    {37, "Left"}, {38, "Up"}, {39, "Right"}, {40, "Down"}, {41, "Select"}, {42, "Print"},
    {43, "Execute"}, {44, "Screen"}, {45, "Insert"}, {46, "Delete"}, {47, "Help"},
    {91, "Sys Left"}, {92, "Sys Right"},
    {106, "*"}, {107, "+"}, {109, "-"}, {110, "."}, {111, "/"},
    {144, "NumLock"}, {145, "ScrollLock"},
    {160, "LShift"}, {161, "RShift"}, {162, "LControl"}, {163, "RControl"}, {164, "LAlt"}, {165, "RAlt"},
    {173, "Mute"}, {174, "Volume Down"}, {175, "Volume Up"},
    {186, ";"}, {187, "="}, {188, ","}, {189, "-"}, {190, "."}, {191, "/"}, {192, "'"},
    {219, "["}, {220, "\\"}, {221, "]"}, {222, "#"}, {223, "`"}, {226, "\\"},
};

// Inputs within one joystick, by offset 0..11: the six axes, each negative then positive.
constexpr const char* AxisNames[12] = {"Y-", "Y+", "X-", "X+", "Z-", "Z+", "U-", "U+", "V-", "V+", "R-", "R+"};

// The same inputs on a pad in the standard layout, as printed on the pad; empty where the input has no
// control of its own there (the raw name is used then).
constexpr const char* PadAxisNames[12] = {
    "Left Stick Up", "Left Stick Down", "Left Stick Left", "Left Stick Right",
    "Right Stick Left", "Right Stick Right", "", "Left Trigger", "", "Right Trigger",
    "Right Stick Up", "Right Stick Down",
};
constexpr const char* PadButtonNames[20] = {
    "A", "B", "X", "Y", "Back", "Guide", "Start", "Left Stick", "Right Stick", "Left Shoulder",
    "Right Shoulder", "D-Pad Up", "D-Pad Down", "D-Pad Left", "D-Pad Right", "Misc",
    "Paddle 1", "Paddle 2", "Paddle 3", "Paddle 4",
};

// The pad glyphs' names, by PadGlyph.
constexpr const char* PadGlyphNames[PadGlyphCount] = {
    "A", "B", "X", "Y", "Back", "Start", "D-Pad", "D-Pad Up", "D-Pad Down", "D-Pad Left", "D-Pad Right",
    "LB", "RB", "LT", "RT", "Left Stick",
};
constexpr char MarkOpen = '{', MarkClose = '}';

// The same, short enough for a cell of the controls page.
constexpr const char* PadAxisShortNames[12] = {
    "LS Up", "LS Down", "LS Left", "LS Right", "RS Left", "RS Right", "", "LT", "", "RT", "RS Up", "RS Down",
};
constexpr const char* PadButtonShortNames[20] = {
    "A", "B", "X", "Y", "Back", "Guide", "Start", "LS", "RS", "LB", "RB", "D Up", "D Down", "D Left", "D Right",
    "Misc", "P1", "P2", "P3", "P4",
};

std::string RawJoystickName(int d)
{
    if (d >= 0 && d < 12)
        return AxisNames[d];
    switch (d) {
    case 20: return "Up";
    case 23: return "Left";
    case 25: return "Right";
    case 28: return "Down";
    default: return std::to_string(d - 30);   // buttons 0..19 for d = 30..49
    }
}

std::string PadInputName(int d, bool shortName)
{
    const char* name = "";
    if (d >= 0 && d < 12)
        name = shortName ? PadAxisShortNames[d] : PadAxisNames[d];
    else if (d == 20 || d == 23 || d == 25 || d == 28) {
        int dpad = d == 20 ? 11 : d == 28 ? 12 : d == 23 ? 13 : 14;   // the d-pad's own button names
        name = shortName ? PadButtonShortNames[dpad] : PadButtonNames[dpad];
    }
    else if (d >= 30)
        name = shortName ? PadButtonShortNames[d - 30] : PadButtonNames[d - 30];
    return *name ? name : RawJoystickName(d);
}

bool IsStandardPadCode(int code)
{
    int j = code / 50 - 5;
    return code >= 300 && j >= 1 && j < JoystickTableSize && JoystickTable[j].Standard == 1;
}

}  // namespace

std::string InputName(int code)
{
    for (const KeyName& key : KeyNames)
        if (key.code == code)
            return key.name;
    if (code >= 48 && code <= 57)
        return std::string(1, static_cast<char>('0' + code - 48));
    if (code >= 65 && code <= 90)
        return std::string(1, static_cast<char>('A' + code - 65));
    if (code >= 96 && code <= 105)   // keypad digits read like the main ones
        return std::string(1, static_cast<char>('0' + code - 96));
    if (code >= 112 && code <= 123)
        return "F" + std::to_string(code - 111);

    // Anything else is read as a joystick input: a pad in the standard layout by its number and what
    // its controls say, any other without the joystick's number.
    if (IsStandardPadCode(code))
        return "Pad" + std::to_string(code / 50 - 5) + " " + PadInputName(code % 50, false);
    return RawJoystickName(code % 50);
}

std::string InputCellName(int code)
{
    if (IsStandardPadCode(code))
        return "P" + std::to_string(code / 50 - 5) + " " + PadInputName(code % 50, true);
    return InputName(code);
}

std::string PadGlyphName(int glyph)
{
    return glyph >= 0 && glyph < PadGlyphCount ? PadGlyphNames[glyph] : "";
}

std::string PadGlyphMark(int glyph)
{
    return glyph >= 0 && glyph < PadGlyphCount ? MarkOpen + PadGlyphName(glyph) + MarkClose : "";
}

int PadGlyphAt(const std::string& text, size_t at, size_t& length)
{
    length = 0;
    if (at >= text.size() || text[at] != MarkOpen)
        return NoPadGlyph;
    const size_t close = text.find(MarkClose, at + 1);
    if (close == std::string::npos)
        return NoPadGlyph;
    const std::string name = text.substr(at + 1, close - at - 1);
    for (int glyph = 0; glyph < PadGlyphCount; glyph++) {
        if (name == PadGlyphNames[glyph]) {
            length = close - at + 1;
            return glyph;
        }
    }
    return NoPadGlyph;
}

int PadGlyphOfInput(int input)
{
    switch (input) {
    case JoyInputYNeg: case JoyInputYPos: case JoyInputXNeg: case JoyInputXPos: return GlyphLeftStick;
    case 7: return GlyphLeftTrigger;    // the U axis' positive half
    case 9: return GlyphRightTrigger;   // the V axis' positive half
    case JoyInputHatUp: return GlyphDPadUp;
    case JoyInputHatDown: return GlyphDPadDown;
    case JoyInputHatLeft: return GlyphDPadLeft;
    case JoyInputHatRight: return GlyphDPadRight;
    default: break;
    }
    switch (input - JoyInputButton0) {
    case PadA: return GlyphA;
    case PadB: return GlyphB;
    case PadX: return GlyphX;
    case PadY: return GlyphY;
    case PadBack: return GlyphBack;
    case PadStart: return GlyphStart;
    case PadLeftShoulder: return GlyphLeftShoulder;
    case PadRightShoulder: return GlyphRightShoulder;
    default: return NoPadGlyph;
    }
}

std::string InputPromptName(int code)
{
    if (IsStandardPadCode(code))
        if (int glyph = PadGlyphOfInput(code % 50); glyph != NoPadGlyph)
            return PadGlyphMark(glyph);
    return InputName(code);
}
