// input.cpp -- polled keyboard, typed characters, mouse, window close request and joysticks
#include "input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "headless.h"
#include "platform_internal.h"
#include "platform_state.h"
#include "system.h"

// ---- Input state -------------------------------------------------------------------------------
bool KeyHeld[KeyCodeCount];
int KeyHits[KeyCodeCount];
int TypedChars[TypedCharQueueSize];
int TypedCharHead, TypedCharCount;
float MousePixelX, MousePixelY;
bool MouseHeld[MouseButtonCount];
int MouseHits[MouseButtonCount];
int MousePresses[MouseButtonCount];
bool PointerVisible = true;
bool CloseRequest;
bool FocusLostEvent;
bool WindowMinimised;
bool KeyStale[KeyCodeCount];
bool MouseStale[MouseButtonCount];
int LastPumpClock = -1;
JoyPort JoyPorts[JoystickPortCount];
int JoyPortCount;

static bool Pumping;  // guards against an input script that queries input itself
static int PumpHolds; // InHoldPumps calls holding
static void InHandleJoystickEvent(const SDL_Event& e);

// Windows virtual-key codes of the keys whose SDL keycode does not give them directly
constexpr int VkShift = 16, VkControl = 17, VkAlt = 18;
constexpr int VkLShift = 160, VkRShift = 161, VkLControl = 162, VkRControl = 163, VkLAlt = 164, VkRAlt = 165;
constexpr int VkReturn = 13, VkBackspace = 8;

struct KeyMapEntry {
    SDL_Keycode sdl;
    int vk;
};

// Every key of a UK keyboard that is not a letter or a digit.
static const KeyMapEntry KeyMap[] = {
    {SDLK_BACKSPACE, 8},     {SDLK_TAB, 9},           {SDLK_RETURN, 13},       {SDLK_KP_ENTER, 13},
    {SDLK_PAUSE, 19},        {SDLK_CAPSLOCK, 20},     {SDLK_ESCAPE, 27},       {SDLK_SPACE, 32},
    {SDLK_PAGEUP, 33},       {SDLK_PAGEDOWN, 34},     {SDLK_END, 35},          {SDLK_HOME, 36},
    {SDLK_LEFT, 37},         {SDLK_UP, 38},           {SDLK_RIGHT, 39},        {SDLK_DOWN, 40},
    {SDLK_PRINTSCREEN, 44},  {SDLK_INSERT, 45},       {SDLK_DELETE, 46},       {SDLK_LGUI, 91},
    {SDLK_RGUI, 92},         {SDLK_APPLICATION, 93},  {SDLK_KP_0, 96},         {SDLK_KP_1, 97},
    {SDLK_KP_2, 98},         {SDLK_KP_3, 99},         {SDLK_KP_4, 100},        {SDLK_KP_5, 101},
    {SDLK_KP_6, 102},        {SDLK_KP_7, 103},        {SDLK_KP_8, 104},        {SDLK_KP_9, 105},
    {SDLK_KP_MULTIPLY, 106}, {SDLK_KP_PLUS, 107},     {SDLK_KP_MINUS, 109},    {SDLK_KP_PERIOD, 110},
    {SDLK_KP_DIVIDE, 111},   {SDLK_F1, 112},          {SDLK_F2, 113},          {SDLK_F3, 114},
    {SDLK_F4, 115},          {SDLK_F5, 116},          {SDLK_F6, 117},          {SDLK_F7, 118},
    {SDLK_F8, 119},          {SDLK_F9, 120},          {SDLK_F10, 121},         {SDLK_F11, 122},
    {SDLK_F12, 123},         {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145}, {SDLK_LSHIFT, VkLShift},
    {SDLK_RSHIFT, VkRShift}, {SDLK_LCTRL, VkLControl}, {SDLK_RCTRL, VkRControl}, {SDLK_LALT, VkLAlt},
    {SDLK_RALT, VkRAlt},     {SDLK_MODE, VkRAlt},     {SDLK_MUTE, 173},        {SDLK_VOLUMEDOWN, 174},
    {SDLK_VOLUMEUP, 175},    {SDLK_SEMICOLON, 186},   {SDLK_EQUALS, 187},      {SDLK_COMMA, 188},
    {SDLK_MINUS, 189},       {SDLK_PERIOD, 190},      {SDLK_SLASH, 191},       {SDLK_QUOTE, 192},
    {SDLK_LEFTBRACKET, 219}, {SDLK_BACKSLASH, 220},   {SDLK_RIGHTBRACKET, 221}, {SDLK_HASH, 222},
    {SDLK_BACKQUOTE, 223},
};

