// test_platform.cpp -- the headless platform for tests: virtual clock, scripted input, memory display
#include "test_platform.h"

#include <SDL.h>

#include <algorithm>

#include "platform_internal.h"
#include "platform_state.h"

// ---- Headless platform state -------------------------------------------------------------------
std::vector<VidMode> TestDisplayModes;
VidRect TestWorkArea;
bool TestEngineFails[EngineSlotCount];
bool TestNullRenderer;
std::string TestOpenGLRendererName;
int TestFailWidth, TestFailHeight;
bool TestForgetPictures;
std::function<void(int clockMs)> TestInputScript;

// Each size gives a 32-bit mode, sizes up to 1280 wide add 24-bit and those up to 1024 wide add
// 16-bit: ten 32-bit, six 24-bit and three 16-bit modes, 19 in all, listed size by size (640x480
// at 32, 24, 16, then 800x600).
static std::vector<VidMode> DefaultTestModes()
{
    // What a typical desktop offers: the small sizes also at the old depths, all at 60 Hz.
    static const int sizes[][2] = {{640, 480},   {800, 600},   {1024, 768},  {1280, 720},  {1280, 800},
                                   {1280, 1024}, {1366, 768},  {1600, 900},  {1680, 1050}, {1920, 1080}};
    std::vector<VidMode> modes;
    for (const auto& size : sizes) {
        modes.push_back({size[0], size[1], 32, 60});
        if (size[0] <= 1280)
            modes.push_back({size[0], size[1], 24, 60});
        if (size[0] <= 1024)
            modes.push_back({size[0], size[1], 16, 60});
    }
    return modes;
}

// Puts the headless platform into its starting state: the headless flag, a reset clock, the
// default display modes, no engine failures, no null renderer, a named test renderer, no failing
// display size, pictures kept, no presents counted, and sound started with true. TestInputScript,
// the joystick ports, the virtual pads and the exit and file hooks are not touched here, so they
// keep whatever an earlier call set.
void TestPlatformStart()
{
    PlatformIsHeadless = true;
    SysResetClock();
    TestDisplayModes = DefaultTestModes();
    TestWorkArea = {0, 0, 0, 0};
    std::fill(std::begin(TestEngineFails), std::end(TestEngineFails), false);
    TestNullRenderer = false;
    TestOpenGLRendererName = "Headless Test GPU";
    TestFailWidth = TestFailHeight = 0;
    TestForgetPictures = false;
    PresentCount = 0;
    SndStartUp(true);
}

bool TestPlatformActive()
{
    return PlatformIsHeadless;
}

// ---- Clock -------------------------------------------------------------------------------------

void TestSetClock(int ms)
{
    VirtualClockMs = ms;
}

// Zero or a negative step is ignored, so this call never moves the virtual clock backwards;
// TestSetClock can set any value, an earlier one too.
void TestAdvanceClock(int ms)
{
    if (ms > 0)
        VirtualClockMs += ms;
}

// ---- Display -----------------------------------------------------------------------------------

void TestSetDisplayModes(const std::vector<VidMode>& modes)
{
    TestDisplayModes = modes;
}

void TestSetWorkArea(int width, int height)
{
    TestWorkArea = {0, 0, width, height};
}

void TestFailDisplaySize(int width, int height)
{
    TestFailWidth = width;
    TestFailHeight = height;
}

void TestSetOpenGLRenderer(const std::string& name)
{
    TestOpenGLRendererName = name;
}

// A slot outside 0 to EngineSlotCount - 1 is ignored rather than written out of bounds.
void TestFailEngine(int slot, bool fail)
{
    if (slot >= 0 && slot < EngineSlotCount)
        TestEngineFails[slot] = fail;
}

void TestForgetPicturesOnPresent(bool on)
{
    TestForgetPictures = on;
}

void TestLoseFocus()
{
    FocusLostEvent = true;
}

// Minimising also raises the focus-lost event; restoring only clears the minimised flag and leaves
// any pending focus-lost event set.
void TestMinimise(bool minimised)
{
    if (minimised)
        FocusLostEvent = true;
    WindowMinimised = minimised;
}

int TestPresentCount()
{
    return PresentCount;
}

void TestUseNullRenderer(bool on)
{
    TestNullRenderer = on;
}

// ---- The null renderer -------------------------------------------------------------------------
// Takes every texture and batch and draws nothing, so a benchmark times the game and the renderer's
// front end without any rasterizing. Texture ids only count up; grabbed pixels read as clear.

