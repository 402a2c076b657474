// display_setup.h -- opening the display by the settings, the virtual area and the crash marker
#pragma once
#include <string>

#include "frame/display_state.h"

void ApplyGraphics();   // opens (or reopens) the display and reloads every asset

// The steps of ApplyGraphics, also run on their own by the tests
extern const char* const CrashMarkerFile;   // "crash.dat" in the game folder while the display is set up
void BuildDisplayModeList();                // FillDisplayModeList, then settles DisplayWidth/Height, resolution, width, height
void OpenConfiguredDisplay();               // engine, depth, crash marker, VidOpen and its fallbacks, virtual area
void ChooseVirtualArea();                   // VirtualWidth/Height and the widescreen entry by the display's shape
extern bool DisplayFellBack;                // the last set-up opened something other than what was asked
// OpenGL's renderer names one of Mesa's software rasterizers (llvmpipe, softpipe, swrast...)
bool IsSoftwareOpenGL(const std::string& renderer);
// The first set-up without an engine in the settings: slot 2 where OpenGL draws in software; true
// when it changed the engine (logged; ApplyGraphics then saves the settings)
bool ChooseEngineForThisMachine();
