// settings_menu.h -- the sliding settings panel: graphics, controls of four players, audio and joysticks
#pragma once
#include "settings_menu/panel_widgets.h"
#include "settings_menu/settings_pages.h"

void ResetSettingsMenu();         // closed, four players

// Runs once per frame from FinishFrame, open or not: samples the clicks, slides, draws and acts.
void SettingsMenu();

// The graphics area, drawn first, with the Apply button; y positions are relative to the panel.
void GraphicsArea();
