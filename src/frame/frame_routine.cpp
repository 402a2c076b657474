// frame_routine.cpp -- the common end of every frame: hot keys, overlay, pointer, pacing, notices, presenting
#include "frame/frame_routine.h"

#include <algorithm>
#include <cmath>

#include "frame/asset_handles.h"
#include "frame/display_state.h"
#include "frame/draw_helpers.h"
#include "frame/pause_menu.h"
#include "frame/text_fit.h"
#include "input/controls.h"
#include "input/menu_input.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/system.h"
#include "util/settings.h"

// ---- Frame state -------------------------------------------------------------------
int FramePhase = 0;
int FrameStartTime = 0;
int SmoothedFps = 0;
int CollectedCount = 0;
int OverlayOn = 1;
int SettingsOpen = 0;
int PlayState = 0;
int MouseX = 0, MouseY = 0;
int MouseClicked1 = 0, MouseClicked2 = 0;
std::vector<ment> NoticeList;
FrameCost LastFrameCost;
int TargetFrameRate = 60;
int PointerMode = 0;
int PassSpeed = FullGameSpeed;

FrameHookTable FrameHooks;

namespace {

void (*FarewellPendingWork)() = nullptr;   // see SetFarewellPendingWork

constexpr int PointerIconFrame = 63;
constexpr int NoticeHighlightTicks = 60;
constexpr int NoticeLifeTicks = 180;
constexpr int NoticeSpacing = 14;

constexpr double FrameMilliseconds = 1000.0 / 60.0;
// How far behind its schedule the loop may fall and still make up the lost passes. A system stall of
// this machine (30 to 250 ms under some X servers) is made up; a suspended laptop or a debugger is not.
constexpr double CatchUpLimitMilliseconds = 100.0;

// Frames keep to an absolute schedule: each deadline is the one before plus 1/60 s, so the 1 ms sleeps
// never add up to a drift. The schedule belongs to the FrameStartTime it was set with; when someone
// else sets FrameStartTime (start-up, a test), it starts afresh from there.
double FrameDeadline = 0;
int ScheduledFrameEnd = -1;
bool FrameOnTime = false;          // the last wait began before its deadline
double SmoothedFpsExact = 0;       // SmoothedFps before rounding
int MusicTickCredit = 0;           // see TickMusic

// The length of one pass at the present speed; a speed out of range runs at full speed.
double PassMilliseconds()
{
    if (PassSpeed <= 0 || PassSpeed >= FullGameSpeed)
        return FrameMilliseconds;
    return FrameMilliseconds * FullGameSpeed / PassSpeed;
}

// The frame rate is smoothed in real numbers: whole milliseconds and integer smoothing would read a
// steady 60 passes per second as 58 (1000 div 17, truncated again by the smoothing). A frame that kept
// the schedule counts as exactly 1/60 s, and so does a quick pass that makes up for a stall; one that
// overran counts its real length.
void MeasureFrameRate(int now)
{
    const double pass = PassMilliseconds();
    double elapsed = static_cast<double>(now - FrameStartTime);
    if (FrameOnTime || elapsed < pass) {
        elapsed = pass;
    }
    if (static_cast<int>(std::lround(SmoothedFpsExact)) != SmoothedFps) {
        SmoothedFpsExact = SmoothedFps;   // set from outside (start-up, the engine test, a test)
    }
    SmoothedFpsExact = (1000.0 / elapsed + 2.0 * SmoothedFpsExact) / 3.0;
    SmoothedFps = static_cast<int>(std::lround(SmoothedFpsExact));
}

// Sleeps 1 ms at a time (at least once) until the frame's deadline. A loop that has fallen behind by
// a short stall runs the passes that fell due without waiting, so that a minute still holds 3,600
// of them; one that has fallen further behind starts the schedule afresh from now, rather than racing
// through a burst of quick frames.
void WaitForFrameDeadline()
{
    if (FrameStartTime != ScheduledFrameEnd)
        FrameDeadline = FrameStartTime;
    const double deadline = FrameDeadline + PassMilliseconds();
    const double behind = static_cast<double>(Clock()) - deadline;
    FrameOnTime = behind < 0;
    if (!FrameOnTime && behind <= CatchUpLimitMilliseconds) {
        FrameDeadline = deadline;
        return;
    }
    int now;
    do {
        SysSleep(1);
        now = Clock();
    } while (static_cast<double>(now) < deadline);
    FrameDeadline = FrameOnTime ? deadline : static_cast<double>(now);
}

// The music sequencer is ticked 60 times per second whatever the speed of the passes, so its tempo
// never follows a gentler game speed: a slower pass ticks it once more whenever a whole tick has
// fallen due since the last one (at 75 %, four ticks in three passes). At full speed it is one tick a pass.
void TickMusic()
{
    const int speed = PassSpeed > 0 && PassSpeed < FullGameSpeed ? PassSpeed : FullGameSpeed;
    MusicTickCredit += FullGameSpeed;
    while (MusicTickCredit >= speed) {
        MusicTickCredit -= speed;
        CallHook(FrameHooks.UpdateMusic);
    }
}

// Escape or a pad's Start held in a run, the window losing the keyboard or being minimised, or a pad
// unplugged, opens the pause menu. Its frames run at full speed whatever the run's.
int RunPauseMenu()
{
    PlayState = 2;
    const int runSpeed = PassSpeed;
    PassSpeed = FullGameSpeed;
    int result = PauseMenu();
    PassSpeed = runSpeed;
    PlayState = 1;
    // A run that ends here shows its end banner over its last picture.
    if (result == PauseQuit)
        VidKeepPresentedPicture(true);
    return result;
}

// Each line keeps to its own band, shrinking at the small window sizes where the fonts are scaled
// up for legibility and the drawing scale of 1.5 would otherwise stack them on top of each other.
void DrawOverlay()
{
    const float width = static_cast<float>(VirtualWidth / 2);
    GfxSetFont(FontTable[1]);
    DrawTextInBox(std::to_string(SmoothedFps), 2, 2, width, 36, 0, 0);
    GfxSetFont(FontTable[2]);
    const std::string lines[] = {
        "Collection : " + std::to_string(CollectedCount),
        "Used Memory : " + std::to_string(SysMemoryAllocated()),
        "Drawn Images : " + std::to_string(DrawCounts[1]) + "/" + std::to_string(DrawLimits[1]),
        "Drawn Glow : " + std::to_string(DrawCounts[2]) + "/" + std::to_string(DrawLimits[2]),
        "Drawn Particles : " + std::to_string(DrawCounts[3]) + "/" + std::to_string(DrawLimits[3]),
    };
    int y = 40;
    for (const std::string& line : lines) {
        DrawTextInBox(line, 2, static_cast<float>(y), width, 20, 0, 0);
        y += 20;
    }
    DrawTextInBox("Hit F12 to remove this", 2, 150, width, 20, 0, 0);
}

// Oldest at the bottom, newer ones stacked above; each shows black on yellow while it is fresh.
// A font taller than the spacing spreads the notices apart and lifts them, so that each line stays
// whole and inside the window; a text wider than the window shrinks.
void DrawNotices()
{
    SetDrawScale(1, 1);
    GfxSetFont(FontTable[3]);
    const int lineHeight = GfxTextHeight("");
    const int spacing = std::max(NoticeSpacing, lineHeight);
    int y = std::min(VirtualHeight - 16, VirtualHeight - spacing);
    for (auto it = NoticeList.begin(); it != NoticeList.end();) {
        ment& notice = *it;
        notice.tick++;
        bool fresh = notice.tick < NoticeHighlightTicks;
        const int width = GfxTextWidth(notice.txt);
        const float scale = width > VirtualWidth ? static_cast<float>(VirtualWidth) / static_cast<float>(width) : 1.0f;
        if (fresh) {
            SetDrawColour(255, 255, 0, 0.7f);
        } else {
            SetDrawColour(0, 0, 0, 0.7f);
        }
        GfxDrawRect(0, static_cast<float>(y), static_cast<float>(width) * scale, static_cast<float>(lineHeight));
        if (fresh) {
            SetDrawColour(0, 0, 0, 1);
        } else {
            SetDrawColour(255, 255, 255, 1);
        }
        SetDrawScale(scale, scale);
        GfxDrawText(notice.txt, 0, static_cast<float>(y));
        SetDrawScale(1, 1);
        y -= spacing;
        if (notice.tick >= NoticeLifeTicks) {
            it = NoticeList.erase(it);
        } else {
            ++it;
        }
    }
}

// Tab opens or closes the settings panel, and keeps the settings at once.
// The settings panel opened in a run holds the run still: it opens over the pause menu, which keeps
// the panel working and stays once the panel is closed.
bool PauseForSettings = false;
int64_t FrameEndedAt = 0;   // SysMicroseconds when the last frame was presented

bool PadBackWasDown = false;   // a pad's Back opens the panel as Tab does, once per press

void ReadSettingsKey()
{
    // Once open, the panel reads the pad's Back itself: it closes, or cancels a rebinding.
    const bool padBack = PadBackDown() != 0;
    const bool padOpens = padBack && !PadBackWasDown && SettingsOpen == 0;
    PadBackWasDown = padBack;
    if (InKeyHit(KeyTab) > 0 || padOpens) {
        SettingsOpen = 1 - SettingsOpen;
        CallHook(FrameHooks.SaveSetup);
        if (SettingsOpen == 1 && PlayState == 1)
            PauseForSettings = true;
    }
}

// F11 and the pause menu, on the frames that are drawn: in slow mode every other frame is skipped,
// and a key hit then waits for the next drawn frame. Returns the pause menu's result, 0 without one.
int ReadDrawnFrameKeys()
{
    if (FramePhase != 0 && EngineSettings[SettingSlowSystem] != 0)
        return 0;
    if (InKeyHit(KeyF11) > 0)
        CallHook(FrameHooks.TakeScreenshot);
    // A lost focus and an unplugged pad are read on every frame, so they are never left over for a
    // later run. Start on a pad pauses as Escape does.
    bool focusLost = VidFocusLost();
    bool padGone = PadUnplugged() != 0;
    const bool forSettings = PauseForSettings && PlayState == 1;
    PauseForSettings = false;
    if (PlayState == 1 && (InKeyDown(KeyEscape) || focusLost || padGone || PadPauseDown() || forSettings))
        return RunPauseMenu();
    return 0;
}

// F12 switches the overlay; it is drawn over the settings panel at scale 1.5.
void DrawOverlayIfOn()
{
    ResetDrawState();
    SetDrawScale(1.5f);
    GfxSetFont(FontTable[1]);

    if (InKeyHit(KeyF12) > 0) {
        OverlayOn = 1 - OverlayOn;
    }
    if (OverlayOn == 1) {
        DrawOverlay();
    }
}

// The pointer's icon where the screen asks for it or the panel is open, and the mouse as this frame
// saw it, for the next frame's screens.
void DrawPointerAndSampleMouse(int showPointer)
{
    if (showPointer == 1 || SettingsOpen == 1) {
        // The 16 x 16 icon hangs from its centre: at scale 1.5 its top-left corner lies on the mouse.
        SetDrawScale(1.5f);
        GfxDrawImage(IconsImage, InMouseX() + 12, InMouseY() + 12, PointerIconFrame);
    }

    MouseX = static_cast<int>(InMouseX());
    MouseY = static_cast<int>(InMouseY());
    MouseClicked1 = InMouseHit(1);
    MouseClicked2 = InMouseHit(2);
}

// Waits for the frame's deadline, ticks the music, adds the notices and shows the frame; then
// measures it and starts the next one.
void PresentFrame()
{
    // The frame's drawing is done now, before the wait, so a renderer that draws while presenting (as
    // software OpenGL does) spends that time inside the frame's budget rather than after it.
    const int64_t drawingFrom = SysMicroseconds();
    VidFinishDrawing();
    const int64_t waitFrom = SysMicroseconds();

    WaitForFrameDeadline();
    const int64_t waitTo = SysMicroseconds();

    TickMusic();

    DrawNotices();

    // A minimised window shows nothing: the frame is not presented (the pause menu draws nothing then).
    const int64_t presentFrom = SysMicroseconds();
    if (VidMinimised()) {
        VidFinishDrawing();
    } else if (EngineSettings[SettingSlowSystem] == 0 || FramePhase == 0) {
        VidPresent(false);
    } else {
        // A dropped frame is still drawn in its own time, so the frame rate measured below (and the
        // engine test that reads it) sees the real cost of every frame.
        VidFinishDrawing();
    }
    const int64_t presentTo = SysMicroseconds();

    // What the frame cost, without its wait: the drawing is finishing and presenting, the rest of the
    // time since the last frame ended is the game's own work (drawing calls included).
    if (FrameEndedAt > 0) {
        const int64_t drawing = (waitFrom - drawingFrom) + (presentTo - presentFrom);
        const int64_t work = (presentTo - FrameEndedAt) - (waitTo - waitFrom) - drawing;
        LastFrameCost = {static_cast<double>(work) / 1000.0, static_cast<double>(drawing) / 1000.0};
    }
    FrameEndedAt = presentTo;

    int now = Clock();
    MeasureFrameRate(now);
    FrameStartTime = now;
    ScheduledFrameEnd = now;

    FramePhase = 1 - FramePhase;
}

}  // namespace

