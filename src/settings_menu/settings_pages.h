// settings_pages.h -- the settings panel's controls and audio areas (the graphics area lives with the
// panel itself, whose Apply it drives)
#pragma once

extern int ControlsPagePlayers;   // players shown on the controls page

// Drawn after the graphics area; y positions are relative to the panel.
void ControlsArea();
void AudioArea();

// One binding cell of the controls page at screen position (x, y): captures while pointed at.
void BindingCell(int entry, int x, int y);
// Where the name on a key cell of the controls page goes, at the panel's present offset; false for
// an entry that has no cell.
bool KeyNameBox(int entry, float& left, float& top, float& right, float& bottom);
