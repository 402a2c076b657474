// headless.cpp -- the headless platform: start, virtual clock, null renderer, and what the shared parts ask it
#include "headless.h"

#include <algorithm>

#include "headless_state.h"
#include "platform_internal.h"
#include "platform_state.h"

// ---- Headless platform state -------------------------------------------------------------------
HeadlessSwitches Headless;

static std::vector<VidMode> DefaultModes()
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

void HeadlessStart()
{
    Headless.active = true;
    Headless.clockMs = 0;  // a headless session's clock starts at zero; the real clock is not read
    Headless.displayModes = DefaultModes();
    Headless.workArea = {0, 0, 0, 0};
    std::fill(std::begin(Headless.engineFails), std::end(Headless.engineFails), false);
    Headless.nullRenderer = false;
    Headless.openGLRendererName = "Headless Test GPU";
    Headless.failWidth = Headless.failHeight = 0;
    Headless.forgetPictures = false;
    PresentCount = 0;
    SndStartUp(true);
}

bool HeadlessActive()
{
    return Headless.active;
}

void HeadlessLeave()
{
    Headless.active = false;
}

// ---- Clock -------------------------------------------------------------------------------------

void HeadlessSetClock(int ms)
{
    Headless.clockMs = ms;
}

void HeadlessAdvanceClock(int ms)
{
    if (ms > 0)
        Headless.clockMs += ms;
}

int HeadlessClock()
{
    return Headless.clockMs;
}

// ---- Display -----------------------------------------------------------------------------------

void HeadlessUseNullRenderer(bool on)
{
    Headless.nullRenderer = on;
}

const std::vector<VidMode>& HeadlessModes()
{
    return Headless.displayModes;
}

VidRect HeadlessWorkArea()
{
    return Headless.workArea;
}

const RenderBackend* HeadlessBackend(int slot, int width, int height)
{
    bool sizeFails = width == Headless.failWidth && height == Headless.failHeight;
    bool slotFails = slot >= 0 && slot < EngineSlotCount && Headless.engineFails[slot];
    if (slotFails || sizeFails)
        return nullptr;
    return Headless.nullRenderer ? &NullBackend : &SoftwareBackend;
}

bool HeadlessForgetsPictures()
{
    return Headless.active && Headless.forgetPictures;
}

std::string HeadlessOpenGLRenderer()
{
    return Headless.openGLRendererName;
}

// ---- Input, exit and files ---------------------------------------------------------------------

void HeadlessRunInputScript(int clockMs)
{
    if (Headless.inputScript)
        Headless.inputScript(clockMs);
}

void HeadlessCallExitHook(int code)
{
    if (Headless.exitHook)
        Headless.exitHook(code);
}

int HeadlessFileFault(const std::string& path, int step)
{
    return Headless.fileFault ? Headless.fileFault(path, step) : 0;
}

// ---- The null renderer -------------------------------------------------------------------------
// Takes every texture and batch and draws nothing, so a benchmark times the game and the renderer's
// front end without any rasterizing. Texture ids only count up; grabbed pixels read as clear.

namespace {

int NullNextTexture;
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

void NullPresent(bool)
{
    NullBatchesLastFrame = NullBatches;
    NullBatches = 0;
}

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