void CallHook(void (*hook)())
{
    if (hook)
        hook();
}

int Clock()
{
    return SysClock();
}

void PostNotice(const std::string& text, int kind)
{
    ment notice;
    notice.tick = 0;
    notice.txt = text;
    notice.c = kind;
    NoticeList.push_back(notice);
}

void ResetFrameState()
{
    FramePhase = 0;
    SmoothedFps = 0;
    CollectedCount = 0;
    OverlayOn = 1;
    SettingsOpen = 0;
    PauseForSettings = false;
    PlayState = 0;
    MouseX = MouseY = 0;
    MouseClicked1 = MouseClicked2 = 0;
    NoticeList.clear();
    TargetFrameRate = 60;
    PointerMode = 0;
    PassSpeed = FullGameSpeed;
    MusicTickCredit = 0;
}

bool QuitRequested()
{
    return InAltF4Held() || VidCloseRequested();
}

void LeaveIfQuitRequested()
{
    if (QuitRequested())
        CallHook(FrameHooks.Farewell);
}

void SetFarewellPendingWork(void (*work)())
{
    FarewellPendingWork = work;
}

void DoFarewellPendingWork()
{
    if (void (*work)() = FarewellPendingWork) {
        FarewellPendingWork = nullptr;
        work();
    }
}

int FinishFrame(int showPointer)
{
    NoteInputDevice();
    ReadSettingsKey();
    if (FramePhase == 1)
        CollectedCount = SysCollectMemory();
    int pauseResult = ReadDrawnFrameKeys();
    CallHook(FrameHooks.SettingsMenu);   // over whatever screen is running; it reads the clicks even while closed
    DrawOverlayIfOn();
    DrawPointerAndSampleMouse(showPointer);
    PresentFrame();
    LeaveIfQuitRequested();
    return pauseResult;
}
