// controls.h -- input codes over keyboard and joysticks, and the players' control bindings
#pragma once
#include <cstddef>
#include <string>
#include <vector>

constexpr int SlotUp = 0, SlotLeft = 3, SlotRight = 5, SlotDown = 8;
constexpr int SlotAction1 = 10, SlotAction2 = 11, SlotAction3 = 12, SlotAction4 = 13;

// Inputs within a joystick (code = 250 + 50 * joystick + input): axis directions 0..11, hat 20..28,
// buttons from 30.
constexpr int JoyInputYNeg = 0, JoyInputYPos = 1, JoyInputXNeg = 2, JoyInputXPos = 3;
constexpr int JoyInputHatUp = 20, JoyInputHatLeft = 23, JoyInputHatRight = 25, JoyInputHatDown = 28;
constexpr int JoyInputButton0 = 30;

struct JoystickInfo {
    int Enabled = 0;
    int HasHat = 0;
    int ButtonMask = 0;
    std::string Name;
    float RestX = 0, RestY = 0, RestZ = 0, RestR = 0, RestU = 0, RestV = 0;
    int Attached = 0;         // 1 while the pad is plugged in; an entry stays after its pad leaves
    int Standard = 0;         // 1 when its inputs follow the standard pad layout (named "Pad1 A" ...)
    std::string Guid;         // the pad's SDL GUID: the same pad plugged in again keeps its number
};

// ---- Controls state ---------------------------------------------------------------
constexpr int ControlBindingCount = 101;
constexpr int JoystickTableSize = 5;                 // from 1
extern int ControlBindings[ControlBindingCount];     // (player - 1) * 20 + slot
extern int JoystickCount;
extern JoystickInfo JoystickTable[JoystickTableSize];

void ResetControls();   // the joysticks found now and the default bindings

int InputDown(int code);                  // 1 while the input named by code is held
int ControlDown(int slot, int player);    // 1 while the input bound to the slot is held (or its pad default)
int MenuControlDown(int slot, int player);  // the same for menus, where a pad's A confirms rather than jumps
int CaptureInput();                       // code of the first held input in scan order, 0 for none
void DiscoverJoysticks();                 // at start-up: every pad attached now
void SyncJoysticks();                     // follows pads plugged in or out since the last call (cheap when none)
void SetDefaultBindings();

// Pads that just work: while player 1's slot keeps its default key, the first attached, enabled pad in
// the standard layout drives that slot too (d-pad and left stick move, A jumps, Start, B, X, Y are the
// four actions), without touching ControlBindings.
int PadDefaultCode(int slot);             // the main pad input behind player 1's slot now, 0 for none
int PadPauseDown();                       // 1 while Start is held on an attached, enabled standard pad
int PadMenuButtonsDown();                 // 1 while A, B or Start is held on such a pad
int PadBackDown();                        // 1 while Back (Select) is held on such a pad
int AnyPadInputDown(int input);           // 1 while the input (JoyInput*) is held on any such pad
int PadUnplugged();                       // 1 once after an enabled pad was unplugged (then 0 until the next)
int JoystickInputCode(int joystick, int input);   // 250 + 50 * joystick + input

// Pad mappings beyond SDL's own, in the community database's format: gamecontrollerdb.txt in the
// player's folder (read from the current folder's tree), then the file named by
// SDL_GAMECONTROLLERCONFIG_FILE. A file over the cap or with a damaged line is refused whole. Adds a
// line per file to log. Called by start-up once the log is open.
constexpr const char* PadDatabaseFile = "gamecontrollerdb.txt";
constexpr const char* PadDatabaseVariable = "SDL_GAMECONTROLLERCONFIG_FILE";
constexpr size_t PadDatabaseCap = 4 << 20;
void LoadPadMappings(std::vector<std::string>& log);
