// platform_internal.h -- how the parts of the platform layer start and reach one another
// (included only by src/platform/*.cpp)
#pragma once
#include "render.h"
#include "render_backend.h"

// Headless mode (tests): set by TestPlatformStart before anything else starts.
bool PlatformHeadless();

// Before any SDL subsystem starts (display.cpp): without a desktop session bus, SDL's D-Bus
// connection would launch a bus daemon of its own (slow, it can stall start-up, and the library
// leaks what it allocated when the machine has no machine id); tell D-Bus there is none instead.
void PlatformNoPrivateSessionBus();

// Audio layer (audio*.cpp): started by PlatformStart / TestPlatformStart. Headless starts only the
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
