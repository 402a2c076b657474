// headless_script.cpp -- scripting the headless platform: the pretended desktop, renderer failures, input, pads, hooks
#include "headless_script.h"

#include <SDL.h>

#include <algorithm>

#include "headless_state.h"
#include "platform_internal.h"
#include "platform_state.h"

// ---- Display -----------------------------------------------------------------------------------

void TestSetDisplayModes(const std::vector<VidMode>& modes)
{
    // The list given replaces the whole set of modes; nothing is merged with what was there.
    Headless.displayModes = modes;
}

void TestSetWorkArea(int width, int height)
{
    // The work area always starts at the origin; 0 x 0 stands for an unknown work area.
    Headless.workArea = {0, 0, width, height};
}

void TestFailDisplaySize(int width, int height)
{
    // VidOpen at exactly this width and height fails on every slot; passing 0, 0 turns the fault
    // off.
    Headless.failWidth = width;
    Headless.failHeight = height;
}

void TestSetOpenGLRenderer(const std::string& name)
{
    Headless.openGLRendererName = name;
}

void TestFailEngine(int slot, bool fail)
{
    // A slot outside 0..EngineSlotCount-1 is ignored without notice.
    if (slot >= 0 && slot < EngineSlotCount)
        Headless.engineFails[slot] = fail;
}

void TestForgetPicturesOnPresent(bool on)
{
    Headless.forgetPictures = on;
}

void TestLoseFocus()
{
    FocusLostEvent = true;
}

void TestMinimise(bool minimised)
{
    // This matches the SDL event handler: minimising also raises a focus loss. Restoring only
    // clears WindowMinimised and leaves FocusLostEvent as it was.
    if (minimised)
        FocusLostEvent = true;
    WindowMinimised = minimised;
}

int TestPresentCount()
{
    return PresentCount;
}

// ---- Keyboard and mouse ------------------------------------------------------------------------

void TestKeyDown(int key)
{
    // This is an initial press, not a repeat. It counts a hit only when the key was up. A stale
    // key is ignored, and a left or right Shift, Control or Alt also presses its generic key.
    InPressKey(key, false);
}

void TestKeyUp(int key)
{
    InReleaseKey(key);
}

void TestReleaseAll()
{
    // Keys are released through InReleaseKey so that stale marks clear and the generic Shift,
    // Control and Alt follow their sides. Mouse hit and press counts are left untouched.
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

void TestMouseMove(float x, float y)
{
    // This is the ratio of pixels to virtual units, or 1 while either size is unknown. For
    // example, 1280 pixels over 640 units gives 2, so x = 100 puts MousePixelX at 200.
    float sx = DisplayVirtualWidth > 0 && DisplayPixelWidth > 0 ? float(DisplayPixelWidth) / DisplayVirtualWidth : 1;
    float sy = DisplayVirtualHeight > 0 && DisplayPixelHeight > 0 ? float(DisplayPixelHeight) / DisplayVirtualHeight : 1;
    MousePixelX = x * sx;
    MousePixelY = y * sy;
}

void TestMouseButton(int button, bool down)
{
    // Button 0 and numbers at or above MouseButtonCount are ignored.
    if (button < 1 || button >= MouseButtonCount)
        return;
    // A button held across a display change stays quarantined until a release is seen, just as in
    // the SDL event handler.
    if (MouseStale[button]) {
        if (!down)
            MouseStale[button] = false;
        return;
    }
    // Hits and presses count only on a change from up to down, so a repeated down is not counted
    // again.
    if (down && !MouseHeld[button]) {
        MouseHits[button]++;
        MousePresses[button]++;
    }
    MouseHeld[button] = down;
}

void TestRequestClose()
{
    CloseRequest = true;
}

void TestSetInputScript(std::function<void(int clockMs)> script)
{
    Headless.inputScript = std::move(script);
}

// ---- Joysticks ---------------------------------------------------------------------------------

int TestAddJoystick(const std::string& name, int buttonMask, bool hasHat)
{
    // When every port is taken the call returns -1 and changes nothing.
    if (JoyPortCount >= JoystickPortCount)
        return -1;
    JoyPort& port = JoyPorts[JoyPortCount];
    // The port is reset first so that no state from an earlier pad leaks in. Its null device makes
    // the Joy queries read the scripted fields.
    port = JoyPort{};
    port.name = name;
    port.buttonMask = buttonMask;
    port.hasHat = hasHat;
    port.attached = true;
    // The change counter lets JoyChanges report the new pad.
    JoyChangeCount++;
    return JoyPortCount++;
}

// Every scripted port is forgotten, as at a fresh start; SDL's ports stay for InOpenJoysticks.
static void ForgetScriptedPads()
{
    // Only ports without an SDL device are cleared. Trailing ports left with no guid and not
    // attached are then trimmed from the count.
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
    // A device index can shift as pads come and go, so it is looked up from the instance id on
    // every use.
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
    // The SDL layers are started only once; later calls just reset the ports.
    if (!JoySdlInHeadless) {
        PlatformNoPrivateSessionBus();
        // An empty mapping-file hint at override priority means no outside setting of that hint
        // can point the layers at a file.
        SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLERCONFIG_FILE, "", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
            return false;
        JoySdlInHeadless = true;
    }
    // InOpenJoysticks then closes every port and adopts SDL's devices afresh.
    ForgetScriptedPads();
    InOpenJoysticks();
    return true;
}

int TestAttachVirtualPad(const std::string& name, bool gameController, int vendor, int product)
{
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = gameController ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = 6;
    // A controller gets the standard button count; an unknown joystick gets 12 buttons and one
    // hat.
    desc.nbuttons = gameController ? SDL_CONTROLLER_BUTTON_MAX : 12;
    desc.nhats = gameController ? 0 : 1;
    desc.vendor_id = Uint16(vendor);
    desc.product_id = Uint16(product);
    desc.name = name.c_str();
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0)
        return -1;
    // The test opens its own handle for setting the pad's state. The game opens its own when the
    // device event is pumped.
    SDL_Joystick* handle = SDL_JoystickOpen(index);
    if (!handle)
        return -1;
    VirtualPads.push_back({SDL_JoystickInstanceID(handle), handle});
    return SDL_JoystickInstanceID(handle);
}

void TestDetachVirtualPad(int instance)
{
    for (size_t i = 0; i < VirtualPads.size(); i++) {
        if (VirtualPads[i].instance != instance)
            continue;
        // The test's handle is closed first; the pad is then detached at whatever device index it
        // has now.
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
    // The buffer holds 32 hex digits and a terminator.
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

void TestJoyAxis(int port, int axis, float value)
{
    // JoyAxis returns these values only for a port with no SDL device.
    if (port < 0 || port >= JoyPortCount || axis < 0 || axis >= JoyAxisCount)
        return;
    JoyPorts[port].axes[axis] = std::clamp(value, -1.0f, 1.0f);
}

void TestJoyHat(int port, float hat)
{
    // A port without a hat keeps its hat value unchanged.
    if (port < 0 || port >= JoyPortCount || !JoyPorts[port].hasHat)
        return;
    JoyPorts[port].hat = hat;
}

void TestJoyButton(int port, int button, bool down)
{
    // JoyButton reads only bits below 31 that are also set in the port's buttonMask.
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
    Headless.exitHook = std::move(hook);
}

// ---- Files -------------------------------------------------------------------------------------

void TestSetFileFault(std::function<int(const std::string& path, int step)> fault)
{
    Headless.fileFault = std::move(fault);
}
