// display_setup.cpp -- opening the display by the settings, the virtual area and the crash marker
#include "shell/display_setup.h"

#include <string>
#include <utility>
#include <vector>

#include "frame/frame_routine.h"
#include "game/game_assets.h"
#include "platform/display.h"
#include "platform/system.h"
#include "shell/common_assets.h"
#include "shell/setup_file.h"
#include "util/debug_log.h"
#include "util/settings.h"
#include "util/string_helpers.h"

const char* const CrashMarkerFile = "crash.dat";
bool DisplayFellBack = false;

namespace {

const char* const SetupSeparator = "-=-=-=-=-=-=-=-=-=-=-=-=-=-";
constexpr int DisplayRefresh = 60;

bool IsWide169(int w, int h) { return (w * 9) / 16 == h; }
bool IsWide1610(int w, int h) { return (w * 10) / 16 == h; }

bool IsEngineSlot(int engine) { return engine >= 0 && engine < EngineSlotCount; }

// Selects the back end of the engine entry and logs it; other values keep the last selection.
void SelectEngine()
{
    const int engine = EngineSettings[SettingEngine];
    if (IsEngineSlot(engine)) {
        VidSelectEngine(engine);
        LogLine(VidEngineUsingLine(engine));
    }
}

int FullScreenDepth()
{
    if (EngineSettings[SettingFullScreen] != 1) {
        return 0;
    }
    for (int depth : {32, 24, 16}) {
        if (VidModeExists(DisplayWidth, DisplayHeight, depth)) {
            return depth;
        }
    }
    // Full screen keeps the desktop's own mode and scales the picture, so any size can be shown on a
    // desktop; only without one does full screen fall back to a window.
    if (int desktop = VidDesktopDepth(); desktop > 0) {
        return desktop;
    }
    PostNotice("Can't set to fullscreen in this resolution.", 1);
    return 0;
}

// The name the settings panel shows for a slot: what it is on this platform.
const char* EngineLabel(int engine)
{
    return VidEngineName(engine);
}

// The size and mode last opened, where a failing Apply falls back to.
int LastOpenWidth = 0, LastOpenHeight = 0;
// What the fallback did, shown once loading is over (the engine test's frames would use up a notice's life).
std::vector<std::string> FallbackNotices;

// Tries the engine of the engine entry and then every other slot in turn; true once one opens.
bool OpenWithSomeEngine(int width, int height, int depth)
{
    for (int tries = 0; tries < EngineSlotCount; tries++) {
        if (VidOpen(width, height, depth, DisplayRefresh)) {
            return true;
        }
        LogLine(std::string("\t") + VidEngineName(VidEngine()) + " Driver could not be started");
        EngineSettings[SettingEngine] = (EngineSettings[SettingEngine] + 1) % EngineSlotCount;
        SelectEngine();
    }
    return false;
}

int ModeIndexOf(int width, int height)
{
    for (int i = 1; i <= DisplayModeCount; i++) {
        if (DisplayModeWidths[i] == width && DisplayModeHeights[i] == height) {
            return i;
        }
    }
    return 0;
}

// A marker left behind means the last set-up died half way: step away from the engine that was tried.
void HeedCrashMarker()
{
    if (!SysFileExists(CrashMarkerFile)) {
        return;
    }
    EngineSettings[SettingEngine] = VidEngineAfterCrash(EngineSettings[SettingEngine]);
}

// What cannot be opened never leaves the player without a window: the next engine slots first, then
// the previous size in a window, then the smallest window. Afterwards DisplayWidth/Height and the
// engine entry say what is open; false when nothing could be opened at all.
bool OpenByFallbackLadder(int depth, int wantedEngine)
{
    const int wantedWidth = DisplayWidth, wantedHeight = DisplayHeight;
    if (OpenWithSomeEngine(DisplayWidth, DisplayHeight, depth)) {
        return true;
    }
    const std::pair<int, int> fallbacks[] = {{LastOpenWidth, LastOpenHeight}, {800, 600}};
    for (const auto& [w, h] : fallbacks) {
        if (w <= 0 || h <= 0 || (w == wantedWidth && h == wantedHeight && depth == 0)) {
            continue;
        }
        DisplayWidth = w;
        DisplayHeight = h;
        depth = 0;
        EngineSettings[SettingEngine] = wantedEngine;
        SelectEngine();
        LogLine("\tResolution : " + std::to_string(DisplayWidth) + "x" + std::to_string(DisplayHeight) + ",0");
        if (OpenWithSomeEngine(DisplayWidth, DisplayHeight, depth)) {
            return true;
        }
    }
    return false;
}

// The settings take what really opened, so the file never asks again for what failed; the notices
// saying so wait until loading is over.
void RecordFallback(int wantedWidth, int wantedHeight, int wantedEngine)
{
    const bool sizeChanged = DisplayWidth != wantedWidth || DisplayHeight != wantedHeight;
    if (sizeChanged) {
        EngineSettings[SettingFullScreen] = 0;
        EngineSettings[SettingWidth] = DisplayWidth;
        EngineSettings[SettingHeight] = DisplayHeight;
        if (int index = ModeIndexOf(DisplayWidth, DisplayHeight); index > 0) {
            EngineSettings[SettingResolution] = index;
        }
        FallbackNotices.push_back(std::to_string(wantedWidth) + "x" + std::to_string(wantedHeight) +
                                  " could not be opened: back to " + std::to_string(DisplayWidth) + "x" +
                                  std::to_string(DisplayHeight) + " in a window.");
    }
    const bool engineChanged = EngineSettings[SettingEngine] != wantedEngine;
    if (engineChanged) {
        FallbackNotices.push_back(std::string(EngineLabel(wantedEngine)) + " could not be started: using " +
                                  EngineLabel(EngineSettings[SettingEngine]) + " instead.");
    }
    DisplayFellBack = sizeChanged || engineChanged;
    LastOpenWidth = DisplayWidth;
    LastOpenHeight = DisplayHeight;
}

std::string SizeText(int w, int h)
{
    return std::to_string(w) + "x" + std::to_string(h);
}

// A size the list does not offer. A window takes the largest offered size within the one asked for
// (the list holds only sizes that fit the desktop); full screen keeps the size in use. Either way the
// log says why, since the settings file is rewritten with the new size.
void ReplaceUnlistedSize(int askedW, int askedH)
{
    const VidRect area = VidWorkArea();
    const bool window = EngineSettings[SettingFullScreen] != 1 && area.width > 0 && area.height > 0;
    if (window) {
        if (int index = LargestListedWithin(askedW, askedH); index > 0) {
            DisplayWidth = DisplayModeWidths[index];
            DisplayHeight = DisplayModeHeights[index];
        }
    }
    std::string why;
    if (!IsUsableDisplaySize(askedW, askedH))
        why = " is not of a shape the game draws (4:3, 16:9 or 16:10)";
    else if (window && (askedW < DisplayModeWidths[1] || askedH < DisplayModeHeights[1]))
        why = " is smaller than any window size offered";
    else if (window)
        why = " does not fit as a window in the desktop's work area of " + SizeText(area.width, area.height) +
              " with its title bar";
    else
        why = " is not among the display's modes";
    const char* chosen = !window ? ", the size in use"
                         : DisplayWidth > askedW || DisplayHeight > askedH ? ", the smallest window size"
                                                                            : ", the largest usual size that fits";
    LogLine("\tThe size " + SizeText(askedW, askedH) + why + ": using " + SizeText(DisplayWidth, DisplayHeight) +
            chosen);
}

}  // namespace

