// title_screen.h -- the home screen between runs
#pragma once
#include <string>

#include "frame/tunnel.h"

// ---- Title state -------------------------------------------------------------------
constexpr int CreditLineCount = 100;

// What the title carries from frame to frame: its credits, tunnel, slide-in and the latches a run
// leaves behind.
struct TitleState {
    std::string creditLines[CreditLineCount];   // from 1
    int creditCount = 1;      // next free entry
    TunnelState tunnel;       // the tunnel behind the screen
    int slide = 0;            // 0..32, drives every slide-in; 0 again after each run
    int startHeld = 0;        // a start control of any player was held at the end of the last frame
    int startLatch = 0;       // after a run: blocks a start until every start control is released
    int escapeLatch = 0;      // after a run: blocks leaving until Escape is released
    int dailyChartDate = 0;   // the day (YYYYMMDD) the daily chart shows; 0 for today
    int towerPadHeld = 0;     // the pad buttons of the daily choices, held at the last frame
    int chartPadHeld = 0;
    bool chartStepHeld = false;   // a pad's LB was held at the end of the last frame
    bool watchHeld = false;       // a pad's RB was held at the end of the last frame
    int olderDayPadHeld = 0;      // a pad's LT and RT (the daily chart's days) at the last frame
    int newerDayPadHeld = 0;
    int mousePresses = 0;         // the left button's presses counted at the last frame
};

// The daily choices: today's tower, and the chart shown (the standard game's or the daily tower's).
constexpr int DailyTowerKey = 68;   // D
constexpr int DailyChartKey = 72;   // H
constexpr int OlderDayKey = 34;     // Page Down: the daily chart's older day
constexpr int NewerDayKey = 33;     // Page Up: its newer day

extern TitleState Title;      // the title's state, kept between its visits

void ResetTitleState();                    // the start values of Title, the credits filled in
// The title's prompts, pad buttons by their glyph marks (see DrawPromptInBox):
std::string RunControlsText();             // "Walk: Left / Right    Jump: Up    Pause: Escape" by player 1's bindings
std::string StartPromptText();             // "Press Start (<input>) To Begin" for the first bound start control
std::string DailyChoicesText(int which);   // "D: Today's Tower" (0) and "H: Daily Chart" / "H: Main Chart" (1), by the device used last
void PlayRunFromTitle(TitleState& state, int dailyDate);   // a run (of a day's tower when dailyDate, YYYYMMDD, is set); the title then shows its chart
int TitleScreenFrame(TitleState& state);   // one frame of the title screen (may play a whole run); 1 to leave
[[noreturn]] void TitleScreen();           // the loop around TitleScreenFrame on Title; leaves through Farewell
