// controls.cpp -- reading keys and joysticks through input codes, and the players' bindings
#include "input/controls.h"

#include <algorithm>
#include <iterator>

#include "platform/input.h"
#include "platform/system.h"

#include <cstdlib>

// ---- Controls state ---------------------------------------------------------------
int ControlBindings[ControlBindingCount];
int JoystickCount = 0;
JoystickInfo JoystickTable[JoystickTableSize];

void ResetControls()
{
    for (JoystickInfo& joystick : JoystickTable) {
        joystick = JoystickInfo{};
    }
    JoystickCount = 0;
    DiscoverJoysticks();
    std::fill(std::begin(ControlBindings), std::end(ControlBindings), 0);
    SetDefaultBindings();
}

namespace {

constexpr float AxisThreshold = 0.3f;
constexpr int CaptureButtonLimit = 19;   // capture offers buttons 0..18 only
constexpr int MaxJoysticks = 4;
constexpr int NoInput = -1;

int SeenJoyChanges = -1;     // the platform's change count the table was last brought up to
int UnpluggedPending = 0;    // an enabled pad left since PadUnplugged last asked

// Player 1's default keys, slot by slot; a pad default holds only while its slot keeps its key.
struct DefaultKey {
    int slot, key;
};
constexpr DefaultKey DefaultKeys[] = {
    {SlotUp, 38}, {SlotLeft, 37}, {SlotRight, 39}, {SlotDown, 40},
    {SlotAction1, 90}, {SlotAction2, 88}, {SlotAction3, 67}, {SlotAction4, 86},
};

// The standard-layout inputs that drive a slot of player 1; the first is the one the title names.
struct PadDefault {
    int slot;
    int inputs[3];
};
constexpr int ButtonInput(int button) { return JoyInputButton0 + button; }
// In play, A jumps like the Up arrow.
constexpr PadDefault PlayPadDefaults[] = {
    {SlotUp, {JoyInputHatUp, JoyInputYNeg, ButtonInput(PadA)}},
    {SlotDown, {JoyInputHatDown, JoyInputYPos, NoInput}},
    {SlotLeft, {JoyInputHatLeft, JoyInputXNeg, NoInput}},
    {SlotRight, {JoyInputHatRight, JoyInputXPos, NoInput}},
    {SlotAction1, {ButtonInput(PadStart), NoInput, NoInput}},
    {SlotAction2, {ButtonInput(PadB), NoInput, NoInput}},
    {SlotAction3, {ButtonInput(PadX), NoInput, NoInput}},
    {SlotAction4, {ButtonInput(PadY), NoInput, NoInput}},
};
// In menus, A confirms with Start, and up is only up.
constexpr PadDefault MenuPadDefaults[] = {
    {SlotUp, {JoyInputHatUp, JoyInputYNeg, NoInput}},
    {SlotDown, {JoyInputHatDown, JoyInputYPos, NoInput}},
    {SlotLeft, {JoyInputHatLeft, JoyInputXNeg, NoInput}},
    {SlotRight, {JoyInputHatRight, JoyInputXPos, NoInput}},
    {SlotAction1, {ButtonInput(PadStart), ButtonInput(PadA), NoInput}},
    {SlotAction2, {ButtonInput(PadB), NoInput, NoInput}},
    {SlotAction3, {ButtonInput(PadX), NoInput, NoInput}},
    {SlotAction4, {ButtonInput(PadY), NoInput, NoInput}},
};

const PadDefault* FindPadDefault(const PadDefault (&table)[8], int slot)
{
    for (const PadDefault& entry : table)
        if (entry.slot == slot) return &entry;
    return nullptr;
}

bool SlotKeepsDefaultKey(int slot)
{
    for (const DefaultKey& entry : DefaultKeys)
        if (entry.slot == slot) return ControlBindings[slot] == entry.key;
    return false;
}

bool PadCounts(int j)
{
    const JoystickInfo& joy = JoystickTable[j];
    return joy.Attached == 1 && joy.Enabled == 1 && joy.Standard == 1;
}

// The pad behind player 1's slot: the first pad that counts, when the slot keeps its default key.
int DefaultPadFor(int slot)
{
    SyncJoysticks();
    if (JoystickCount == 0 || !SlotKeepsDefaultKey(slot)) return 0;
    for (int j = 1; j <= JoystickCount; j++)
        if (PadCounts(j)) return j;
    return 0;
}

int ControlDownWith(const PadDefault (&table)[8], int slot, int player)
{
    int entry = (player - 1) * 20 + slot;
    if (entry < 0 || entry >= ControlBindingCount) return 0;
    if (InputDown(ControlBindings[entry])) return 1;
    if (player != 1) return 0;
    int j = DefaultPadFor(slot);
    const PadDefault* pad = j ? FindPadDefault(table, slot) : nullptr;
    if (!pad) return 0;
    for (int input : pad->inputs)
        if (input != NoInput && InputDown(JoystickInputCode(j, input))) return 1;
    return 0;
}

bool AnyPadButtonDown(int button)
{
    return AnyPadInputDown(ButtonInput(button)) != 0;
}

// Everything the table keeps of a pad, read from its port now.
void ReadPad(int j, JoystickInfo& joy)
{
    int port = j - 1;
    joy.ButtonMask = JoyButtonMask(port);
    joy.Name = JoyName(port);
    joy.Guid = JoyGuid(port);
    joy.Standard = JoyStandard(port) ? 1 : 0;
    joy.RestX = JoyAxis(port, JoyAxisX);
    joy.RestY = JoyAxis(port, JoyAxisY);
    joy.RestZ = JoyAxis(port, JoyAxisZ);
    joy.RestU = JoyAxis(port, JoyAxisU);
    joy.RestV = JoyAxis(port, JoyAxisV);
    joy.RestR = JoyAxis(port, JoyAxisR);
    // A hat that is not centred now could be stuck; it is ignored until the pad is plugged in again.
    joy.HasHat = JoyHat(port) == -1.0f ? 1 : 0;
    joy.Attached = JoyAttached(port) ? 1 : 0;
}

// Axis d (0..11) of a joystick: the reading and its rest value. Pairs of d share one axis,
// even d the negative direction, odd d the positive one.
void AxisOf(int port, const JoystickInfo& joy, int d, float& reading, float& rest)
{
    switch (d / 2) {
    case 0: reading = JoyAxis(port, JoyAxisY); rest = joy.RestY; break;
    case 1: reading = JoyAxis(port, JoyAxisX); rest = joy.RestX; break;
    case 2: reading = JoyAxis(port, JoyAxisZ); rest = joy.RestZ; break;
    case 3: reading = JoyAxis(port, JoyAxisU); rest = joy.RestU; break;
    case 4: reading = JoyAxis(port, JoyAxisV); rest = joy.RestV; break;
    default: reading = JoyAxis(port, JoyAxisR); rest = joy.RestR; break;
    }
}

bool AxisHeld(int port, const JoystickInfo& joy, int d)
{
    float reading = 0, rest = 0;
    AxisOf(port, joy, d, reading, rest);
    if (d % 2 == 0) return reading < rest - AxisThreshold;
    return reading > rest + AxisThreshold;
}

// The hat directions overlap, so a diagonal holds two of them.
bool HatHeld(float h, int d)
{
    switch (d) {
    case 20: return h >= 0.0f && (h < 0.2f || h > 0.8f);
    case 23: return h > 0.6f && h < 0.9f;
    case 25: return h > 0.1f && h < 0.4f;
    case 28: return h > 0.3f && h < 0.7f;
    default: return false;
    }
}

}  // namespace

