// setup_file.h -- Setup.ini: the settings and control bindings kept between starts
#pragma once
#include <string>

// The settings table itself, its named entries and the rows of the plain keys are in util/settings.h.

// 1 once the settings name a graphics engine (a GFX Engine line of the player's file, or a choice the
// game has made and saved); until then the first display set-up picks the engine for this machine.
extern int SetupEngineGiven;

int LoadSetup();    // reads Setup.ini in the current (data) folder; 1 when it had an AudioDriver line
void SaveSetup();   // writes Files/Setup.ini from the game folder; the game folder stays current
void UseSetupPath(const std::string& path, const std::string& gameFolderCopy = "");   // "Setup.ini" (the data folder's), or an absolute path elsewhere; the game folder's copy is read while that has none