static int VirtualKeyOf(const SDL_Keysym& sym)
{
    // The key between left Shift and Z types a backslash too, but has a code of its own.
    if (sym.scancode == SDL_SCANCODE_NONUSBACKSLASH)
        return 226;
    SDL_Keycode k = sym.sym;
    if (k >= SDLK_a && k <= SDLK_z)
        return 'A' + int(k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9)
        return '0' + int(k - SDLK_0);
    for (const KeyMapEntry& entry : KeyMap)
        if (entry.sdl == k)
            return entry.vk;
    // A layout without Latin letters: fall back to where the key sits.
    if (sym.scancode >= SDL_SCANCODE_A && sym.scancode <= SDL_SCANCODE_Z)
        return 'A' + int(sym.scancode - SDL_SCANCODE_A);
    return 0;
}

static int GenericKeyOf(int key)
{
    if (key == VkLShift || key == VkRShift)
        return VkShift;
    if (key == VkLControl || key == VkRControl)
        return VkControl;
    if (key == VkLAlt || key == VkRAlt)
        return VkAlt;
    return 0;
}

// ---- Feeding the state (SDL events or the headless platform's scripts) --------------------------

static void PressOne(int key, bool repeat)
{
    if (!repeat && !KeyHeld[key])
        KeyHits[key]++;
    KeyHeld[key] = true;
}

void InPressKey(int key, bool repeat)
{
    if (key <= 0 || key >= KeyCodeCount || KeyStale[key])
        return;
    PressOne(key, repeat);
    if (int generic = GenericKeyOf(key))
        PressOne(generic, repeat);
}

void InReleaseKey(int key)
{
    if (key <= 0 || key >= KeyCodeCount)
        return;
    KeyHeld[key] = false;
    KeyStale[key] = false;
    if (int generic = GenericKeyOf(key)) {
        int left = generic == VkShift ? VkLShift : generic == VkControl ? VkLControl : VkLAlt;
        KeyHeld[generic] = KeyHeld[left] || KeyHeld[left + 1];
    }
}

void InQueueChar(int ch)
{
    if (ch <= 0 || ch > 255 || TypedCharCount >= TypedCharQueueSize)
        return;
    TypedChars[(TypedCharHead + TypedCharCount) % TypedCharQueueSize] = ch;
    TypedCharCount++;
}

// A key still held when a display opens or closes would come back as a fresh press (the new window
// gets the keyboard's auto-repeat, or a state resync when it takes the focus): it stays ignored until
// a release of it is seen on the new window.
void InClearHeld()
{
    for (int k = 0; k < KeyCodeCount; k++)
        KeyStale[k] = KeyStale[k] || KeyHeld[k];
    for (int b = 0; b < MouseButtonCount; b++)
        MouseStale[b] = MouseStale[b] || MouseHeld[b];
    std::fill(std::begin(KeyHeld), std::end(KeyHeld), false);
    std::fill(std::begin(MouseHeld), std::end(MouseHeld), false);
}

static void QueueUtf8(const char* text)
{
    // UTF-8 to Latin-1: code points above 255 have no place in our fonts and are dropped.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        unsigned c = *p;
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0) {
            p++;
            continue;
        }
        unsigned code = extra == 0 ? c : c & (0x3F >> extra);
        int i = 1;
        for (; i <= extra && (p[i] & 0xC0) == 0x80; i++)
            code = (code << 6) | (p[i] & 0x3F);
        if (i <= extra) {  // cut short: skip the broken sequence
            p += i;
            continue;
        }
        p += extra + 1;
        if (code >= 32 && code <= 255 && code != 127)
            InQueueChar(int(code));
    }
}

static int MouseButtonOf(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
    }
}

