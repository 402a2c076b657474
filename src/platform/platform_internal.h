// platform_internal.h -- how the parts of the platform layer start and reach one another
// (included only by src/platform/*.cpp)
#pragma once
#include "render.h"
#include "render_backend.h"

// Headless mode (tests): set by TestPlatformStart before anything else starts.
bool PlatformHeadless();

// The game's trees (game_trees.cpp), for SysChangeDir: in the trees a folder change moves within them
// only. True when the trees handled the change (whether or not it happened); false without trees.
bool ChangeDirInTrees(const std::string& path);

// Before any SDL subsystem starts (display.cpp): without a desktop session bus, SDL's D-Bus
// connection would launch a bus daemon of its own (slow, it can stall start-up, and the library
// leaks what it allocated when the machine has no machine id); tell D-Bus there is none instead.
void PlatformNoPrivateSessionBus();

// Audio layer (audio*.cpp): started by PlatformStart / TestPlatformStart. Headless starts only the
// silent back end, which then records every call for TestSoundLog.
void SndStartUp(bool headless);

// Renderer front end (render.cpp), driven by the display code (display.cpp):
void RenderBegin(const RenderBackend* backend, int displayWidth, int displayHeight);  // after the back end's Init
void RenderEnd();                                    // before the back end's Shutdown; every image and font dies
void RenderSetVirtual(int virtualWidth, int virtualHeight);
void RenderSetOrigin(int x, int y);                    // the picture's top-left corner in the window, in pixels
void RenderFlush();                                  // hands queued quads to the back end (before present and grab)
const RenderBackend* RenderCurrentBackend();
void RenderPutPicture(const Pixmap& picture);        // a display-sized picture copied into the back buffer         // null when no display is open
