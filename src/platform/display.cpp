// display.cpp -- starting the platform, display modes, opening and closing the window, presenting
#include "display.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "headless.h"
#include "input.h"
#include "platform_internal.h"
#include "platform_state.h"
#include "render_front.h"
#include "system.h"

// ---- Display state -----------------------------------------------------------------------------
SDL_Window* DisplayWindow;
bool DisplayOpen;
int DisplayPixelWidth, DisplayPixelHeight;
int DisplayOriginX, DisplayOriginY;
int DisplayVirtualWidth, DisplayVirtualHeight;
int PresentCount;

static std::string WindowTitle;
static std::string VideoStartError;   // why SDL's video layer did not start, when it did not
static int IconWidth = 0, IconHeight = 0;
static std::vector<Pixel> IconPixels;  // 0xAARRGGBB
static int SelectedSlot = EngineOpenGL;
static int OpenSlot = EngineOpenGL;
static const RenderBackend* OpenBackend;
static std::vector<VidMode> ModeList;  // the real platform's modes, read again by VidModeCount
static int WindowDisplayIndex = 0;     // the monitor the window is (or was last) on
static bool KeepPictures;              // VidKeepPresentedPicture

void PlatformStart()
{
    PlatformStartVideo();
    PlatformStartAudio();
}

void PlatformStartAudio()
{
    SndStartUp(false);
}

namespace {

constexpr int DisplayRetries = 12, DisplayRetryMs = 250;   // 3 s in all

// SDL drew off screen though nobody asked it to (SDL_VIDEODRIVER), for want of a display.
bool VideoFellBackOffScreen()
{
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    const char* asked = getenv("SDL_VIDEODRIVER");
    bool offscreen = driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0);
    return offscreen && !(asked && *asked);
}

bool DisplayNamed()
{
    const char* display = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

}  // namespace

void PlatformNoPrivateSessionBus()
{
    if (!getenv("DBUS_SESSION_BUS_ADDRESS")) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

void PlatformStartVideo()
{
    HeadlessLeave();
    SysResetClock();
    PlatformNoPrivateSessionBus();
    // The pad database named by SDL_GAMECONTROLLERCONFIG_FILE is read by the game itself, which
    // checks it first (JoyAddMappings); SDL must not load it unchecked.
    SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLERCONFIG_FILE, "", SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        VideoStartError = SDL_GetError();
        // Without video there is no window, but the events and joysticks may still work.
        SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    }
    // A display server that is still starting, or too busy to answer at once, refuses the connection
    // and SDL settles for drawing off screen: ask again for a moment before telling the player there
    // is no display.
    if (VideoFellBackOffScreen() && DisplayNamed()) {
        // Only the named display's own driver, so that a refusal is an error and not a silent fallback.
        const char* display = getenv("DISPLAY");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, display && *display ? "x11" : "wayland");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        bool opened = false;
        for (int attempt = 0; attempt < DisplayRetries && !opened; attempt++) {
            SDL_Delay(DisplayRetryMs);
            opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            if (!opened)
                VideoStartError = SDL_GetError();
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
        if (!opened)
            SDL_InitSubSystem(SDL_INIT_VIDEO);   // as before: off screen, which VidCanOpenWindows reports
        else
            VideoStartError.clear();
    }
    InOpenJoysticks();
}

bool VidCanOpenWindows(std::string& problem)
{
    if (HeadlessActive())
        return true;
    // Without a display SDL falls back to drawing off screen: the game would run unseen.
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    if (driver && !VideoFellBackOffScreen())
        return true;
    const char* display = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland))
        problem = "There is no display to open the game's window on (DISPLAY is not set): start it from a desktop session.";
    else
        problem = std::string("The display ") + (display && *display ? display : wayland) +
                  " cannot be opened" + (VideoStartError.empty() ? "" : " (" + VideoStartError + ")") +
                  ": start the game from a desktop session.";
    return false;
}

void VidSetTitle(const std::string& title)
{
    WindowTitle = title;
    if (DisplayWindow)
        SDL_SetWindowTitle(DisplayWindow, title.c_str());
}