namespace {

// Starts at 1 after NullInit, so the first texture gets id 1; ids are never reused, and deleting
// does nothing.
int NullNextTexture;
// NullBatches counts the batches submitted since the last present; NullBatchesLastFrame keeps that
// count from the last present, which NullDrawCalls reports.
int NullBatches, NullBatchesLastFrame;

bool NullInit(SDL_Window*, int, int)
{
    NullNextTexture = 1;
    NullBatches = NullBatchesLastFrame = 0;
    return true;
}

void NullShutdown() {}

int NullCreateTexture(int, int, const uint32_t*, bool)
{
    return NullNextTexture++;
}

void NullUpdateTexture(int, int, int, int, int, const uint32_t*) {}
void NullDeleteTexture(int) {}
void NullClear(uint32_t) {}

void NullSubmit(const QuadVertex*, int, const QuadBatch*, int batchCount)
{
    NullBatches += batchCount;
}

// For example, submits of 2, 1 and 4 batches followed by a present make NullDrawCalls return 7
// until the next present, and counting starts again from 0.
void NullPresent(bool)
{
    NullBatchesLastFrame = NullBatches;
    NullBatches = 0;
}

// The size is computed in size_t so a large width times height does not overflow int; a zero or
// negative width or height writes nothing to out.
void NullGrabPixels(int, int, int width, int height, uint32_t* out)
{
    if (width > 0 && height > 0)
        std::fill(out, out + size_t(width) * size_t(height), 0u);
}

int NullDrawCalls()
{
    return NullBatchesLastFrame;
}

}  // namespace

const RenderBackend NullBackend = {"Null", 0, NullInit, NullShutdown, NullCreateTexture, NullUpdateTexture,
                                   NullDeleteTexture, NullClear, NullSubmit, NullPresent, NullGrabPixels,
                                   NullDrawCalls, nullptr, true, nullptr};

// ---- Keyboard and mouse ------------------------------------------------------------------------

void TestKeyDown(int key)
{
    InPressKey(key, false);
}

void TestKeyUp(int key)
{
    InReleaseKey(key);
}

// Keys go through InReleaseKey so the input module's own release handling runs for every key that
// is held or stale; mouse buttons are cleared directly, and MouseHits is left as it is.
void TestReleaseAll()
{
    for (int key = 0; key < KeyCodeCount; key++)
        if (KeyHeld[key] || KeyStale[key])
            InReleaseKey(key);
    for (bool& held : MouseHeld)
        held = false;
    for (bool& stale : MouseStale)
        stale = false;
}

void TestTypeChar(int ch)
{
    InQueueChar(ch);
}

// Turns virtual coordinates into pixels by the display's pixel-to-virtual ratio: with a virtual
// width of 640 shown at 1280 pixels, x = 100 gives MousePixelX 200. When either size is zero, the
// scale is 1.
void TestMouseMove(float x, float y)
{
    float sx = DisplayVirtualWidth > 0 && DisplayPixelWidth > 0 ? float(DisplayPixelWidth) / DisplayVirtualWidth : 1;
    float sy = DisplayVirtualHeight > 0 && DisplayPixelHeight > 0 ? float(DisplayPixelHeight) / DisplayVirtualHeight : 1;
    MousePixelX = x * sx;
    MousePixelY = y * sy;
}

// Button 0 and numbers past MouseButtonCount are ignored. A stale button ignores presses until it
// is released, and that release only clears its stale mark. A press counts a hit only when the
// button was not held, so two downs in a row count once.
void TestMouseButton(int button, bool down)
{
    if (button < 1 || button >= MouseButtonCount)
        return;
    if (MouseStale[button]) {
        if (!down)
            MouseStale[button] = false;
        return;
    }
    if (down && !MouseHeld[button])
        MouseHits[button]++;
    MouseHeld[button] = down;
}

void TestRequestClose()
{
    CloseRequest = true;
}

void TestSetInputScript(std::function<void(int clockMs)> script)
{
    TestInputScript = std::move(script);
}

// ---- Joysticks ---------------------------------------------------------------------------------

int TestAddJoystick(const std::string& name, int buttonMask, bool hasHat)
{
    // All ports are taken: -1 tells the caller that no pad was added.
    if (JoyPortCount >= JoystickPortCount)
        return -1;
    JoyPort& port = JoyPorts[JoyPortCount];
    port = JoyPort{};
    port.name = name;
    port.buttonMask = buttonMask;
    port.hasHat = hasHat;
    port.attached = true;
    // Bumping JoyChangeCount marks the set of ports as changed; the new port's index is returned.
    JoyChangeCount++;
    return JoyPortCount++;
}

// Every scripted port is forgotten, as at a fresh start; SDL's ports stay for InOpenJoysticks.
static void ForgetScriptedPads()
{
    for (int p = 0; p < JoyPortCount; p++)
        if (!JoyPorts[p].device)
            JoyPorts[p] = JoyPort{};
    while (JoyPortCount > 0 && JoyPorts[JoyPortCount - 1].guid.empty() && !JoyPorts[JoyPortCount - 1].attached)
        JoyPortCount--;
    JoyChangeCount++;
}

// ---- SDL's virtual pads in the headless game -----------------------------------------------------

