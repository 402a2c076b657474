// frame_routine.h -- the common end of every frame: hot keys, overlay, notices, pacing, presenting
#pragma once
#include <string>
#include <vector>

struct ment {        // a notice
    int tick = 0;
    std::string txt;
    int c = 0;
};

// ---- Frame state -------------------------------------------------------------------
extern int FramePhase;
extern int FrameStartTime;
extern int SmoothedFps;
extern int CollectedCount;
extern int OverlayOn;
extern int SettingsOpen;
extern int PlayState;        // 0 title or other, 1 in a run, 2 pause menu
extern int MouseX, MouseY;
extern int MouseClicked1, MouseClicked2;
extern std::vector<ment> NoticeList;

// The real cost of the last frame in milliseconds, its wait left out: the game's own work (the
// screen's logic and its drawing calls) and the drawing (the renderer finishing and presenting).
struct FrameCost {
    double workMs = 0;
    double drawMs = 0;
};
extern FrameCost LastFrameCost;
extern int TargetFrameRate;  // 60, or 30 on a slow system: the rate the engine test measured the limits for
extern int PointerMode;      // 1 shows the pointer during a run; always 0 in this game
// The share of 60 passes per second the frames are paced at, in percent: full speed, or the game
// speed of the run being played or watched, which sets it for its frames. The pause menu keeps full speed.
extern int PassSpeed;

void ResetFrameState();      // the start values of the frame state above

// ---- Hooks ---------------------------------------------------------------------------
// The actions of the layers above that the frame routine, the waits and the settings panel set off.
// Start-up fills the table once; a test may put counting fakes in it. An empty entry does nothing.
struct FrameHookTable {
    void (*SaveSetup)() = nullptr;        // Tab, and the panel's Apply: the settings file
    void (*TakeScreenshot)() = nullptr;   // F11
    void (*SettingsMenu)() = nullptr;     // every frame, over whatever screen runs
    void (*UpdateMusic)() = nullptr;      // every frame, after the wait
    void (*ApplyGraphics)() = nullptr;    // the panel's Apply: reopens the display and reloads
    void (*Farewell)() = nullptr;         // leaving the program; in the game it never returns
};
extern FrameHookTable FrameHooks;
void CallHook(void (*hook)());   // runs the hook when the table has one: CallHook(FrameHooks.SaveSetup)

// Ends every screen's frame and paces it at 60 passes a second; showPointer 1 draws the pointer.
int FinishFrame(int showPointer);   // 99 when the pause menu chose Quit
void PostNotice(const std::string& text, int kind);
int Clock();
bool QuitRequested();          // Alt+F4 held or the window's close button (clears the close request)
void LeaveIfQuitRequested();   // the farewell when QuitRequested; every wait polls it

// Work the farewell must do before it saves (a run that ended but is not recorded yet); null for none.
void SetFarewellPendingWork(void (*work)());
void DoFarewellPendingWork();   // runs the pending work once, if there is any
