// setup_file.h -- Setup.ini: the settings and control bindings kept between starts
#pragma once

// ---- Settings ------------------------------------------------------------------
constexpr int EngineSettingCount = 100;
// 1 full screen, 2 widescreen, 3 engine, 4 resolution choice, 5 width, 6 height, 7 slow system,
// 8 all frames drawn by the player's choice, 11 master, 12 sound, 13 music volume (percent),
// 14 audio back end
extern int EngineSettings[EngineSettingCount];
// Entry 8: 1 when the player chose "Draw all Frames" in the settings; the engine test then only warns
// when it finds the machine slow, instead of switching frame skipping back on.
constexpr int SettingAllFramesChosen = 8;

// 1 once the settings name a graphics engine (a GFX Engine line of the player's file, or a choice the
// game has made and saved); until then the first display set-up picks the engine for this machine.
extern int SetupEngineGiven;

int LoadSetup();    // reads Setup.ini in the current (data) folder; 1 when it had an AudioDriver line
void SaveSetup();   // writes Files/Setup.ini from the game folder; the game folder stays current
