// xdg_places.cpp -- where an installed game keeps Setup.ini and Debug.txt: the XDG config and state
// folders, to which the files of an older version's player folder are moved once
#include "shell/xdg_places.h"

#include "platform/system.h"
#include "platform/xdg_folders.h"
#include "shell/setup_file.h"
#include "util/debug_log.h"
#include "util/game_identity.h"

namespace {

const char* const SetupName = "Setup.ini";
const char* const LogName = "Debug.txt";

// Keeps everything before the last slash, so "/a/b/Setup.ini" gives "/a/b"; a path with no slash
// comes back whole, because rfind gives npos and substr then takes the full string.
std::string FolderOf(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

// Moves one file to its new place; returns the path to use, and adds what happened to notes.
std::string Place(const std::string& name, const std::string& oldPath, const std::string& newPath,
                  std::vector<std::string>& notes)
{
    // An empty new path means no config or state folder was found for this file, so nothing is
    // moved and the old place stays in use.
    if (newPath.empty()) {
        notes.push_back("\tThere is no home folder for " + name + ": it stays in " + FolderOf(oldPath) + "/");
        return oldPath;
    }
    std::string reason;
    // Moved and BothKept both use the new place, and Failed keeps the old one; NothingThere falls
    // through, because there was no old file to move.
    switch (SysMoveFileOnce(oldPath, newPath, reason)) {
    case SysMoveOutcome::Moved:
        notes.push_back("\tMoved " + name + " from " + FolderOf(oldPath) + "/ to " + FolderOf(newPath) + "/");
        return newPath;
    case SysMoveOutcome::BothKept:
        notes.push_back("\tUsing " + newPath + "; the older " + oldPath + " is left as it was" +
                        (reason.empty() ? "" : " (" + reason + ")"));
        return newPath;
    case SysMoveOutcome::Failed:
        notes.push_back("\t" + name + " could not be moved to " + FolderOf(newPath) + "/ (" + reason +
                        "): it stays in " + FolderOf(oldPath) + "/");
        return oldPath;
    case SysMoveOutcome::NothingThere:
        break;
    }
    // With no old file, the new place is used only if its folder can be made; otherwise the file
    // is still looked for in the player's folder.
    if (!SysMakeFolderPath(FolderOf(newPath))) {
        notes.push_back("\tThe folder " + FolderOf(newPath) + " cannot be made: " + name + " is kept in " +
                        FolderOf(oldPath) + "/");
        return oldPath;
    }
    return newPath;
}

}  // namespace

SetupAndLogPaths SetupAndLogPathsFor(const GameTrees& trees)
{
    // With no player's folder, both names are bare and therefore relative to the current folder.
    if (trees.user.empty())
        return {SetupName, LogName};
    const std::string config = SysConfigFolder(UserFolderName), state = SysStateFolder(UserFolderName);
    // Each path is left empty when its folder is unknown, and Place then treats that file as
    // staying where it was.
    return {config.empty() ? "" : config + "/" + SetupName, state.empty() ? "" : state + "/" + LogName};
}

std::vector<std::string> PlaceSetupAndLog(const GameTrees& trees)
{
    std::vector<std::string> notes;
    SetupAndLogPaths paths = SetupAndLogPathsFor(trees);
    // A game run from its build folder has nothing to move.
    if (!trees.user.empty()) {
        paths.setup = Place(SetupName, trees.user + "/" + SetupName, paths.setup, notes);
        paths.log = Place(LogName, trees.user + "/" + LogName, paths.log, notes);
    }
    UseSetupPath(paths.setup, trees.data.empty() ? "" : trees.data + "/" + SetupName);
    // OpenDebugLog reads DebugLogPath, so the log only opens at this place if it is opened after
    // this call.
    DebugLogPath = paths.log;
    return notes;
}
