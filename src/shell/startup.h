// startup.h -- the program's entry and the start values of every table
#pragma once
#include <string>
extern const char* const LockFileName;      // held while the game runs, in the player's folder
extern std::string TreeNotice;              // what the player must know about where their files go, or ""
extern int StartupDailyDate;                // --daily: that day's tower (YYYYMMDD) is played after start-up; 0 none

[[noreturn]] void StartUp();      // the whole program; never returns
void EnterGameTrees();            // finds and enters the game's trees, or ends the program with exit code 1
void LockPlayerFolder();          // takes the lock of the current (player's) folder, or ends with exit code 1
[[noreturn]] void StartUpFromProgramFolder();   // the rest of it, once the platform runs in the game's trees
void CreateTables();              // every module's start values and the frame hooks (also used by tests)
void ChooseAudioDriver(int setupHadDriverLine);
void HoldSplash(int deadline);    // the last loading frame stays up until the deadline; a quit request leaves