void VidSetIcon(const std::string& pngPath)
{
    IconWidth = IconHeight = 0;
    IconPixels.clear();
    if (!ReadPngFile(pngPath, IconWidth, IconHeight, IconPixels)) {
        IconWidth = IconHeight = 0;
        IconPixels.clear();
    }
}

static void ShowIcon(SDL_Window* window)
{
    if (IconPixels.empty())
        return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(IconPixels.data(), IconWidth, IconHeight, 32,
                                                              IconWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
}

// ---- Modes -------------------------------------------------------------------------------------

static void ReadModes()
{
    ModeList.clear();
    if (HeadlessActive() || !SDL_WasInit(SDL_INIT_VIDEO))
        return;
    // The sizes of the monitor the window is on; a window that has moved is followed.
    if (DisplayWindow) {
        int index = SDL_GetWindowDisplayIndex(DisplayWindow);
        if (index >= 0)
            WindowDisplayIndex = index;
    }
    if (WindowDisplayIndex >= SDL_GetNumVideoDisplays())
        WindowDisplayIndex = 0;
    int count = SDL_GetNumDisplayModes(WindowDisplayIndex);
    for (int i = 0; i < count; i++) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(WindowDisplayIndex, i, &m) == 0)
            ModeList.push_back({m.w, m.h, int(SDL_BITSPERPIXEL(m.format)), m.refresh_rate});
    }
}

static const std::vector<VidMode>& Modes()
{
    if (HeadlessActive())
        return HeadlessModes();
    if (ModeList.empty())
        ReadModes();
    return ModeList;
}

int VidModeCount()
{
    if (!HeadlessActive())
        ReadModes();  // monitors come and go; the game asks once per display change
    return int(Modes().size());
}

VidMode VidModeAt(int i)
{
    const std::vector<VidMode>& modes = Modes();
    if (i < 0 || i >= int(modes.size()))
        return {0, 0, 0, 0};
    return modes[i];
}

bool VidModeExists(int width, int height, int depth)
{
    for (const VidMode& m : Modes())
        if (m.width == width && m.height == height && m.depth == depth)
            return true;
    return false;
}

// ---- Engines -----------------------------------------------------------------------------------

// One row per slot, in slot order: selecting a slot, its names, its log line and where a crash moves
// the next start all read it, so a new back end is its file and a row here.
struct EngineSlotRow {
    const RenderBackend* backend;   // what draws in a real window; its name is the slot's name
    const char* role;               // the settings panel's line under the name
    const char* usingLine;          // logged when the settings select the slot (the framework's names)
    int afterCrash;                 // the slot tried next after a set-up died in this one
};

static const EngineSlotRow EngineSlots[] = {
    {&OpenGLBackend, "Optimum", "\tUsing OpenGL Driver", EngineSdl},
    {&SdlRendererBackend, "Alternative", "\tUsing DirectX 9 Driver", EngineSoftware},
    {&SoftwareBackend, "Backup", "\tUsing DirectX 7 Driver", EngineSoftware},   // the last resort stays
};
static_assert(sizeof EngineSlots / sizeof EngineSlots[0] == EngineSlotCount, "one row per engine slot");

static bool IsSlot(int slot)
{
    return slot >= 0 && slot < EngineSlotCount;
}

void VidSelectEngine(int slot)
{
    if (IsSlot(slot))
        SelectedSlot = slot;
}

int VidEngine()
{
    return DisplayOpen ? OpenSlot : SelectedSlot;
}

const char* VidEngineName(int slot)
{
    return IsSlot(slot) ? EngineSlots[slot].backend->name : "";
}

const char* VidEngineRole(int slot)
{
    return IsSlot(slot) ? EngineSlots[slot].role : "";
}

const char* VidEngineUsingLine(int slot)
{
    return IsSlot(slot) ? EngineSlots[slot].usingLine : "";
}

int VidEngineAfterCrash(int slot)
{
    return IsSlot(slot) ? EngineSlots[slot].afterCrash : slot;
}

// ---- Opening and closing -----------------------------------------------------------------------

