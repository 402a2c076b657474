// input_names_test.cpp -- the names shown for keys and joystick inputs
#include <gtest/gtest.h>

#include "input/controls.h"
#include "input/input_names.h"

namespace {

TEST(InputName, KeysAndJoystickInputs)
{
    const std::pair<int, std::string> cases[] = {
        {1, "Left Mousebutton"}, {3, "Middle Mousebutton"}, {8, "Backspace"}, {13, "Return"},
        {19, "Pause"}, {27, "Escape"}, {32, "Space"}, {33, "Page Up"}, {47, "Help"},
        {37, "Left"}, {38, "Up"}, {39, "Right"}, {40, "Down"},
        {48, "0"}, {57, "9"}, {96, "0"}, {105, "9"},            // keypad digits share the main names
        {65, "A"}, {90, "Z"}, {112, "F1"}, {121, "F10"}, {123, "F12"},
        {91, "Sys Left"}, {106, "*"}, {107, "+"}, {109, "-"}, {189, "-"}, {110, "."}, {190, "."},
        {111, "/"}, {191, "/"}, {144, "NumLock"}, {145, "ScrollLock"}, {160, "LShift"}, {165, "RAlt"},
        {174, "Volume Down"}, {186, ";"}, {192, "'"}, {219, "["}, {220, "\\"}, {226, "\\"},
        {222, "#"}, {223, "`"},
        // joystick inputs: axis directions, hat directions and buttons, without the joystick number
        {300, "Y-"}, {301, "Y+"}, {303, "X+"}, {311, "R+"}, {361, "R+"},
        {320, "Up"}, {323, "Left"}, {325, "Right"}, {328, "Down"}, {470, "Up"},
        {330, "0"}, {349, "19"}, {380, "0"}, {383, "3"},
        {312, "-18"},                                            // no input there: named by d - 30
        // key codes the table leaves out fall through to the joystick names
        {10, "R-"}, {93, "13"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(InputName(code), name) << "code " << code;
}

// A pad in the standard layout is named by its number and what its controls say; a raw joystick beside
// it keeps the plain names, and so do keys.
TEST(InputName, StandardPadsAndRawJoysticks)
{
    JoystickTable[1].Standard = 1;   // pad 1 and 3 known, 2 and 4 raw
    JoystickTable[3].Standard = 1;
    const std::pair<int, std::string> cases[] = {
        {300, "Pad1 Left Stick Up"}, {301, "Pad1 Left Stick Down"}, {302, "Pad1 Left Stick Left"},
        {303, "Pad1 Left Stick Right"}, {304, "Pad1 Right Stick Left"}, {305, "Pad1 Right Stick Right"},
        {310, "Pad1 Right Stick Up"}, {311, "Pad1 Right Stick Down"},
        {307, "Pad1 Left Trigger"}, {309, "Pad1 Right Trigger"},
        {306, "Pad1 U-"}, {308, "Pad1 V-"},                   // triggers rest at one end: no control there
        {320, "Pad1 D-Pad Up"}, {323, "Pad1 D-Pad Left"}, {325, "Pad1 D-Pad Right"}, {328, "Pad1 D-Pad Down"},
        {330, "Pad1 A"}, {331, "Pad1 B"}, {332, "Pad1 X"}, {333, "Pad1 Y"}, {334, "Pad1 Back"},
        {335, "Pad1 Guide"}, {336, "Pad1 Start"}, {337, "Pad1 Left Stick"}, {338, "Pad1 Right Stick"},
        {339, "Pad1 Left Shoulder"}, {340, "Pad1 Right Shoulder"}, {345, "Pad1 Misc"}, {349, "Pad1 Paddle 4"},
        {312, "Pad1 -18"},
        {430, "Pad3 A"}, {470, "Up"},
        {350, "Y-"}, {373, "Left"}, {380, "0"}, {383, "3"},   // pad 2 is raw
        {38, "Up"}, {90, "Z"}, {500, "Y-"},               // no pad 5
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(InputName(code), name) << "code " << code;

    // The controls page's cells: short names for a standard pad, the same names for the rest.
    const std::pair<int, std::string> cells[] = {
        {302, "P1 LS Left"}, {309, "P1 RT"}, {320, "P1 D Up"}, {328, "P1 D Down"}, {330, "P1 A"},
        {336, "P1 Start"}, {340, "P1 RB"}, {306, "P1 U-"}, {433, "P3 Y"}, {383, "3"}, {353, "X+"}, {87, "W"},
    };
    for (const auto& [code, name] : cells)
        EXPECT_EQ(InputCellName(code), name) << "code " << code;
    JoystickTable[1].Standard = 0;
    JoystickTable[3].Standard = 0;
}

}  // namespace
