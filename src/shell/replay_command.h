// replay_command.h -- the command-line ways to a replay file: watching it, or checking it unseen
#pragma once
#include <string>

extern std::string StartupReplayFile;   // --replay: watched after start-up, before the title screen ("" none)

// --verify-replay: plays the file without a window as fast as it can, prints
// "replay: score S, recorded R, frames F" and returns the exit code: 0 when the replay matches its
// record, 1 when it does not, 2 when the file is refused or cannot be played (the reason on stderr).
// Reads the data tree only: it neither needs nor makes the player's folder.
int VerifyReplayCommand(const std::string& path);
