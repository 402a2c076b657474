// startup.cpp -- the program's one straight start: tables, credits, log, settings, audio, display, title
#include "shell/startup.h"

#include <algorithm>
#include <cctype>

#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "shell/farewell.h"
#include "game/backdrop.h"
#include "game/game_assets.h"
#include "game/game_loop.h"
#include "game/tower.h"
#include "input/controls.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/system.h"
#include "scores/score_file.h"
#include "scores/score_table.h"
#include "settings_menu/settings_menu.h"
#include "shell/common_assets.h"
#include "shell/debug_log.h"
#include "shell/display_setup.h"
#include "game/replay_watch.h"
#include "shell/replay_command.h"
#include "shell/setup_file.h"
#include "shell/signals.h"
#include "shell/title_screen.h"
#include "util/engine_test.h"
#include "util/settings.h"

// ---- Identity ----------------------------------------------------------------
const std::string GameName = "Vodod Pilko";
const std::string GameSubtitle = "devuze the Vornspires";
std::string GameTitleText;
const std::string UserFolderName = "vodod-pilko";
const std::string GameFolder = [] {
    std::string digits = "000" + std::to_string(WeekNumber);   // always exactly three digits
    return digits.substr(digits.size() - 3) + "/";
}();

// ---- Start-up state ------------------------------------------------------------
std::string CreditLines[CreditLineCount];
int CreditCount = 1;
float BackdropPhases[3] = {0, 85, 170};
int PointerMode = 0;
int ControlsPagePlayers = 4;

namespace {

constexpr int SplashMilliseconds = 2500;

void AddCredit(const std::string& line)
{
    if (CreditCount < CreditLineCount) {
        CreditLines[CreditCount] = line;
        CreditCount++;
    }
}

void FillCredits()
{
    for (std::string& line : CreditLines) {
        line.clear();
    }
    CreditCount = 1;
    AddCredit("A Game by Tobrisk");
    AddCredit("velmont.example | tobrisk.example");
    AddCredit("");
    AddCredit("Game");
    AddCredit("Made with Corvane");
    AddCredit("using Tobrisk's Framework");
    AddCredit("");
    AddCredit("Graphics");
    AddCredit("Font : SVBasicManual by DejaVu");
    AddCredit("Font : Blue Highway by Dharma Type");
    AddCredit("Font : Acknowledge TT by Fontworks");
    AddCredit("All other graphics by Tobrisk");
    AddCredit("");
    AddCredit("Sound");
    AddCredit("Title Music by Tobrisk");
    AddCredit("Sound Effects by Tobrisk");
}

std::string UpperPrefix(const std::string& text, size_t length)
{
    std::string prefix = text.substr(0, std::min(length, text.size()));
    for (char& ch : prefix) {
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return prefix;
}

// The start values of the handles and frame state that belong to the shell and the frame services.
void ResetShellState()
{
    DisplayModeCount = 0;
    std::fill(std::begin(DisplayModeWidths), std::end(DisplayModeWidths), 0);
    std::fill(std::begin(DisplayModeHeights), std::end(DisplayModeHeights), 0);
    DisplayWidth = 800;
    DisplayHeight = 600;
    VirtualWidth = 1280;
    VirtualHeight = 960;

    std::fill(std::begin(FontTable), std::end(FontTable), 0);
    std::fill(std::begin(SizedFontTable), std::end(SizedFontTable), 0);
    IconsImage = IconsImageSharp = 0;
    MakerLogoImage = SiteLogoImage = 0;
    BadgesImage = 0;
    BadgeSound = 0;
    std::fill(std::begin(SoundEffects), std::end(SoundEffects), 0);
    std::fill(std::begin(ChannelTable), std::end(ChannelTable), 0);
    CommonLoaded = 0;
    FontScaleA = FontScaleB = 1;

    HeroImage = BlockImage = FloorImage = RockImage = GameLogoImage = StarImage = 0;
    TitleMusic = GameMusic = 0;
    TargetFrameRate = 60;

    std::fill(std::begin(DrawLimits), std::end(DrawLimits), 0);
    std::fill(std::begin(DrawCounts), std::end(DrawCounts), 0);
    DrawLimits[1] = 50000;
    DrawLimits[2] = 50000;

    FramePhase = 0;
    SmoothedFps = 0;
    CollectedCount = 0;
    OverlayOn = 1;
    SettingsOpen = 0;
    PlayState = 0;
    MouseX = MouseY = 0;
    MouseClicked1 = MouseClicked2 = 0;
    NoticeList.clear();
}

}  // namespace

void CreateTables()
{
    GameTitleText = "#" + std::to_string(WeekNumber) + " : " + GameName + " " + GameSubtitle;
    FillCredits();
    BackdropPhases[0] = 0;
    BackdropPhases[1] = 85;
    BackdropPhases[2] = 170;

    std::fill(std::begin(TowerGrid), std::end(TowerGrid), 0);
    StarList.clear();

    ResetShellState();
    FrameStartTime = Clock();

    ResetEngineSettings();
    SetupEngineGiven = 0;
    for (JoystickInfo& joystick : JoystickTable) {
        joystick = JoystickInfo{};
    }
    JoystickCount = 0;
    DiscoverJoysticks();

    std::fill(std::begin(TopScores), std::end(TopScores), nullptr);
    ScoreList.clear();

    std::fill(std::begin(ControlBindings), std::end(ControlBindings), 0);
    SetDefaultBindings();

    // Values the rest of start-up sets once the display is open; tests start from them too.
    PointerMode = 0;
    ControlsPagePlayers = 4;
    BadgeCount = 16;
    SettingsPanelOffset = -300;
    std::fill(std::begin(RunBest), std::end(RunBest), 0);
    RockList.clear();

    AudioDriverList = SndDriverNames();
    AudioDriverSettled = 1;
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
    }
    // Without a device this start is silent, but the file keeps what the player chose; a first start's
    // own pick is kept only when it worked, so a later start with a device chooses afresh.
    AudioDriverSettled = (setupHadDriverLine || inUse) ? 1 : 0;
    LogLine("Set Audio Driver");
    LogLine("\tUsing " + SndCurrentDriver());
    LogLine("");
}

void EnterGameFolder()
{
    SysChangeDir(GameFolder);
}

// Finds the data tree and, for an installed game, the player's own tree. Without a readable data tree
// and its game folder the program stops here, before anything is written or any window opens. A
// missing common folder is no reason to stop: its fonts, pictures and jingle load as handle 0 and the
// game plays on with the renderer's built-in font.
void EnterGameTrees()
{
    GameTrees trees;
    std::string problem;
    if (!SysFindTrees(UserFolderName, trees, problem) ||
        !SysCheckDataTree(trees.data, {GameFolder}, problem) || !SysUseTrees(trees, problem)) {
        SysFatal(GameName, problem);
    }
}

void StartUp()
{
    EnterGameTrees();
    SysCatchQuitSignals(QuitOnSignal);
    PlatformStart();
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

    PointerMode = 0;
    ControlsPagePlayers = 4;
    BadgeCount = 16;
    PlayState = 0;
    std::fill(std::begin(RunBest), std::end(RunBest), 0);
    RockList.clear();
    LogLine("Finished Loading");
    ArmQuitSignalSaves();   // the settings and the score list are whole from here on

    // The last loading frame stays on screen until the splash has had its time; closing the window
    // meanwhile leaves at once.
    while (Clock() < splashDeadline) {
        SysAnswerQuitSignal();
        SysSleep(1);
        if (QuitRequested()) Farewell();
    }
    if (!StartupReplayFile.empty())
        WatchReplayFile(StartupReplayFile);
    TitleScreen();
}
