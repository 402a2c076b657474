// game_identity.cpp -- the game's names and number, and its folder in the data tree
#include "util/game_identity.h"

#include "platform/system.h"

// ---- Identity ----------------------------------------------------------------
const std::string GameName = "Vodod Pilko";
const std::string GameSubtitle = "devuze the Vornspires";
std::string GameTitleText;
const std::string UserFolderName = "vodod-pilko";
const std::string GameFolder = [] {
    // 252 gives "000252", whose last three characters give "252/"; 7 would give "007/".
    std::string digits = "000" + std::to_string(WeekNumber);   // always exactly three digits
    return digits.substr(digits.size() - 3) + "/";
}();

void ResetGameIdentity()
{
    // Until this runs, GameTitleText is empty, so the header written by OpenDebugLog needs this
    // call first.
    GameTitleText = "#" + std::to_string(WeekNumber) + " : " + GameName + " " + GameSubtitle;
}

void EnterGameFolder()
{
    SysChangeDir(GameFolder);
}

FolderTrip::FolderTrip(const std::string& dataSubfolder) : inSubfolder(!dataSubfolder.empty())
{
    // The trip starts from the game folder, so ".." leads to the data folder.
    SysChangeDir("..");
    if (inSubfolder)
        SysChangeDir(dataSubfolder);
}

FolderTrip::~FolderTrip()
{
    // The subfolder step is undone first, so EnterGameFolder starts from the data folder.
    if (inSubfolder)
        SysChangeDir("..");
    EnterGameFolder();
}