int AnyPadInputDown(int input)
{
    SyncJoysticks();
    for (int j = 1; j <= JoystickCount; j++)
        if (PadCounts(j) && InputDown(JoystickInputCode(j, input))) return 1;
    return 0;
}

int JoystickInputCode(int joystick, int input)
{
    return 250 + 50 * joystick + input;
}

int InputDown(int code)
{
    if (code >= 10 && code <= 254 && InKeyDown(code)) return 1;
    if (code <= 299) return 0;
    int j = code / 50 - 5;
    int d = code % 50;
    if (j > MaxJoysticks) return 0;
    SyncJoysticks();
    if (JoystickTable[j].Enabled == 0) return 0;
    const JoystickInfo& joy = JoystickTable[j];
    int port = j - 1;
    // An unplugged pad holds nothing, whatever its last readings or rest values were.
    if (!JoyAttached(port)) return 0;
    if (d <= 11) return AxisHeld(port, joy, d) ? 1 : 0;
    if (d == 20 || d == 23 || d == 25 || d == 28) {
        bool held = HatHeld(JoyHat(port), d);
        return (held && joy.HasHat == 1) ? 1 : 0;
    }
    if (d >= 30) return JoyButton(port, d - 30) ? 1 : 0;
    return 0;
}

int ControlDown(int slot, int player)
{
    return ControlDownWith(PlayPadDefaults, slot, player);
}

int MenuControlDown(int slot, int player)
{
    return ControlDownWith(MenuPadDefaults, slot, player);
}

int PadDefaultCode(int slot)
{
    int j = DefaultPadFor(slot);
    const PadDefault* pad = j ? FindPadDefault(PlayPadDefaults, slot) : nullptr;
    return pad ? JoystickInputCode(j, pad->inputs[0]) : 0;
}

int PadPauseDown()
{
    return AnyPadButtonDown(PadStart) ? 1 : 0;
}

int PadMenuButtonsDown()
{
    return AnyPadButtonDown(PadA) || AnyPadButtonDown(PadB) || AnyPadButtonDown(PadStart) ? 1 : 0;
}

int PadBackDown()
{
    return AnyPadButtonDown(PadBack) ? 1 : 0;
}