// Full screen covers the monitor the window is on without touching the desktop's own resolution: the
// window takes the desktop's size and the game's picture is scaled into it (see VidPictureRect). So
// nothing of the desktop needs restoring when the game ends, however it ends.
static SDL_Window* OpenWindow(const RenderBackend* backend, int width, int height, int depth)
{
    Uint32 flags = SDL_WINDOW_HIDDEN | backend->windowFlags;
    int x = int(SDL_WINDOWPOS_CENTERED_DISPLAY(WindowDisplayIndex)), y = x;
    SDL_Rect monitor;
    if (depth != 0 && SDL_GetDisplayBounds(WindowDisplayIndex, &monitor) == 0) {
        // Placed and sized on the monitor already, so it covers it even where no window manager acts
        // on the full-screen request.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
        x = monitor.x;
        y = monitor.y;
        width = monitor.w;
        height = monitor.h;
    }
    SDL_Window* window = SDL_CreateWindow(WindowTitle.c_str(), x, y, width, height, flags);
    if (!window)
        return nullptr;
    ShowIcon(window);
    SDL_ShowWindow(window);
    return window;
}

static void StartDrawing(const RenderBackend* backend, int width, int height, int originX, int originY)
{
    OpenBackend = backend;
    OpenSlot = SelectedSlot;
    DisplayOpen = true;
    DisplayPixelWidth = width;
    DisplayPixelHeight = height;
    DisplayOriginX = originX;
    DisplayOriginY = originY;
    // A new display draws in its own pixels until the game chooses a virtual area.
    DisplayVirtualWidth = width;
    DisplayVirtualHeight = height;
    RenderBegin(backend, width, height);
    RenderSetOrigin(originX, originY);
    RenderSetVirtual(width, height);
    InClearHeld();
}

bool VidOpen(int width, int height, int depth, int refresh)
{
    if (DisplayOpen)
        VidClose();
    if (width <= 0 || height <= 0)
        return false;

    if (HeadlessActive()) {
        // The headless platform draws into memory whatever the slot; the slot is still reported.
        const RenderBackend* backend = HeadlessBackend(SelectedSlot, width, height);
        if (!backend || !backend->Init(nullptr, width, height))
            return false;
        StartDrawing(backend, width, height, 0, 0);
        return true;
    }

    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    const RenderBackend* backend = EngineSlots[SelectedSlot].backend;
    SDL_Window* window = OpenWindow(backend, width, height, depth);
    if (!window) {
        fprintf(stderr, "Window failed: %s\n", SDL_GetError());
        return false;
    }
    int w = width, h = height;
    SDL_GetWindowSize(window, &w, &h);  // full screen takes the monitor's size
    if (!backend->Init(window, w, h)) {
        SDL_DestroyWindow(window);
        return false;
    }
    DisplayWindow = window;
    int index = SDL_GetWindowDisplayIndex(window);
    if (index >= 0)
        WindowDisplayIndex = index;
    // A window shows the picture pixel for pixel; full screen scales it to fit, with bars.
    VidRect picture = depth != 0 ? VidPictureRect(w, h, width, height) : VidRect{0, 0, w, h};
    StartDrawing(backend, picture.width, picture.height, picture.x, picture.y);
    SDL_StartTextInput();
    if (!PointerVisible)
        SDL_ShowCursor(SDL_DISABLE);
    return true;
}

VidRect VidPictureRect(int windowWidth, int windowHeight, int width, int height)
{
    if (windowWidth <= 0 || windowHeight <= 0 || width <= 0 || height <= 0)
        return {0, 0, windowWidth > 0 ? windowWidth : 0, windowHeight > 0 ? windowHeight : 0};
    // The largest picture of the requested shape that fits, centred; the rest are bars.
    long long wide = (long long)windowWidth * height, tall = (long long)windowHeight * width;
    int pw = windowWidth, ph = windowHeight;
    if (wide > tall)
        pw = int(tall / height);   // the window is wider than the picture: bars left and right
    else if (wide < tall)
        ph = int(wide / width);    // taller: bars above and below
    return {(windowWidth - pw) / 2, (windowHeight - ph) / 2, pw, ph};
}

