// main.cpp -- the program's entry: --version and --help answer and end, an unknown argument is refused;
// everything else happens in StartUp
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "frame/screenshot.h"
#include "platform/system.h"
#include "shell/replay_command.h"
#include "shell/startup.h"
#include "shell/xdg_places.h"
#include "util/daily_date.h"
#include "util/game_identity.h"

#ifndef GAME_VERSION
// The build normally defines the version; without it, --version prints "vodod-pilko unknown".
#define GAME_VERSION "unknown"
#endif

namespace {

// Printed first by --help and after each refused argument on stderr, so both name the same
// options.
const char* const UsageLine =
    "Usage: vodod-pilko [--help] [--version] [--replay FILE | --verify-replay FILE] [--daily YYYY-MM-DD]\n";

// Prints the usage, the description and controls, then the real paths of this copy's files; when
// the data folder cannot be found, the file list is only the reason why.
void PrintHelp()
{
    std::printf("%s", UsageLine);
    std::printf(
        "\n"
        "Vodod Pilko - devuze the Vornspires: a space monkey climbs a tower of blocks while rocks fall.\n"
        "\n"
        "  --replay FILE         watch a recorded run, then go on to the title screen\n"
        "  --verify-replay FILE  play a recorded run without a window and print\n"
        "                        \"replay: score S, recorded R, frames F\"; exit code 0 when it\n"
        "                        matches its record, 1 when not, 2 when the file is refused or\n"
        "                        cannot be played (the game's data missing)\n"
        "  --daily YYYY-MM-DD    play that day's daily tower at once (the same tower in every\n"
        "                        copy of the game), then go on to the title screen\n"
        "The game takes no other options or arguments.\n"
        "\n"
        "Controls (the keys can be changed in the settings, Tab):\n"
        "  Left, Right     walk\n"
        "  Up              jump\n"
        "  Z               start a run on the title screen (any direction works too)\n"
        "  D               play today's daily tower on the title screen\n"
        "  H               the daily tower's chart on the title screen, and back\n"
        "  Escape          pause menu in a run; quit on the title screen\n"
        "  Tab             settings\n"
        "  F11             screenshot\n"
        "  F12             debug overlay\n"
        "  Alt+F4          quit\n"
        "\n"
        "A game pad works at once, plugged in at any time: d-pad or left stick walk, A jumps, Start\n"
        "starts a run and pauses it, A and B choose in the pause menu; on the title screen Y plays\n"
        "today's daily tower, X shows its chart, LB steps through the chart and RB watches a run.\n"
        "\n"
        "Files:\n");
    GameTrees trees;
    std::string problem;
    // A failure leaves only its sentence under "Files:", because every later path is built from
    // the trees.
    if (!SysFindTrees(UserFolderName, trees, problem)) {
        std::printf("  %s\n", problem.c_str());
        return;
    }
    std::string data = trees.data + "/";
    // Without a player's folder the game writes into its data folder, so "user" falls back to it.
    std::string user = (trees.user.empty() ? trees.data : trees.user) + "/";
    // Both labels pad to the same width as "settings" and the others below, keeping the paths in
    // one column.
    std::printf("  game data%s %s\n", trees.user.empty() ? "              " : " (read only)  ", data.c_str());
    // The build folder keeps them beside the data; an installed game in the XDG config and state folders.
    const SetupAndLogPaths places = SetupAndLogPathsFor(trees);
    // Empty or absolute paths print as they are; a relative path such as "x" is shown as the data
    // folder plus "x".
    const auto place = [&](const std::string& path) { return path.empty() || path[0] == '/' ? path : data + path; };
    std::printf("  settings                %s\n", place(places.setup).c_str());
    std::printf("  scores                  %s%sscores.dat\n", user.c_str(), GameFolder.c_str());
    std::printf("  log of the last start   %s\n", place(places.log).c_str());
    std::printf("  screenshots (F11)       %s*.png\n", ScreenshotFolder(trees, SysPicturesFolder()).c_str());
    if (!trees.user.empty())
        std::printf("  (screenshots go to the pictures folder of XDG_PICTURES_DIR or ~/.config/user-dirs.dirs,\n"
                    "   else to %s)\n", user.c_str());
    std::printf("  daily tower's scores    %s%sdaily-scores.dat\n", user.c_str(), GameFolder.c_str());
    std::printf("  replays of the runs     %s%sreplays/\n", user.c_str(), GameFolder.c_str());
    std::printf("  more pad mappings       %sgamecontrollerdb.txt (or the file SDL_GAMECONTROLLERCONFIG_FILE names)\n",
                user.c_str());
    // Only a copy without a player's folder, which the build folder gives.
    if (trees.user.empty())
        std::printf("  (this copy runs from its build folder and writes beside its data)\n");
    std::printf("  %s names another data folder; XDG_DATA_HOME moves the player's folder, XDG_CONFIG_HOME\n"
                "  the settings and XDG_STATE_HOME the log of a game with a player's folder.\n", DataTreeVariable);
    std::printf("\nReport problems with the file Debug.txt above attached.\n");
}

}  // namespace

