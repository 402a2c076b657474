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

bool IsUsableDisplaySize(int w, int h);   // 16:10, 16:9 or 4:3 by integer division
int ListedIndexOf(int w, int h);          // the size's place in the list, from 1; 0 when not listed
int LargestListedWithin(int w, int h);    // the largest listed size no wider or taller; else the first; 0 when none
// The sizes to offer: in a window the usual ones that fit the desktop's work area (and the one asked
// for when it fits), in full screen the display's modes; sets the resolution entry to the asked size's
// index or 0
void FillDisplayModeList();