static void HandleEvent(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT:
        CloseRequest = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            CloseRequest = true;
        if (DisplayWindow && e.window.windowID != SDL_GetWindowID(DisplayWindow))
            break;   // a window already closed
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            FocusLostEvent = true;
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
            FocusLostEvent = true;
            WindowMinimised = true;
        }
        if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
            WindowMinimised = false;
        break;
    case SDL_KEYDOWN: {
        int key = VirtualKeyOf(e.key.keysym);
        InPressKey(key, e.key.repeat != 0);
        // A name entry needs these as characters too; text input does not deliver them.
        if (key == VkReturn || key == VkBackspace)
            InQueueChar(key);
        break;
    }
    case SDL_KEYUP:
        // The releases SDL makes up for a window losing the focus (or closing) are no proof that the
        // key went up: only a release on the open window ends a held key's quarantine.
        if (DisplayWindow && e.key.windowID != SDL_GetWindowID(DisplayWindow) && KeyStale[VirtualKeyOf(e.key.keysym)])
            break;
        InReleaseKey(VirtualKeyOf(e.key.keysym));
        break;
    case SDL_TEXTINPUT:
        QueueUtf8(e.text.text);
        break;
    case SDL_MOUSEMOTION:
        MousePixelX = float(e.motion.x);
        MousePixelY = float(e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int b = MouseButtonOf(e.button.button);
        if (b == 0)
            break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (MouseStale[b]) {
            if (!down)
                MouseStale[b] = false;
            break;
        }
        if (down && !MouseHeld[b]) {
            MouseHits[b]++;
            MousePresses[b]++;
        }
        MouseHeld[b] = down;
        MousePixelX = float(e.button.x);
        MousePixelY = float(e.button.y);
        break;
    }
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
        InHandleJoystickEvent(e);
        break;
    default:
        break;
    }
}

// ---- Pumping -----------------------------------------------------------------------------------

void InPump()
{
    if (Pumping)
        return;
    Pumping = true;
    int now = SysClock();
    LastPumpClock = now;
    if (HeadlessActive()) {
        HeadlessRunInputScript(now);
        // A test may plug SDL's virtual pads into the headless game: only their events are read.
        if (JoySdlInHeadless) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                if (e.type == SDL_JOYDEVICEADDED || e.type == SDL_JOYDEVICEREMOVED)
                    InHandleJoystickEvent(e);
        }
    } else if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            HandleEvent(e);
    }
    Pumping = false;
    SysAnswerQuitSignal();
}

// Queries read fresh events at most once per millisecond on the real platform. The headless clock
// stands still while a test's loop polls, so there every query pumps (and so runs the input script).
void InHoldPumps(bool hold)
{
    PumpHolds = hold ? PumpHolds + 1 : std::max(0, PumpHolds - 1);
}

void InPumpIfDue()
{
    if (PumpHolds > 0)
        return;
    if (HeadlessActive() || SysClock() != LastPumpClock)
        InPump();
}

// ---- Keyboard ----------------------------------------------------------------------------------

bool InKeyDown(int key)
{
    InPumpIfDue();
    return key > 0 && key < KeyCodeCount && KeyHeld[key];
}

bool InAltF4Held()
{
    return InKeyDown(KeyF4) && (InKeyDown(KeyLeftAlt) || InKeyDown(KeyRightAlt));
}

int InKeyHit(int key)
{
    InPumpIfDue();
    if (key <= 0 || key >= KeyCodeCount)
        return 0;
    int hits = KeyHits[key];
    KeyHits[key] = 0;
    return hits;
}

int InGetChar()
{
    InPumpIfDue();
    if (TypedCharCount == 0)
        return 0;
    int ch = TypedChars[TypedCharHead];
    TypedCharHead = (TypedCharHead + 1) % TypedCharQueueSize;
    TypedCharCount--;
    return ch;
}

void InFlushKeys()
{
    InPumpIfDue();
    // What is held stays held: a screen that waits for its opening key's release must still see it.
    std::fill(std::begin(KeyHits), std::end(KeyHits), 0);
    TypedCharHead = TypedCharCount = 0;
}

// ---- Mouse -------------------------------------------------------------------------------------

static float PixelsPerUnitX()
{
    if (DisplayPixelWidth > 0 && DisplayVirtualWidth > 0)
        return float(DisplayPixelWidth) / float(DisplayVirtualWidth);
    return 1;
}

static float PixelsPerUnitY()
{
    if (DisplayPixelHeight > 0 && DisplayVirtualHeight > 0)
        return float(DisplayPixelHeight) / float(DisplayVirtualHeight);
    return 1;
}

float InMouseX()
{
    InPumpIfDue();
    return (MousePixelX - float(DisplayOriginX)) / PixelsPerUnitX();
}

