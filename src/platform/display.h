// display.h -- the window or full-screen display, its modes, the virtual drawing area and presenting
#pragma once
#include <string>

#include "render.h"

// Engine slots. The settings file names 1 and 2 "DX9" and "DX7" after the framework;
// on this platform they are SDL's own renderer and our software rasterizer. display.cpp keeps one
// row per slot (its back end, name, log line, role and crash fallback), read by the Vid*Engine* calls.
constexpr int EngineOpenGL = 0;
constexpr int EngineSdl = 1;
constexpr int EngineSoftware = 2;
constexpr int EngineSlotCount = 3;

struct VidMode {
    int width, height, depth, refresh;
};

struct VidRect {
    int x, y, width, height;
};

void PlatformStart();                                   // once, first thing at start-up: video, audio, joystick layers
void PlatformStartVideo();                              // the first half of PlatformStart: video, events, joysticks
void PlatformStartAudio();                              // the second half: the audio layer
// Whether a real window can be shown (not merely an off-screen one); false with a sentence for the player.
bool VidCanOpenWindows(std::string& problem);
void VidSetTitle(const std::string& title);             // window title, also for windows opened later
void VidSetIcon(const std::string& pngPath);            // window icon from a PNG, also for later windows; a bad file leaves none
int VidModeCount();                                     // number of display modes the machine offers
VidMode VidModeAt(int i);                               // mode i, 0 <= i < VidModeCount()
bool VidModeExists(int width, int height, int depth);   // a mode of that size and depth at any refresh rate
void VidSelectEngine(int slot);                         // back end for the next VidOpen (EngineOpenGL...)
int VidEngine();                                        // slot of the open display, or the selected one
const char* VidEngineName(int slot);                    // what the slot's back end is called ("OpenGL"); "" for no slot
const char* VidEngineRole(int slot);                    // what the settings panel says it is for ("Optimum"); ""
const char* VidEngineUsingLine(int slot);               // logged when the settings choose the slot (framework's names)
int VidEngineAfterCrash(int slot);                      // slot to try after a set-up died in this one; no slot: itself
// The OpenGL renderer's name (GL_RENDERER) as a small hidden window sees it, without opening the
// display; "" when OpenGL cannot be started at all.
std::string VidOpenGLRenderer();
bool VidOpen(int width, int height, int depth, int refresh); // depth 0 opens a window; false when the back end cannot start
void VidClose();                                        // closes the display; handles of images and fonts die with it
bool VidIsOpen();
// Where a picture of width x height sits in a full-screen window: as large as fits with its own
// shape, centred, bars on the rest.
VidRect VidPictureRect(int windowWidth, int windowHeight, int width, int height);
int VidDesktopDepth();   // colour depth of the desktop full screen keeps; 0 when there is no desktop
// The part of the desktop a window may take (less panels and docks, not less the window's own title
// bar), on the monitor the window is on; 0 x 0 when unknown. Asked when the window sizes are listed.
VidRect VidWorkArea();
void VidSetVirtualResolution(int width, int height);    // drawing coordinates mapped onto the whole display
int VidVirtualWidth();
int VidVirtualHeight();
int VidWidth();                                         // display size in pixels
int VidHeight();
void VidPresent(bool vsync);                            // shows the back buffer; also reads pending window events
Pixmap VidGrabWindow();                                 // the whole window's back buffer, bars included
void VidFinishDrawing();                                // draws what was submitted without showing it (a dropped frame)
bool VidCloseRequested();                               // true once after the window's close button; clears the request
// While on, the back buffer holds the picture just shown after every VidPresent, on every back end, so
// the next drawing can go over it (flip chains leave it undefined otherwise). Off again at VidClose.
void VidKeepPresentedPicture(bool on);
bool VidFocusLost();       // true once after the window lost the keyboard focus or was minimised; clears it
bool VidMinimised();       // the window is minimised (hidden) now
