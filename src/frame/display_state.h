// display_state.h -- the display's size, the usable sizes and the virtual area every screen draws in
#pragma once

// ---- Display state -----------------------------------------------------------
constexpr int DisplayModeTableSize = 2500;
extern int DisplayModeWidths[DisplayModeTableSize];   // from 1
extern int DisplayModeHeights[DisplayModeTableSize];
extern int DisplayModeCount;
extern int DisplayWidth, DisplayHeight;               // pixels
extern int VirtualWidth, VirtualHeight;               // the drawing area every screen uses

void ResetDisplayState();   // no modes, 800 x 600 pixels, a 1280 x 960 drawing area
