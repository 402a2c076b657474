// game_trees.h -- the game's two trees: where its data is read from and where the player's files go
#pragma once
#include <string>
#include <vector>

// The data tree holds the game's read-only files (the build's Files/ beside the program, or an
// installed share/games/vodod-pilko/). Beside the program the game writes into the data tree itself;
// an installed game writes into a per-user tree of the same layout and reads there first, so a
// player's own Setup.ini or a screenshot is found where it was written.
struct GameTrees {
    std::string data;   // absolute folder of the data tree
    std::string user;   // absolute folder of the per-user tree; empty: the game writes into the data tree
    bool dataReadOnly = false;   // the build folder's data tree cannot be written: the user tree is used
};

// The environment variable that names another data tree (which then gets a user tree too).
constexpr const char* DataTreeVariable = "VODOD_PILKO_DATA";
// The data tree relative to the installed program's folder; set by the build from its install layout.
const char* SysInstalledDataFromProgram();

// Finds the trees: $VODOD_PILKO_DATA, else the installed data tree relative to the program, else the
// Files/ beside the program. The user tree is $XDG_DATA_HOME/<userFolder>/ (default
// ~/.local/share/<userFolder>/). A build folder's Files/ that cannot be written gets the user tree too
// (dataReadOnly). False, with a sentence for the player, when no data tree is found.
bool SysFindTrees(const std::string& userFolder, GameTrees& trees, std::string& problem);
// Whether the data tree holds these folders and they can be read; false names the first that cannot.
bool SysCheckDataTree(const std::string& data, const std::vector<std::string>& folders, std::string& problem);
// Makes the trees current and enters the data tree's root. From then on no folder change leaves the
// trees, relative reads look in the user tree first, and relative writes go into the user tree
// (whose folders are made as the game enters them). False, with a sentence, when the user tree
// cannot be made. An empty GameTrees{} returns to plain folders (tests).
bool SysUseTrees(const GameTrees& trees, std::string& problem);
bool SysEnterTreeRoot();                          // back to the root of the trees; false without trees
const GameTrees& SysCurrentTrees();               // the trees made current by SysUseTrees (empty without)
bool SysMakeFolderPath(const std::string& absolute);   // makes the folder and its missing parents
// Where a relative path is read from: the user tree when the file is there, else the data tree.
// Absolute paths and paths outside the trees come back unchanged.
std::string SysReadPath(const std::string& path);