bool IsSoftwareOpenGL(const std::string& renderer)
{
    const std::string name = UpperText(renderer);
    for (const char* word : {"LLVMPIPE", "SOFTPIPE", "SWRAST", "SOFTWARE", "LAVAPIPE"}) {
        if (name.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool ChooseEngineForThisMachine()
{
    if (SetupEngineGiven == 1 || EngineSettings[SettingEngine] != 0 || SysFileExists(CrashMarkerFile)) {
        return false;
    }
    SetupEngineGiven = 1;   // chosen once; the settings file then names the engine
    // Asking OpenGL for its name starts a driver: a crash here leaves the marker, which moves the next
    // start away from OpenGL as a crash in the set-up itself would.
    SysCreateFile(CrashMarkerFile);
    const std::string renderer = VidOpenGLRenderer();
    SysDeleteFile(CrashMarkerFile);
    if (!IsSoftwareOpenGL(renderer)) {
        return false;
    }
    // A software OpenGL draws a few hundred sprites a frame where our own rasterizer draws thousands.
    EngineSettings[SettingEngine] = EngineSoftware;
    LogLine("\tOpenGL draws in software on this machine (" + renderer +
            "): using the software renderer (DirectX 7 slot)");
    return true;
}

void BuildDisplayModeList()
{
    const int askedW = EngineSettings[SettingWidth], askedH = EngineSettings[SettingHeight];
    FillDisplayModeList();
    if (EngineSettings[SettingResolution] > 0) {
        DisplayWidth = askedW;
        DisplayHeight = askedH;
    } else {
        ReplaceUnlistedSize(askedW, askedH);
    }
    // A request the machine does not offer is replaced by the size in use.
    EngineSettings[SettingWidth] = DisplayWidth;
    EngineSettings[SettingHeight] = DisplayHeight;
}

void ChooseVirtualArea()
{
    VirtualWidth = 1280;
    VirtualHeight = 960;
    EngineSettings[SettingWidescreen] = 0;
    if (IsWide169(DisplayWidth, DisplayHeight)) {
        VirtualWidth = 1600;
        VirtualHeight = 900;
        EngineSettings[SettingWidescreen] = 1;
        LogLine("\tWidescreen mode!");
    }
    if (IsWide1610(DisplayWidth, DisplayHeight)) {
        VirtualWidth = 1440;
        VirtualHeight = 900;
        EngineSettings[SettingWidescreen] = 1;
        LogLine("\tWidescreen mode B (10:16)!");
    }
    VidSetVirtualResolution(VirtualWidth, VirtualHeight);
}

void OpenConfiguredDisplay()
{
    LogLine("");
    LogLine(SetupSeparator);
    LogLine("Applying Graphical Settings");
    if (CommonLoaded == 1) {
        VidClose();
        LogLine("\tChanged Graphics Mode ingame.");
    }

    HeedCrashMarker();
    SelectEngine();
    int depth = FullScreenDepth();
    LogLine("\tResolution : " + std::to_string(DisplayWidth) + "x" + std::to_string(DisplayHeight) + "," +
            std::to_string(depth));

    SysCreateFile(CrashMarkerFile);
    FallbackNotices.clear();
    if (!IsEngineSlot(EngineSettings[SettingEngine])) {
        EngineSettings[SettingEngine] = VidEngine();
    }
    const int wantedEngine = EngineSettings[SettingEngine];
    const int wantedWidth = DisplayWidth, wantedHeight = DisplayHeight;
    if (!OpenByFallbackLadder(depth, wantedEngine)) {
        LogLine("\tNo graphics driver could be started");
        CloseDebugLog();
        SysExit(1);
        return;
    }
    RecordFallback(wantedWidth, wantedHeight, wantedEngine);
    ChooseVirtualArea();
}

void ApplyGraphics()
{
    BuildDisplayModeList();
    const bool engineChosen = CommonLoaded == 0 && ChooseEngineForThisMachine();
    OpenConfiguredDisplay();
    LoadCommonAssets();
    LoadGameAssets();
    LogLine(SetupSeparator);
    SysDeleteFile(CrashMarkerFile);
    if (DisplayFellBack || engineChosen) {
        SaveSetup();   // the settings file holds what is really in use, not what failed
    }
    for (const std::string& notice : FallbackNotices) {
        PostNotice(notice, 1);
    }
    FallbackNotices.clear();
}
