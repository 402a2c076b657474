// xdg_folders.h -- the XDG base folders for an installed game's settings and log, and moving a
// player's file there from where an older version kept it
#pragma once
#include <string>

// <base>/<name>: the base is $XDG_CONFIG_HOME (settings) or $XDG_STATE_HOME (logs) when that is an
// absolute path (anything else is invalid and ignored), else ~/.config or ~/.local/state. "" when
// there is no home folder either. Nothing is made.
std::string SysConfigFolder(const std::string& name);
std::string SysStateFolder(const std::string& name);

enum class SysMoveOutcome {
    NothingThere,   // no file at the old place
    Moved,          // the file is at the new place, and gone from the old one
    BothKept,       // the new place had a file already: both are left as they are
    Failed,         // not moved (the reason says why); the old file is as it was
};
// Moves the file `from` to `to`, making the folders of `to`, without ever losing it: a rename that
// never replaces a file, or, across file systems, a safe copy that is read back before the old file is
// removed. A link at `from` is copied through (its target stays) and the link removed. Called at
// start-up with the player's folder locked.
SysMoveOutcome SysMoveFileOnce(const std::string& from, const std::string& to, std::string& reason);