namespace {

struct VirtualPad {
    SDL_JoystickID instance;
    SDL_Joystick* handle;   // the test's own handle, for setting the pad's state
};
std::vector<VirtualPad> VirtualPads;

int DeviceIndexOf(SDL_JoystickID instance)
{
    for (int i = 0; i < SDL_NumJoysticks(); i++)
        if (SDL_JoystickGetDeviceInstanceID(i) == instance)
            return i;
    return -1;
}

SDL_Joystick* VirtualHandle(int instance)
{
    for (const VirtualPad& pad : VirtualPads)
        if (pad.instance == instance)
            return pad.handle;
    return nullptr;
}

}  // namespace

bool TestUseSdlJoysticks()
{
    // SDL's joystick subsystems are started only on the first call; later calls only forget the
    // scripted pads and reopen the joysticks.
    if (!JoySdlInHeadless) {
        PlatformNoPrivateSessionBus();
        // The empty value, set with override priority, keeps SDL from loading a controller mapping
        // file named in the environment.
        SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLERCONFIG_FILE, "", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
            return false;
        JoySdlInHeadless = true;
    }
    ForgetScriptedPads();
    InOpenJoysticks();
    return true;
}

// A game-controller pad gets SDL_CONTROLLER_BUTTON_MAX buttons and no hat, any other 12 buttons
// and one hat, and both get six axes. The SDL instance id is returned, not the device index, or -1
// when attaching or opening fails; the open handle is kept in VirtualPads for setting the pad's
// state.
int TestAttachVirtualPad(const std::string& name, bool gameController, int vendor, int product)
{
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = gameController ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = 6;
    desc.nbuttons = gameController ? SDL_CONTROLLER_BUTTON_MAX : 12;
    desc.nhats = gameController ? 0 : 1;
    desc.vendor_id = Uint16(vendor);
    desc.product_id = Uint16(product);
    desc.name = name.c_str();
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0)
        return -1;
    SDL_Joystick* handle = SDL_JoystickOpen(index);
    if (!handle)
        return -1;
    VirtualPads.push_back({SDL_JoystickInstanceID(handle), handle});
    return SDL_JoystickInstanceID(handle);
}

// The handle is closed first, then the pad's current device index is looked up, since indices
// change as devices come and go. An unknown instance does nothing.
void TestDetachVirtualPad(int instance)
{
    for (size_t i = 0; i < VirtualPads.size(); i++) {
        if (VirtualPads[i].instance != instance)
            continue;
        SDL_JoystickClose(VirtualPads[i].handle);
        VirtualPads.erase(VirtualPads.begin() + long(i));
        int index = DeviceIndexOf(instance);
        if (index >= 0)
            SDL_JoystickDetachVirtual(index);
        return;
    }
}

std::string TestVirtualPadGuid(int instance)
{
    SDL_Joystick* handle = VirtualHandle(instance);
    if (!handle)
        return "";
    // 32 hex characters of the GUID plus the terminating zero.
    char text[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(handle), text, sizeof text);
    return text;
}

void TestVirtualPadButton(int instance, int button, bool down)
{
    if (SDL_Joystick* handle = VirtualHandle(instance))
        SDL_JoystickSetVirtualButton(handle, button, down ? 1 : 0);
}

void TestVirtualPadAxis(int instance, int axis, int value)
{
    if (SDL_Joystick* handle = VirtualHandle(instance))
        SDL_JoystickSetVirtualAxis(handle, axis, Sint16(std::clamp(value, -32768, 32767)));
}

void TestVirtualPadHat(int instance, int sdlHat)
{
    if (SDL_Joystick* handle = VirtualHandle(instance))
        SDL_JoystickSetVirtualHat(handle, 0, Uint8(sdlHat));
}

// These three write the scripted port's state directly. Axes are clamped to -1 to 1, a hat on a
// port without one is ignored, and an out-of-range port, axis or button is dropped.
void TestJoyAxis(int port, int axis, float value)
{
    if (port < 0 || port >= JoyPortCount || axis < 0 || axis >= JoyAxisCount)
        return;
    JoyPorts[port].axes[axis] = std::clamp(value, -1.0f, 1.0f);
}

void TestJoyHat(int port, float hat)
{
    if (port < 0 || port >= JoyPortCount || !JoyPorts[port].hasHat)
        return;
    JoyPorts[port].hat = hat;
}

// Buttons 0 to 31 map to the bits of the mask: button 3 down sets the bit of value 8, and
// releasing it clears only that bit.
void TestJoyButton(int port, int button, bool down)
{
    if (port < 0 || port >= JoyPortCount || button < 0 || button >= 32)
        return;
    if (down)
        JoyPorts[port].buttons |= 1u << button;
    else
        JoyPorts[port].buttons &= ~(1u << button);
}

// ---- Exit --------------------------------------------------------------------------------------

void TestSetExitHook(std::function<void(int code)> hook)
{
    TestExitHook = std::move(hook);
}

// ---- Files -------------------------------------------------------------------------------------

void TestSetFileFault(std::function<int(const std::string& path, int step)> fault)
{
    TestFileFault = std::move(fault);
}