int PadUnplugged()
{
    SyncJoysticks();
    int unplugged = UnpluggedPending;
    UnpluggedPending = 0;
    return unplugged;
}

int CaptureInput()
{
    // F11 and F12 belong to the screenshot and the overlay; they are never bound.
    if (InKeyDown(122) || InKeyDown(123)) return 0;
    for (int k = 1; k <= 255; k++)
        if (InKeyDown(k)) return k;

    SyncJoysticks();
    for (int j = 1; j <= JoystickCount && j <= MaxJoysticks; j++) {
        const JoystickInfo& joy = JoystickTable[j];
        int port = j - 1;
        if (joy.Enabled == 0 || !JoyAttached(port)) continue;
        int base = 250 + 50 * j;
        for (int d = 0; d <= 11; d++)
            if (AxisHeld(port, joy, d)) return base + d;
        if (joy.HasHat == 1) {
            float h = JoyHat(port);
            if (h == 0.0f) return base + 20;
            if (h == 0.25f) return base + 25;
            if (h == 0.5f) return base + 28;
            if (h == 0.75f) return base + 23;
        }
        // Buttons are offered while b is below the button mask value; only 0..18 can be captured,
        // so the scan never needs to look past 18.
        for (int b = 0; b < joy.ButtonMask && b < CaptureButtonLimit; b++)
            if (JoyButton(port, b)) return base + 30 + b;
    }
    return 0;
}

void DiscoverJoysticks()
{
    for (int j = 1; j < JoystickTableSize; j++) JoystickTable[j] = JoystickInfo{};
    SeenJoyChanges = JoyChanges();
    UnpluggedPending = 0;
    JoystickCount = JoyCount();
    if (JoystickCount > MaxJoysticks) JoystickCount = MaxJoysticks;
    if (JoystickCount < 0) JoystickCount = 0;
    for (int j = 1; j <= JoystickCount; j++) {
        JoystickInfo& joy = JoystickTable[j];
        ReadPad(j, joy);
        joy.Enabled = 1;
    }
}

// A pad plugged in takes its port's number; the same pad back (same GUID) keeps its Enabled, a new one
// starts enabled. Rest values and the hat are read afresh at every plug-in. The bindings never change.
void SyncJoysticks()
{
    int changes = JoyChanges();
    if (changes == SeenJoyChanges) return;
    SeenJoyChanges = changes;
    int count = JoyCount();
    if (count > MaxJoysticks) count = MaxJoysticks;
    for (int j = 1; j <= count; j++) {
        JoystickInfo& joy = JoystickTable[j];
        int port = j - 1;
        bool attached = JoyAttached(port);
        if (!attached) {
            if (joy.Attached == 1 && joy.Enabled == 1) UnpluggedPending = 1;
            joy.Attached = 0;
            continue;
        }
        std::string guid = JoyGuid(port);
        int standard = JoyStandard(port) ? 1 : 0;
        bool recorded = j <= JoystickCount;
        if (recorded && joy.Attached == 1 && joy.Guid == guid && joy.Standard == standard) continue;
        bool samePad = recorded && !guid.empty() && joy.Guid == guid;
        // The pad that was here left and another took its number at once: it still left.
        if (recorded && joy.Attached == 1 && joy.Enabled == 1 && joy.Guid != guid) UnpluggedPending = 1;
        int enabled = samePad ? joy.Enabled : 1;
        ReadPad(j, joy);
        joy.Enabled = enabled;
    }
    if (count > JoystickCount) JoystickCount = count;
}

void SetDefaultBindings()
{
    for (int& code : ControlBindings) code = 0;
    ControlBindings[SlotUp] = 38;
    ControlBindings[SlotLeft] = 37;
    ControlBindings[SlotRight] = 39;
    ControlBindings[SlotDown] = 40;
    ControlBindings[SlotAction1] = 90;
    ControlBindings[SlotAction2] = 88;
    ControlBindings[SlotAction3] = 67;
    ControlBindings[SlotAction4] = 86;
}

void LoadPadMappings(std::vector<std::string>& log)
{
    std::vector<std::string> paths = {SysReadPath(PadDatabaseFile)};
    if (const char* named = std::getenv(PadDatabaseVariable); named && *named) paths.push_back(named);
    for (const std::string& path : paths) {
        SysTextFile file = SysReadTextCapped(path, PadDatabaseCap);
        if (!file.exists) continue;
        std::string problem;
        if (file.folder || !file.readable) {
            problem = file.folder ? "a folder" : file.reason;
        } else if (file.oversized) {
            problem = "larger than " + std::to_string(PadDatabaseCap >> 20) + " MB";
        } else {
            int added = JoyAddMappings(file.text, problem);
            if (added >= 0) {
                log.push_back("\tPad mappings from " + path + " : " + std::to_string(added));
                continue;
            }
        }
        log.push_back("\tPad mappings in " + path + " refused (" + problem + "); SDL's own mappings are used");
    }
}
