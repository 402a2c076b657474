// input.h -- polled keyboard, mouse and joysticks
//
// Keys are numbered by Windows virtual-key codes (65 'A', 38 Up, 112 F1, 160 LShift, 164 LAlt ...).
// Every query reads pending window events first (at most once per millisecond), so a loop that only
// polls still sees fresh input.
#pragma once
#include <string>

void InPump();                       // reads pending window events now
// While held (calls nest), queries read the input as the last pump left it: a reader that asks about
// many controls at once pumps once first, then holds.
void InHoldPumps(bool hold);
bool InKeyDown(int key);             // held now
int InKeyHit(int key);               // presses since the last InKeyHit of that key; clears them
int InGetChar();                     // next typed character (Latin-1 code), 0 when none
void InFlushKeys();                  // forgets key hits and typed characters; held keys stay held
float InMouseX();                    // pointer position in virtual units
float InMouseY();
bool InMouseDown(int button);        // 1 left, 2 right, 3 middle
int InMouseHit(int button);          // clicks since the last query of that button; clears them
int InMousePresses(int button);      // presses since the start, never cleared: a count anyone may compare
void InMoveMouse(float x, float y);  // virtual units
void InShowPointer();                // the system pointer
void InHidePointer();
bool InAltF4Held();                  // either Alt with F4: the desktop's keys for closing a window

// The keys the game names
constexpr int KeyBackspace = 8, KeyTab = 9, KeyReturn = 13, KeyEscape = 27, KeySpace = 32;
constexpr int KeyLeft = 37, KeyUp = 38, KeyRight = 39, KeyDown = 40;
constexpr int KeyF4 = 115, KeyF11 = 122, KeyF12 = 123;
constexpr int KeyLeftAlt = 164, KeyRightAlt = 165;

// Joysticks, addressed by port 0..JoyCount()-1. A pad plugged in while the game runs takes the first
// port no pad has had (then the first whose pad is away); a pad that comes back (same GUID) gets its
// old port. At most four ports; a port keeps its pad's name and GUID while the pad is away, and reads
// as centred and released then.
// A pad SDL's game-controller layer knows reads in the standard layout (JoyStandard): the axes, the
// hat and the buttons below mean the same control on every such pad. Other joysticks read raw.
constexpr int JoyAxisX = 0, JoyAxisY = 1, JoyAxisZ = 2, JoyAxisR = 3, JoyAxisU = 4, JoyAxisV = 5;
// Standard layout: X, Y left stick; Z, R right stick; U, V left and right trigger (0 at rest); hat d-pad.
constexpr int PadA = 0, PadB = 1, PadX = 2, PadY = 3, PadBack = 4, PadGuide = 5, PadStart = 6;
constexpr int PadLeftStick = 7, PadRightStick = 8, PadLeftShoulder = 9, PadRightShoulder = 10;
constexpr int PadMisc = 15, PadPaddle1 = 16, PadTouchpad = 20;   // buttons 11..14 (the d-pad) are the hat
int JoyCount();                      // ports used so far, attached or not
int JoyChanges();                    // moves whenever a pad is attached or removed
bool JoyAttached(int port);
bool JoyStandard(int port);          // read in the standard layout
std::string JoyGuid(int port);       // SDL's GUID of the port's pad as 32 hex digits
std::string JoyName(int port);       // product name
int JoyButtonMask(int port);         // bit b set when button b exists
float JoyAxis(int port, int axis);   // -1..1, 0 for an axis the joystick lacks
float JoyHat(int port);              // fraction of a clockwise turn from up (0, 0.25 ...), -1 centred or absent
bool JoyButton(int port, int button);
// Adds the pad mappings of a database text in the community format ("GUID,name,a:b0,..." lines, # for
// comments) to the game-controller layer; pads already open that it names switch to the standard
// layout. Returns the number added, or -1 with problem set when the text is damaged (nothing added).
int JoyAddMappings(const std::string& text, std::string& problem);