float InMouseY()
{
    InPumpIfDue();
    return (MousePixelY - float(DisplayOriginY)) / PixelsPerUnitY();
}

bool InMouseDown(int button)
{
    InPumpIfDue();
    return button > 0 && button < MouseButtonCount && MouseHeld[button];
}

int InMousePresses(int button)
{
    InPumpIfDue();
    return button > 0 && button < MouseButtonCount ? MousePresses[button] : 0;
}

int InMouseHit(int button)
{
    InPumpIfDue();
    if (button <= 0 || button >= MouseButtonCount)
        return 0;
    int hits = MouseHits[button];
    MouseHits[button] = 0;
    return hits;
}

void InMoveMouse(float x, float y)
{
    MousePixelX = x * PixelsPerUnitX() + float(DisplayOriginX);
    MousePixelY = y * PixelsPerUnitY() + float(DisplayOriginY);
    if (!HeadlessActive() && DisplayWindow)
        SDL_WarpMouseInWindow(DisplayWindow, int(MousePixelX), int(MousePixelY));
}

void InShowPointer()
{
    PointerVisible = true;
    if (!HeadlessActive() && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(SDL_ENABLE);
}

void InHidePointer()
{
    PointerVisible = false;
    if (!HeadlessActive() && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(SDL_DISABLE);
}

// ---- Joysticks ---------------------------------------------------------------------------------
// A pad SDL's game-controller layer knows is read through it, in the standard layout: X and Y the left
// stick, Z and R the right stick, U and V the left and right triggers, the hat the d-pad, and button b
// the controller's button b (A, B, X, Y, Back, Guide, Start, the stick clicks, the shoulders ...), so a
// number means the same control on every known pad. Any other joystick is read raw.

int JoyChangeCount;
bool JoySdlInHeadless;

namespace {

// The d-pad is read as the hat; its four buttons are left out of the standard mask.
constexpr unsigned StandardButtonMask = 0x1F87FFu;   // buttons 0..10 and 15..20 where the pad has them
constexpr size_t MappingLineCap = 4096;              // a longer line is no mapping

const SDL_GameControllerAxis StandardAxes[JoyAxisCount] = {
    SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY, SDL_CONTROLLER_AXIS_RIGHTX,
    SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};

std::string GuidText(SDL_JoystickGUID guid)
{
    char text[33];
    SDL_JoystickGetGUIDString(guid, text, sizeof text);
    return text;
}

void ClosePort(JoyPort& port)
{
    if (port.controller)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(port.controller));
    else if (port.device)
        SDL_JoystickClose(static_cast<SDL_Joystick*>(port.device));
    port.controller = nullptr;
    port.device = nullptr;
    port.instance = -1;
    port.attached = false;
}

// Opens SDL's device at this index into the port: as a game controller when SDL knows a mapping for
// it, else as a raw joystick. False when SDL cannot open it.
bool OpenIntoPort(JoyPort& port, int deviceIndex)
{
    SDL_GameController* controller = nullptr;
    SDL_Joystick* device = nullptr;
    if (SDL_IsGameController(deviceIndex)) {
        controller = SDL_GameControllerOpen(deviceIndex);
        if (controller)
            device = SDL_GameControllerGetJoystick(controller);
    }
    if (!device)
        device = SDL_JoystickOpen(deviceIndex);
    if (!device)
        return false;
    port.device = device;
    port.controller = controller;
    port.instance = SDL_JoystickInstanceID(device);
    port.guid = GuidText(SDL_JoystickGetGUID(device));
    port.attached = true;
    port.standard = controller != nullptr;
    port.axes[0] = port.axes[1] = port.axes[2] = port.axes[3] = port.axes[4] = port.axes[5] = 0;
    port.hat = -1;
    port.buttons = 0;
    if (controller) {
        const char* name = SDL_GameControllerName(controller);
        port.name = name ? name : "";
        port.buttonMask = 0;
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < 31; b++)
            if ((StandardButtonMask >> b & 1) &&
                SDL_GameControllerHasButton(controller, static_cast<SDL_GameControllerButton>(b)))
                port.buttonMask |= 1 << b;
        port.hasHat = SDL_GameControllerHasButton(controller, SDL_CONTROLLER_BUTTON_DPAD_UP) != SDL_FALSE;
    } else {
        const char* name = SDL_JoystickName(device);
        port.name = name ? name : "";
        int buttons = std::min(SDL_JoystickNumButtons(device), 31);
        port.buttonMask = buttons > 0 ? int((1u << buttons) - 1) : 0;
        port.hasHat = SDL_JoystickNumHats(device) > 0;
    }
    return true;
}

bool InstanceIsOpen(SDL_JoystickID instance)
{
    for (int p = 0; p < JoyPortCount; p++)
        if (JoyPorts[p].attached && JoyPorts[p].instance == instance)
            return true;
    return false;
}

// Gives every device SDL lists that has no port yet a port of its own. Runs at start and on every
// device event, so the order of SDL's events (an addition seen after the device is gone, the
// additions SDL reports for the pads already there at start) does not matter.
void AdoptJoysticks()
{
    int found = SDL_NumJoysticks();
    for (int i = 0; i < found; i++) {
        SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(i);
        if (instance < 0 || InstanceIsOpen(instance))
            continue;
        int p = InClaimJoyPort(GuidText(SDL_JoystickGetDeviceGUID(i)));
        if (p < 0)
            return;   // four pads in use: the others stay closed until one leaves
        if (!OpenIntoPort(JoyPorts[p], i))
            continue;
        JoyPortCount = std::max(JoyPortCount, p + 1);
        JoyChangeCount++;
    }
}

void DropJoystick(SDL_JoystickID instance)
{
    for (int p = 0; p < JoyPortCount; p++) {
        if (JoyPorts[p].attached && JoyPorts[p].instance == instance) {
            ClosePort(JoyPorts[p]);
            JoyChangeCount++;
            // A pad left closed for want of a port may take this one.
            AdoptJoysticks();
            return;
        }
    }
}

JoyPort* Port(int port)
{
    InPumpIfDue();
    return port >= 0 && port < JoyPortCount && JoyPorts[port].attached ? &JoyPorts[port] : nullptr;
}

// One line of a mapping database: a comment, an empty line, or "GUID,name,mapping,..." in printable
// text (a name may hold UTF-8).
bool MappingLineIsSound(const std::string& line)
{
    if (line.empty() || line[0] == '#')
        return true;
    if (line.size() > MappingLineCap)
        return false;
    for (unsigned char c : line)
        if (c < 0x20 || c == 0x7F)
            return false;
    size_t firstComma = line.find(',');
    if (firstComma != 32 && !(firstComma == 6 && line.compare(0, 6, "xinput") == 0))
        return false;
    for (size_t i = 0; i < firstComma && firstComma == 32; i++)
        if (!std::isxdigit(static_cast<unsigned char>(line[i])))
            return false;
    size_t secondComma = line.find(',', firstComma + 1);
    if (secondComma == std::string::npos)
        return false;
    return line.find(':', secondComma) != std::string::npos;
}

}  // namespace

