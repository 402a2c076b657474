// platform_internal.h -- how the parts of the platform layer start and reach one another
// (included only by src/platform/*.cpp)
#pragma once
#include <string>
#include <vector>

#include "display.h"
#include "render.h"
#include "render_backend.h"

// The headless platform (headless.cpp), asked by the parts it shares with the real one. HeadlessActive
// (headless.h) tells which of the two is running.
void HeadlessLeave();                                 // PlatformStartVideo: the real platform takes over
int HeadlessClock();                                  // SysClock while headless: the virtual clock in ms
const std::vector<VidMode>& HeadlessModes();          // VidModeAt's list while headless
VidRect HeadlessWorkArea();                           // VidWorkArea while headless (0 x 0: unknown)
// The back end a headless VidOpen of that slot and size draws with: the software renderer into memory
// (whatever the slot), or the null renderer; null when a script makes that slot or size fail.
const RenderBackend* HeadlessBackend(int slot, int width, int height);
bool HeadlessForgetsPictures();                       // headless presents leave the back buffer undefined
std::string HeadlessOpenGLRenderer();                 // VidOpenGLRenderer while headless
void HeadlessRunInputScript(int clockMs);             // every headless input pump: a test's input over time
void HeadlessCallExitHook(int code);                  // SysExit while headless: a test's hook, which throws back into it
// SysReadTextCapped: the errno a script fails a file's open (step 0) or read (step 1) with, or 0.
int HeadlessFileFault(const std::string& path, int step);

// The game's trees (game_trees.cpp), for SysChangeDir: in the trees a folder change moves within them
// only. True when the trees handled the change (whether or not it happened); false without trees.
bool ChangeDirInTrees(const std::string& path);

// Before any SDL subsystem starts (display.cpp): without a desktop session bus, SDL's D-Bus
// connection would launch a bus daemon of its own (slow, it can stall start-up, and the library
// leaks what it allocated when the machine has no machine id); tell D-Bus there is none instead.
void PlatformNoPrivateSessionBus();

// Audio layer (audio*.cpp): started by PlatformStart / HeadlessStart. Headless starts only the
// silent back end, which then records every call for TestSoundLog.
void SndStartUp(bool headless);
// Stops every channel and closes each back end: its sources, buffers, context and device, so that an
// output that writes a file (OpenAL's wave writer, a recording server) finishes it. Called by SysExit on
// every way out, and once more harmlessly at normal process exit; the silent back end stays current.
void SndShutDown();

// Renderer front end (render.cpp), driven by the display code (display.cpp):
void RenderBegin(const RenderBackend* backend, int displayWidth, int displayHeight);  // after the back end's Init
void RenderEnd();                                    // before the back end's Shutdown; every image and font dies
void RenderSetVirtual(int virtualWidth, int virtualHeight);
void RenderSetOrigin(int x, int y);                    // the picture's top-left corner in the window, in pixels
void RenderFlush();                                  // hands queued quads to the back end (before present and grab)
const RenderBackend* RenderCurrentBackend();
void RenderPutPicture(const Pixmap& picture);        // a display-sized picture copied into the back buffer         // null when no display is open