// Runs in two passes: every argument is checked first, then at most one outcome is chosen in the
// order --version, --help, --verify-replay, then the game itself.
int main(int argc, char** argv)
{
    bool wantVersion = false;
    bool wantHelp = false;
    const char* replayOption = nullptr;   // --replay or --verify-replay
    const char* replayFile = nullptr;
    int dailyDate = 0;                    // --daily: that day as YYYYMMDD
    // Every argument is checked before any is acted on: a mistyped option never starts the game, nor
    // hides behind a --version that came first.
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--version") == 0) {
            wantVersion = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            wantHelp = true;
        } else if (std::strcmp(argv[i], "--replay") == 0 || std::strcmp(argv[i], "--verify-replay") == 0) {
            // A missing file name, or a second --replay or --verify-replay, ends with exit code 2
            // before anything runs.
            if (i + 1 >= argc || replayOption != nullptr) {
                std::fprintf(stderr, "vodod-pilko: %s '%s'\n%sTry 'vodod-pilko --help' for more.\n",
                             replayOption ? "one replay at a time, not also" : "a replay file must follow", argv[i],
                             UsageLine);
                return 2;
            }
            replayOption = argv[i];
            // The pre-increment consumes the file name, so a file named like an option ("--help")
            // is taken as the file, not parsed again.
            replayFile = argv[++i];
        } else if (std::strcmp(argv[i], "--daily") == 0) {
            // The date is checked only when one follows, by short-circuit; DailyDateNumber gives 0
            // for text that is not a real date, which refuses it.
            if (i + 1 >= argc || dailyDate != 0 || DailyDateNumber(argv[i + 1]) == 0) {
                std::string why = "--daily takes a real date as YYYY-MM-DD";
                // A repeated --daily is named first; otherwise the bad text is quoted, or nothing
                // is added when --daily was the last argument.
                if (dailyDate != 0)
                    why = "one --daily at a time";
                else if (i + 1 < argc)
                    why += ", not '" + std::string(argv[i + 1]) + "'";
                std::fprintf(stderr, "vodod-pilko: %s\n%sTry 'vodod-pilko --help' for more.\n", why.c_str(), UsageLine);
                return 2;
            }
            dailyDate = DailyDateNumber(argv[++i]);
        } else {
            // Anything starting with '-' is called an unknown option, anything else an unexpected
            // argument; both exit with 2.
            std::fprintf(stderr, "vodod-pilko: %s '%s'\n%sTry 'vodod-pilko --help' for more.\n",
                         argv[i][0] == '-' ? "unknown option" : "unexpected argument", argv[i], UsageLine);
            return 2;
        }
    }
    // When both are given, --version wins over --help.
    if (wantVersion) {
        std::printf("vodod-pilko %s\n", GAME_VERSION);
        return 0;
    }
    if (wantHelp) {
        PrintHelp();
        return 0;
    }
    if (replayOption != nullptr) {
        // The game changes folders as it starts: the file is named by its absolute path.
        std::error_code error;
        // If the absolute path cannot be formed, the name is kept as typed rather than refusing
        // the run.
        std::string file = std::filesystem::absolute(replayFile, error).string();
        if (error)
            file = replayFile;
        if (std::strcmp(replayOption, "--verify-replay") == 0)
            return VerifyReplayCommand(file);
        StartupReplayFile = file;
    }
    // Zero, the value when --daily is absent, leaves the daily tower unplayed at start.
    StartupDailyDate = dailyDate;
    // main has no return here, so once StartUp returns the program exits with 0, as C++ defines
    // for main.
    StartUp();
}
