// signals.cpp -- a logout, a shutdown or Ctrl+C: saved as the farewell saves, then the process ends
#include "shell/signals.h"

#include "platform/system.h"
#include "scores/score_file.h"
#include "shell/setup_file.h"
#include "util/debug_log.h"
#include "util/game_identity.h"

namespace {
bool SavesArmed = false;   // before the score file is read, saving would replace it with an empty list
}

void ArmQuitSignalSaves()
{
    SavesArmed = true;
}

void QuitOnSignal()
{
    if (SavesArmed) {
        // The saves expect the game folder to be current, wherever the signal found the program.
        if (SysEnterTreeRoot())
            EnterGameFolder();
        SaveSetup();
        SaveScores();
        LogLine("Closing Up");
        LogLine("\tEnded by a signal");
        LogLine("");
        LogLine("Bye!");
    }
    CloseDebugLog();
    SysExit(0);
}
