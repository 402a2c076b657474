// headless_script.h -- scripting the headless platform, for tests and benchmarks only
//
// What a test or a benchmark sets up and reads back on the headless platform (headless.h): the desktop
// it pretends to have, renderer failures, keys, mouse and pads held over time, the silent audio back
// end's record of calls, the exit hook and file faults. The programs never include it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "display.h"
#include "headless.h"

// Display
void TestSetDisplayModes(const std::vector<VidMode>& modes);  // default: a handful of 4:3, 16:9, 16:10 modes
void TestSetWorkArea(int width, int height);                   // the desktop's work area; default 0 x 0, unknown
void TestSetOpenGLRenderer(const std::string& name);           // what VidOpenGLRenderer reports ("" none)
void TestFailEngine(int slot, bool fail);                     // VidOpen with that slot then fails
void TestFailDisplaySize(int width, int height);              // VidOpen of that size then fails on every slot (0, 0: none)
int TestPresentCount();                                       // VidPresent calls so far
// Presents then leave the back buffer filled with magenta, as a flip chain may leave it undefined.
void TestForgetPicturesOnPresent(bool on);
void TestLoseFocus();                                         // the window loses the keyboard focus
void TestMinimise(bool minimised);                            // minimised (also a focus loss) or restored

// Input: the test sets what is held; hits and typed characters queue as a real keyboard would
void TestKeyDown(int key);
void TestKeyUp(int key);
void TestReleaseAll();
void TestTypeChar(int ch);
void TestMouseMove(float x, float y);            // virtual units
void TestMouseButton(int button, bool down);
void TestRequestClose();
// Called on every input pump with the virtual clock, so a test can script input over time inside a
// loop it does not control (a wait for a key, a modal screen).
void TestSetInputScript(std::function<void(int clockMs)> script);

// Joysticks
int TestAddJoystick(const std::string& name, int buttonMask, bool hasHat);  // returns its port
void TestJoyAxis(int port, int axis, float value);
void TestJoyHat(int port, float hat);
void TestJoyButton(int port, int button, bool down);

// SDL's own joystick and game-controller layers in the headless game: their device events are read on
// every input pump, so SDL's virtual pads are attached, read and removed by the real code. Starts the
// layers (false when SDL cannot) and forgets the scripted pads.
bool TestUseSdlJoysticks();
// A virtual pad: a game controller SDL knows by its type (the standard button and axis order), or an
// unknown joystick with 6 axes, 12 buttons and a hat. Returns SDL's instance id, -1 on failure.
int TestAttachVirtualPad(const std::string& name, bool gameController, int vendor, int product);
void TestDetachVirtualPad(int instance);
std::string TestVirtualPadGuid(int instance);
void TestVirtualPadButton(int instance, int button, bool down);   // raw button numbers of the device
void TestVirtualPadAxis(int instance, int axis, int value);       // -32768..32767
void TestVirtualPadHat(int instance, int sdlHat);                 // SDL_HAT_* bits: 1 up, 2 right, 4 down, 8 left

// Audio: every call of the audio layer on the silent back end, in order (HeadlessClearSoundLog forgets them)
struct TestSoundCall {
    std::string op;     // "load", "alloc", "cue", "resume", "stop", "volume", "pan", "rate", "close"
    int sound = 0, channel = 0;
    float value = 0;
    std::string path;
};
const std::vector<TestSoundCall>& TestSoundLog();
void TestFinishSound(int channel);               // the channel reaches its end

// Exit: SysExit calls this hook (it must not return normally: throw from it)
void TestSetExitHook(std::function<void(int code)> hook);

// Files: a fault to give when a file is opened (step 0) or read (step 1) by SysReadTextCapped: the hook
// returns the error number to fail with, or 0 to go on normally. An empty hook clears it.
void TestSetFileFault(std::function<int(const std::string& path, int step)> fault);
