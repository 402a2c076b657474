// headless_state.h -- the switches of the headless platform, set by its start and by scripts
// (included only by headless.cpp and headless_script.cpp; the other platform parts ask through platform_internal.h)
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "display.h"

// ---- Headless platform state -------------------------------------------------------------------
struct HeadlessSwitches {
    bool active = false;                              // HeadlessStart ran and PlatformStart did not since
    int clockMs = 0;                                  // the virtual clock
    std::vector<VidMode> displayModes;                // what VidModeAt lists
    VidRect workArea = {0, 0, 0, 0};                  // the desktop's work area (0 x 0: unknown)
    bool engineFails[EngineSlotCount] = {};           // VidOpen with this slot fails
    int failWidth = 0, failHeight = 0;                // VidOpen of this size fails on every slot
    std::string openGLRendererName;                   // what VidOpenGLRenderer reports
    bool nullRenderer = false;                        // VidOpen takes NullBackend
    bool forgetPictures = false;                      // presents leave the back buffer undefined
    std::function<void(int clockMs)> inputScript;     // run on every input pump
    std::function<void(int code)> exitHook;           // SysExit calls it
    std::function<int(const std::string& path, int step)> fileFault;  // errno for reads of player files
};
extern HeadlessSwitches Headless;