int InClaimJoyPort(const std::string& guid)
{
    // The same pad coming back: its old number.
    for (int p = 0; p < JoyPortCount; p++)
        if (!JoyPorts[p].attached && !guid.empty() && JoyPorts[p].guid == guid)
            return p;
    // Else the first number no pad has had, then the first whose pad is away.
    for (int p = 0; p < JoystickPortCount; p++)
        if (p >= JoyPortCount || (JoyPorts[p].guid.empty() && !JoyPorts[p].attached))
            return p;
    for (int p = 0; p < JoyPortCount; p++)
        if (!JoyPorts[p].attached)
            return p;
    return -1;
}

void InOpenJoysticks()
{
    for (int p = 0; p < JoyPortCount; p++)
        ClosePort(JoyPorts[p]);
    JoyPortCount = 0;
    AdoptJoysticks();
}

static void InHandleJoystickEvent(const SDL_Event& e)
{
    if (e.type == SDL_JOYDEVICEADDED)
        AdoptJoysticks();
    else if (e.type == SDL_JOYDEVICEREMOVED)
        DropJoystick(e.jdevice.which);
}

int JoyAddMappings(const std::string& text, std::string& problem)
{
    size_t lineStart = 0;
    int lineNumber = 0;
    while (lineStart < text.size()) {
        size_t end = text.find('\n', lineStart);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(lineStart, end - lineStart);
        lineNumber++;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!MappingLineIsSound(line)) {
            problem = "line " + std::to_string(lineNumber) + " is no mapping";
            return -1;
        }
        lineStart = end + 1;
    }
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        problem = "no game-controller layer";
        return -1;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
    int added = rw ? SDL_GameControllerAddMappingsFromRW(rw, 1) : -1;
    if (added < 0) {
        const char* why = SDL_GetError();
        problem = why && *why ? why : "refused";
        return -1;
    }
    // Pads already open that SDL knows now are opened again in the standard layout, in their own ports.
    for (int p = 0; p < JoyPortCount; p++) {
        JoyPort& port = JoyPorts[p];
        if (!port.attached || port.standard || !port.device)
            continue;
        SDL_JoystickID instance = port.instance;
        for (int i = 0; i < SDL_NumJoysticks(); i++) {
            if (SDL_JoystickGetDeviceInstanceID(i) != instance || !SDL_IsGameController(i))
                continue;
            ClosePort(port);
            OpenIntoPort(port, i);
            JoyChangeCount++;
            break;
        }
    }
    return added;
}