int VidDesktopDepth()
{
    if (HeadlessActive() || !SDL_WasInit(SDL_INIT_VIDEO))
        return 0;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(WindowDisplayIndex, &desktop) != 0)
        return 0;
    return int(SDL_BITSPERPIXEL(desktop.format));
}

VidRect VidWorkArea()
{
    if (HeadlessActive())
        return HeadlessWorkArea();
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return {0, 0, 0, 0};
    SDL_Rect area;
    if (SDL_GetDisplayUsableBounds(WindowDisplayIndex, &area) != 0 || area.w <= 0 || area.h <= 0)
        return {0, 0, 0, 0};
    return {area.x, area.y, area.w, area.h};
}

void VidClose()
{
    if (!DisplayOpen)
        return;
    RenderEnd();
    OpenBackend->Shutdown();
    if (DisplayWindow)
        SDL_DestroyWindow(DisplayWindow);
    DisplayWindow = nullptr;
    DisplayOriginX = DisplayOriginY = 0;
    OpenBackend = nullptr;
    DisplayOpen = false;
    KeepPictures = false;
    WindowMinimised = false;
    FocusLostEvent = false;
    InClearHeld();
}

bool VidIsOpen()
{
    return DisplayOpen;
}

// ---- Drawing area and presenting ---------------------------------------------------------------

void VidSetVirtualResolution(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    DisplayVirtualWidth = width;
    DisplayVirtualHeight = height;
    if (DisplayOpen)
        RenderSetVirtual(width, height);
}

int VidVirtualWidth()
{
    return DisplayVirtualWidth;
}

int VidVirtualHeight()
{
    return DisplayVirtualHeight;
}

int VidWidth()
{
    return DisplayPixelWidth;
}

int VidHeight()
{
    return DisplayPixelHeight;
}

static Pixmap GrabWholeDisplay()
{
    Pixmap picture;
    picture.width = DisplayPixelWidth;
    picture.height = DisplayPixelHeight;
    picture.pixels.assign(size_t(picture.width) * size_t(picture.height), 0xFF000000);
    OpenBackend->GrabPixels(DisplayOriginX, DisplayOriginY, picture.width, picture.height, picture.pixels.data());
    return picture;
}

Pixmap VidGrabWindow()
{
    Pixmap window;
    if (!DisplayOpen)
        return window;
    window.width = DisplayPixelWidth;
    window.height = DisplayPixelHeight;
    if (DisplayWindow)
        SDL_GetWindowSize(DisplayWindow, &window.width, &window.height);
    RenderFlush();
    window.pixels.assign(size_t(window.width) * size_t(window.height), 0xFF000000);
    OpenBackend->GrabPixels(0, 0, window.width, window.height, window.pixels.data());
    return window;
}

void VidPresent(bool vsync)
{
    if (DisplayOpen) {
        RenderFlush();
        bool keepsPicture = OpenBackend->keepsPicture && !HeadlessForgetsPictures();
        Pixmap kept;
        if (KeepPictures && !keepsPicture)
            kept = GrabWholeDisplay();
        OpenBackend->Present(vsync);
        if (HeadlessForgetsPictures())
            OpenBackend->Clear(0xFFFF00FF);   // what a flip chain may leave behind
        if (KeepPictures && !keepsPicture)
            RenderPutPicture(kept);
    }
    PresentCount++;
    InPump();
}

void VidFinishDrawing()
{
    if (DisplayOpen) {
        RenderFlush();
        if (OpenBackend->Finish) OpenBackend->Finish();
    }
}

void VidKeepPresentedPicture(bool on)
{
    KeepPictures = on && DisplayOpen;
}

bool VidFocusLost()
{
    InPumpIfDue();
    bool lost = FocusLostEvent;
    FocusLostEvent = false;
    return lost;
}

bool VidMinimised()
{
    InPumpIfDue();
    return WindowMinimised;
}

bool VidCloseRequested()
{
    InPumpIfDue();
    bool requested = CloseRequest;
    CloseRequest = false;
    return requested;
}
