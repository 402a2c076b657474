// signals.cpp -- a logout, a shutdown or Ctrl+C: saved as the farewell saves, then the process ends
#include "shell/signals.h"

#include <cstdio>
#include <string>

#include "platform/system.h"
#include "shell/farewell.h"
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
        // A finished run waiting at its banner or name entry is recorded under the name typed so far.
        const std::string failures = SaveEverything();
        if (!failures.empty())
            std::fprintf(stderr, "%s: %s\n", GameName.c_str(), failures.c_str());
        LogLine("Closing Up");
        LogLine("\tEnded by a signal");
        LogLine("");
        LogLine("Bye!");
    }
    CloseDebugLog();
    SysExit(0);
}
