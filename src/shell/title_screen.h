// title_screen.h -- the home screen between runs
#pragma once
#include <string>

#include "frame/tunnel.h"

// ---- Title state -------------------------------------------------------------------
constexpr int CreditLineCount = 100;
extern std::string CreditLines[CreditLineCount];  // from 1
extern int CreditCount;                            // next free entry
extern TunnelState TitleTunnel;     // the tunnel behind the screen
extern int TitleSlide;              // 0..32, drives every slide-in; 0 again after each run
extern int TitleStartHeld;          // a start control of any player was held at the end of the last frame
extern int TitleStartLatch;         // after a run: blocks a start until every start control is released
extern int TitleEscapeLatch;        // after a run: blocks leaving until Escape is released

void ResetTitleState();            // the start values of the title state, the credits filled in
std::string RunControlsText();      // "Walk: Left / Right    Jump: Up    Pause: Escape" by player 1's bindings
std::string StartPromptText();      // "Press Start (<input>) To Begin" for the first bound start control
int TitleScreenFrame();             // one frame of the title screen (may play a whole run); 1 to leave
[[noreturn]] void TitleScreen();    // the loop around TitleScreenFrame; leaves through Farewell
