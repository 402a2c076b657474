// display_state.cpp -- the display's size, the usable sizes and the virtual area every screen draws in
#include "frame/display_state.h"

#include <algorithm>
#include <iterator>

// ---- Display state -----------------------------------------------------------
int DisplayModeWidths[DisplayModeTableSize];
int DisplayModeHeights[DisplayModeTableSize];
int DisplayModeCount = 0;
int DisplayWidth = 800, DisplayHeight = 600;
int VirtualWidth = 1280, VirtualHeight = 960;

void ResetDisplayState()
{
    DisplayModeCount = 0;
    std::fill(std::begin(DisplayModeWidths), std::end(DisplayModeWidths), 0);
    std::fill(std::begin(DisplayModeHeights), std::end(DisplayModeHeights), 0);
    DisplayWidth = 800;
    DisplayHeight = 600;
    VirtualWidth = 1280;
    VirtualHeight = 960;
}
