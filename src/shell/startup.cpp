// startup.cpp -- the program's one straight start: tables, log, settings, audio, display, title
#include "shell/startup.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/asset_handles.h"
#include "frame/display_state.h"
#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "frame/screenshot.h"
#include "frame/tunnel.h"
#include "game/backdrop.h"
#include "game/game_assets.h"
#include "game/game_loop.h"
#include "game/replay_watch.h"
#include "game/tower.h"
#include "input/controls.h"
#include "input/menu_input.h"
#include "music/music.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/system.h"
#include "scores/score_file.h"
#include "scores/score_table.h"
#include "settings_menu/settings_menu.h"
#include "shell/display_setup.h"
#include "shell/replay_command.h"
#include "shell/farewell.h"
#include "shell/setup_file.h"
#include "shell/signals.h"
#include "shell/title_screen.h"
#include "shell/xdg_places.h"
#include "util/debug_log.h"
#include "util/game_identity.h"
#include "util/settings.h"

const char* const LockFileName = "running.lock";
std::string TreeNotice;
int StartupDailyDate = 0;

namespace {

std::vector<std::string> PlacesNotes;   // what placing Setup.ini and Debug.txt did, for the log once open

constexpr int SplashMilliseconds = 2500;

std::string UpperPrefix(const std::string& text, size_t length)
{
    std::string prefix = text.substr(0, std::min(length, text.size()));
    for (char& ch : prefix) {
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return prefix;
}

// The upward actions of the frame routine, the waits and the settings panel.
void InstallFrameHooks()
{
    FrameHooks.SaveSetup = SaveSetup;
    FrameHooks.TakeScreenshot = TakeScreenshot;
    FrameHooks.SettingsMenu = SettingsMenu;
    FrameHooks.UpdateMusic = UpdateMusic;
    FrameHooks.ApplyGraphics = ApplyGraphics;
    FrameHooks.Farewell = Farewell;
}

}  // namespace

void CreateTables()
{
    ResetGameIdentity();
    ResetTitleState();
    ResetTunnel();
    ResetTower();
    ResetBackdrop();
    ResetDisplayState();
    ResetAssetHandles();
    ResetGameAssets();
    ResetDrawBudget();
    ResetFrameState();
    FrameStartTime = Clock();

    ResetEngineSettings();
    SetupEngineGiven = 0;

    ResetControls();
    ResetInputDevice();
    ResetScores();
    ResetScoreTable();
    ResetSettingsMenu();
    ResetRunState();
    ResetAudioDrivers();
    InstallFrameHooks();
}

void ChooseAudioDriver(int setupHadDriverLine)
{
    if (!setupHadDriverLine) {
        bool chosen = false;
        for (size_t i = 0; i < AudioDriverList.size(); i++) {
            const std::string& name = AudioDriverList[i];
            if (UpperPrefix(name, 6) == "OPENAL" && !chosen) {
                EngineSettings[SettingAudioDriver] = static_cast<int>(i);
                chosen = true;
            }
            if (UpperPrefix(name, 4) == "FREE" && !chosen) {
                EngineSettings[SettingAudioDriver] = static_cast<int>(i);
                chosen = true;
            }
            if (UpperPrefix(name, 6) == "DIRECT") {
                EngineSettings[SettingAudioDriver] = static_cast<int>(i);
                chosen = true;
            }
        }
    }
    LogLine("Setting Audio Driver");
    int position = EngineSettings[SettingAudioDriver];
    bool inUse = false;
    if (position >= 0 && position < static_cast<int>(AudioDriverList.size())) {
        const std::string& name = AudioDriverList[position];
        if (SndDriverExists(name)) {
            if (UpperPrefix(name, 6) != "OPENAL" || SndOpenALUsable()) {
                SndSetDriver(name);
            }
        }
        inUse = UpperPrefix(SndCurrentDriver(), 100) == UpperPrefix(name, 100);
        if (!inUse) {
            LogLine("\t" + name + " has no working sound device this time");
        }
        AudioDeviceMissing = inUse ? "" : name;
    }
    // Without a device this start is silent, but the file keeps what the player chose; a first start's
    // own pick is kept only when it worked, so a later start with a device chooses afresh.
    AudioDriverSettled = (setupHadDriverLine || inUse) ? 1 : 0;
    LogLine("Set Audio Driver");
    LogLine("\tUsing " + SndCurrentDriver());
    LogLine("");
}

// Finds the data tree and, for an installed game, the player's own tree, without writing anything.
// Without a readable data tree and its game folder the program stops here, with a message. A missing
// common folder is no reason to stop: its fonts, pictures and jingle load as handle 0 and the game
// plays on with the renderer's built-in font.
GameTrees FindGameTrees()
{
    GameTrees trees;
    std::string problem;
    if (!SysFindTrees(UserFolderName, trees, problem) || !SysCheckDataTree(trees.data, {GameFolder}, problem)) {
        SysFatal(GameName, problem);
    }
    return trees;
}

// Makes the player's folder and enters the trees; says where the player's files go when the game's own
// folder cannot be written.
void EnterGameTrees()
{
    GameTrees trees = FindGameTrees();
    std::string problem;
    if (!SysUseTrees(trees, problem)) {
        SysFatal(GameName, problem);
    }
    if (trees.dataReadOnly) {
        const SetupAndLogPaths paths = SetupAndLogPathsFor(trees);
        TreeNotice = "The game's folder cannot be written: your scores are kept in " + trees.user +
                     "/, your settings in " + paths.setup + " and the log in " + paths.log;
        std::fprintf(stderr, "%s: %s\n", GameName.c_str(), TreeNotice.c_str());
    }
}

// Two copies of the game on one player's folder would each save their own score list over the other's.
// A lock that cannot be taken at all cannot keep a second copy out either, so the game does not start.
void LockPlayerFolder()
{
    std::string reason;
    SysLockResult lock = SysLockFile(LockFileName, &reason);
    if (lock == SysLockResult::Busy) {
        SysFatal(GameName, "The game is already running for this player (" + SysCurrentDir() +
                               "): only one copy at a time can keep the settings and scores.");
    }
    if (lock == SysLockResult::Unavailable) {
        SysFatal(GameName, "The lock " + SysCurrentDir() + "/" + LockFileName + " cannot be taken (" + reason +
                               "), so the game cannot make sure it is the only copy keeping your settings and "
                               "scores. Remove or mend it and start again.");
    }
}

// Nothing is written anywhere before the data is found, a window can be shown and no other copy runs:
// the player's folder is made only then, and the sound layer (whose server keeps files of its own)
// starts last.
void StartUp()
{
    SysCatchQuitSignals(QuitOnSignal);
    FindGameTrees();
    PlatformStartVideo();
    if (std::string problem; !VidCanOpenWindows(problem)) {
        std::fprintf(stderr, "%s: %s\n", GameName.c_str(), problem.c_str());
        SysExit(1);
    }
    EnterGameTrees();
    LockPlayerFolder();
    PlacesNotes = PlaceSetupAndLog(SysCurrentTrees());
    PlatformStartAudio();
    StartUpFromProgramFolder();
}

void StartUpFromProgramFolder()
{
    CreateTables();
    VidSetTitle(GameTitleText);
    InHidePointer();
    FrameStartTime = Clock();

    // The data folder: the root of the game's trees, or Files/ below the current folder in tests.
    if (!SysEnterTreeRoot())
        SysChangeDir("Files/");
    OpenDebugLog();
    for (const std::string& line : PlacesNotes) LogLine(line);
    std::vector<std::string> padLog;
    LoadPadMappings(padLog);
    for (const std::string& line : padLog) LogLine(line);
    if (!TreeNotice.empty())
        LogLine("\t" + TreeNotice);
    VidSetIcon(GameFolder + "icon.png");
    AudioDriverList = SndDriverNames();
    int hadDriverLine = LoadSetup();
    ChooseAudioDriver(hadDriverLine);

    LogLine("");
    LogLine("\tRequested Resolution : " + std::to_string(EngineSettings[SettingWidth]) + "x" +
            std::to_string(EngineSettings[SettingHeight]));
    LogLine("\tSetup Loaded");
    LogLine("");
    LogLine("Grabbing Previous Scores");
    LogLine("");

    EnterGameFolder();
    int splashDeadline = Clock() + SplashMilliseconds;
    ApplyGraphics();

    LogLine("Finished Loading");
    ArmQuitSignalSaves();   // the settings and the score list are whole from here on
    if (!TreeNotice.empty())
        PostNotice(TreeNotice, 1);

    HoldSplash(splashDeadline);
    if (!StartupReplayFile.empty()) {
        WatchReplayFile(StartupReplayFile);
        // The Escape that ended the replay is still held: the title waits for its release, as after
        // a replay watched from the chart, instead of taking it as leaving the game.
        Title.escapeLatch = 1;
        Title.startLatch = 1;
    }
    if (StartupDailyDate != 0)
        PlayRunFromTitle(Title, StartupDailyDate);
    TitleScreen();
}

// The last loading frame stays on screen until the splash has had its time; closing the window
// meanwhile leaves at once.
void HoldSplash(int deadline)
{
    while (Clock() < deadline) {
        SysAnswerQuitSignal();
        SysSleep(1);
        LeaveIfQuitRequested();
    }
}
