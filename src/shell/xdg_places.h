// xdg_places.h -- where an installed game keeps Setup.ini and Debug.txt: the XDG config and state
// folders, to which the files of an older version's player folder are moved once
#pragma once
#include <string>
#include <vector>

struct GameTrees;

struct SetupAndLogPaths {
    std::string setup;   // Setup.ini: an absolute path, or "Setup.ini" in the data folder
    std::string log;     // Debug.txt: an absolute path, or "Debug.txt" in the data folder
};

// Where the files go for these trees: a game with a player's folder (installed, or data named
// elsewhere) uses $XDG_CONFIG_HOME/vodod-pilko/Setup.ini and $XDG_STATE_HOME/vodod-pilko/Debug.txt; a
// game run from its build folder keeps both in its data folder. Nothing is made or moved.
SetupAndLogPaths SetupAndLogPathsFor(const GameTrees& trees);
// Called at start-up once the player's folder is locked, before the log opens: moves Setup.ini and
// Debug.txt of the player's folder to their places (once; a file already at the new place is kept and
// the old one left alone), and points the settings file and the log there. A file that cannot be moved
// stays in use where it is. Returns the lines the log should hold about it.
std::vector<std::string> PlaceSetupAndLog(const GameTrees& trees);
