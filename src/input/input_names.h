// input_names.h -- the short text shown for an input code
#pragma once
#include <string>

std::string InputName(int code);       // "Up", "Z", "X+" (a raw joystick), "Pad1 D-Pad Up" (a standard pad)
std::string InputCellName(int code);   // the same, shortened for a pad on the controls page ("P1 D Up")