int JoyCount()
{
    InPumpIfDue();
    return JoyPortCount;
}

int JoyChanges()
{
    InPumpIfDue();
    return JoyChangeCount;
}

bool JoyAttached(int port)
{
    return port >= 0 && port < JoyPortCount && JoyPorts[port].attached;
}

bool JoyStandard(int port)
{
    return port >= 0 && port < JoyPortCount && JoyPorts[port].standard;
}

std::string JoyGuid(int port)
{
    return port >= 0 && port < JoyPortCount ? JoyPorts[port].guid : "";
}

std::string JoyName(int port)
{
    return port >= 0 && port < JoyPortCount ? JoyPorts[port].name : "";
}

int JoyButtonMask(int port)
{
    return port >= 0 && port < JoyPortCount ? JoyPorts[port].buttonMask : 0;
}

float JoyAxis(int port, int axis)
{
    JoyPort* p = Port(port);
    if (!p || axis < 0 || axis >= JoyAxisCount)
        return 0;
    if (!p->device)
        return p->axes[axis];
    if (p->controller)
        return std::clamp(SDL_GameControllerGetAxis(static_cast<SDL_GameController*>(p->controller),
                                                    StandardAxes[axis]) / 32767.0f, -1.0f, 1.0f);
    SDL_Joystick* device = static_cast<SDL_Joystick*>(p->device);
    if (axis >= SDL_JoystickNumAxes(device))
        return 0;
    return std::clamp(SDL_JoystickGetAxis(device, axis) / 32767.0f, -1.0f, 1.0f);
}

static float HatOf(Uint8 hat)
{
    switch (hat) {
    case SDL_HAT_UP: return 0.0f;
    case SDL_HAT_RIGHTUP: return 0.125f;
    case SDL_HAT_RIGHT: return 0.25f;
    case SDL_HAT_RIGHTDOWN: return 0.375f;
    case SDL_HAT_DOWN: return 0.5f;
    case SDL_HAT_LEFTDOWN: return 0.625f;
    case SDL_HAT_LEFT: return 0.75f;
    case SDL_HAT_LEFTUP: return 0.875f;
    default: return -1;
    }
}

float JoyHat(int port)
{
    JoyPort* p = Port(port);
    if (!p || !p->hasHat)
        return -1;
    if (!p->device)
        return p->hat;
    if (p->controller) {
        SDL_GameController* c = static_cast<SDL_GameController*>(p->controller);
        Uint8 hat = 0;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP)) hat |= SDL_HAT_UP;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) hat |= SDL_HAT_DOWN;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) hat |= SDL_HAT_LEFT;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) hat |= SDL_HAT_RIGHT;
        return HatOf(hat);
    }
    return HatOf(SDL_JoystickGetHat(static_cast<SDL_Joystick*>(p->device), 0));
}

bool JoyButton(int port, int button)
{
    JoyPort* p = Port(port);
    if (!p || button < 0 || button >= 31 || !(p->buttonMask & (1 << button)))
        return false;
    if (!p->device)
        return (p->buttons >> button) & 1;
    if (p->controller)
        return SDL_GameControllerGetButton(static_cast<SDL_GameController*>(p->controller),
                                           static_cast<SDL_GameControllerButton>(button)) != 0;
    return SDL_JoystickGetButton(static_cast<SDL_Joystick*>(p->device), button) != 0;
}
