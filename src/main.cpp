// main.cpp -- the program's entry: --version and --help answer and end; everything else happens in StartUp
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/system.h"
#include "shell/replay_command.h"
#include "shell/startup.h"

#ifndef GAME_VERSION
#define GAME_VERSION "unknown"
#endif

namespace {

void PrintHelp()
{
    std::printf(
        "Usage: vodod-pilko [--help] [--version] [--replay FILE] [--verify-replay FILE]\n"
        "\n"
        "Vodod Pilko - devuze the Vornspires: a space monkey climbs a tower of blocks while rocks fall.\n"
        "\n"
        "  --replay FILE         watch a recorded run, then go on to the title screen\n"
        "  --verify-replay FILE  play a recorded run without a window and print\n"
        "                        \"replay: score S, recorded R, frames F\"; exit code 0 when it\n"
        "                        matches its record, 1 when not, 2 when the file is refused\n"
        "Other arguments are ignored.\n"
        "\n"
        "Controls (the keys can be changed in the settings, Tab):\n"
        "  Left, Right     walk\n"
        "  Up              jump\n"
        "  Z               start a run on the title screen (any direction works too)\n"
        "  Escape          pause menu in a run; quit on the title screen\n"
        "  Tab             settings\n"
        "  F11             screenshot\n"
        "  F12             debug overlay\n"
        "  Alt+F4          quit\n"
        "\n"
        "Files:\n");
    GameTrees trees;
    std::string problem;
    if (!SysFindTrees(UserFolderName, trees, problem)) {
        std::printf("  %s\n", problem.c_str());
        return;
    }
    std::string data = trees.data + "/";
    std::string user = (trees.user.empty() ? trees.data : trees.user) + "/";
    std::printf("  game data%s %s\n", trees.user.empty() ? "              " : " (read only)  ", data.c_str());
    std::printf("  settings                %sSetup.ini\n", user.c_str());
    std::printf("  scores                  %s%sscores.dat\n", user.c_str(), GameFolder.c_str());
    std::printf("  log of the last start   %sDebug.txt\n", user.c_str());
    std::printf("  screenshots             %s*.png\n", user.c_str());
    std::printf("  replays of the runs     %s%sreplays/\n", user.c_str(), GameFolder.c_str());
    if (trees.user.empty())
        std::printf("  (this copy runs from its build folder and writes beside its data)\n");
    std::printf("  %s names another data folder; XDG_DATA_HOME moves the player's folder.\n", DataTreeVariable);
    std::printf("\nReport problems with the file Debug.txt above attached.\n");
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("vodod-pilko %s\n", GAME_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintHelp();
            return 0;
        }
    }
    // The game changes folders as it starts: a replay file is named by its absolute path.
    for (int i = 1; i + 1 < argc; i++) {
        std::error_code error;
        std::string file = std::filesystem::absolute(argv[i + 1], error).string();
        if (std::strcmp(argv[i], "--verify-replay") == 0)
            return VerifyReplayCommand(error ? argv[i + 1] : file);
        if (std::strcmp(argv[i], "--replay") == 0)
            StartupReplayFile = error ? argv[i + 1] : file;
    }
    StartUp();
}
