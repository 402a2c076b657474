// replay_command.cpp -- the command-line ways to a replay file: watching it, or checking it unseen
#include "shell/replay_command.h"

#include <cstdio>

#include "game/game_assets.h"
#include "game/replay_watch.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "platform/render.h"
#include "platform/system.h"
#include "scores/replay_file.h"
#include "shell/startup.h"
#include "util/game_identity.h"

std::string StartupReplayFile;

int VerifyReplayCommand(const std::string& path)
{
    ReplayRecord replay;
    std::string reason;
    if (!LoadReplayFile(path, replay, reason)) {
        std::fprintf(stderr, "replay: %s refused: %s\n", path.c_str(), reason.c_str());
        return 2;
    }

    // No window, no sound and a renderer that draws nothing: only the run itself is worked out, and
    // its pictures are loaded for the rocks' pixel-exact hits. Nothing is written.
    HeadlessStart();
    HeadlessUseNullRenderer(true);
    // Only the game's own data is read: the player's folder is neither needed nor made (nor a home
    // folder to hold it), and a data tree that cannot be used is a failure to play, not a mismatch.
    GameTrees trees;
    std::string problem;
    SysFindTrees(UserFolderName, trees, problem);
    trees.user.clear();
    if (trees.data.empty() || !SysCheckDataTree(trees.data, {GameFolder}, problem) || !SysUseTrees(trees, problem)) {
        std::fprintf(stderr, "replay: %s cannot be played: %s\n", path.c_str(),
                     problem.empty() ? "the game's data folder was not found" : problem.c_str());
        return 2;
    }
    CreateTables();
    SysEnterTreeRoot();
    EnterGameFolder();
    VidSelectEngine(EngineSoftware);
    if (!VidOpen(replay.areaWidth, replay.areaHeight, 0, 60)) {
        std::fprintf(stderr, "replay: no display could be set up to play %s\n", path.c_str());
        return 2;
    }
    GfxAutoMidHandle(true);   // as the common assets' loading leaves it for the game's pictures
    LoadGamePictures();
    if (HeroImage == 0 || RockImage == 0) {
        std::fprintf(stderr, "replay: the game's pictures cannot be read, so %s cannot be played\n", path.c_str());
        return 2;
    }

    ReplayOutcome outcome = PlayReplay(replay, false);
    std::printf("replay: score %d, recorded %lld, frames %d\n", outcome.score, static_cast<long long>(replay.score),
                outcome.frames);
    if (!outcome.matches && outcome.score == replay.score)
        std::fprintf(stderr, "replay: the run played out otherwise than recorded (height %d against %d, %d frames "
                             "against %d, ending %d against %d)\n",
                     outcome.height, replay.height, outcome.frames, replay.frames, outcome.endCode, replay.endCode);
    return outcome.matches ? 0 : 1;
}
