// platform_state.h -- the state the window, input, clock and headless parts of the platform share
// (included only by src/platform/*.cpp)
#pragma once
#include <string>
#include <vector>

#include "display.h"

struct SDL_Window;

constexpr int KeyCodeCount = 256;        // Windows virtual-key codes 0..255
constexpr int MouseButtonCount = 4;      // 1 left, 2 right, 3 middle (entry 0 unused)
constexpr int JoystickPortCount = 4;     // pads the platform keeps a number for; more are left closed
constexpr int JoyAxisCount = 6;          // X, Y, Z, R, U, V
constexpr int TypedCharQueueSize = 256;  // typed characters waiting to be read
constexpr int LogFileCount = 8;          // log files open at once

// ---- Platform state ----------------------------------------------------------------------------
// Display
extern SDL_Window* DisplayWindow;                            // null when closed, and always when headless
extern bool DisplayOpen;
extern int DisplayPixelWidth, DisplayPixelHeight;
extern int DisplayOriginX, DisplayOriginY;                    // the picture's corner in the window (bars in full screen)
extern int DisplayVirtualWidth, DisplayVirtualHeight;
extern int PresentCount;                                     // VidPresent calls so far

// Keyboard, mouse, close request
extern bool KeyHeld[KeyCodeCount];
extern int KeyHits[KeyCodeCount];
extern int TypedChars[TypedCharQueueSize];
extern int TypedCharHead, TypedCharCount;
extern float MousePixelX, MousePixelY;                       // pointer in display pixels
extern bool MouseHeld[MouseButtonCount];
extern int MouseHits[MouseButtonCount];
extern int MousePresses[MouseButtonCount];                  // every press since the start, never cleared
extern bool PointerVisible;
extern bool CloseRequest;
extern bool FocusLostEvent;                                  // focus lost or minimised since the last VidFocusLost
extern bool WindowMinimised;
extern bool KeyStale[KeyCodeCount];                          // held when the display changed: ignored until released
extern bool MouseStale[MouseButtonCount];
extern int LastPumpClock;

// Joysticks: opened SDL joysticks on the real platform, scripted values on the headless one. A port
// keeps its pad's GUID after the pad is unplugged, so the same pad plugged in again gets it back.
struct JoyPort {
    std::string name;
    std::string guid;           // SDL's device GUID as text; empty for a port never used
    int buttonMask = 0;
    bool hasHat = false;
    bool attached = false;
    bool standard = false;      // read through SDL's game-controller layer, in the standard layout
    float axes[JoyAxisCount] = {};
    float hat = -1;
    unsigned buttons = 0;       // headless: held buttons, bit b for button b
    void* device = nullptr;     // SDL_Joystick* on the real platform
    void* controller = nullptr; // SDL_GameController* for a standard pad
    int instance = -1;          // SDL's instance id while attached
};
extern JoyPort JoyPorts[JoystickPortCount];
extern int JoyPortCount;                                    // ports ever used: the highest + 1
extern int JoyChangeCount;                                   // pads attached and removed so far
extern bool JoySdlInHeadless;                                // headless: SDL's joystick layer is pumped too

// ---- Calls between the platform parts ----------------------------------------------------------
void InPressKey(int key, bool repeat);      // a key went down (repeat: the keyboard's auto-repeat)
void InReleaseKey(int key);
void InQueueChar(int ch);                   // a typed Latin-1 character
void InPumpIfDue();                        // what every input query does first
void InClearHeld();                         // forgets held keys and mouse buttons (display opened or closed); the
                                            // ones held stay ignored until they are released
void InOpenJoysticks();                     // opens every joystick SDL finds (hot-plugged ones follow by events)
int InClaimJoyPort(const std::string& guid); // the port a pad with this GUID gets, or -1 when all four are in use
void SysResetClock();                       // the clock's zero is now
void SysCloseAllLogs();
