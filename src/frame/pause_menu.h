// pause_menu.h -- the menu a run stops in: the turning snapshot of the game, Continue and Quit
#pragma once

constexpr int PauseContinue = 1;
constexpr int PauseQuit = 99;

// What the menu carries from frame to frame.
struct PauseMenuState {
    int snapshot = 0;        // image of the screen as the game left it
    float angle = 0;         // degrees the snapshot has turned
    float phase = 0;         // drives the snapshot's swelling
    int selection = 0;       // 0 Continue, 1 Quit
    bool latch = true;       // a menu input is held: moves and choices wait for its release
    bool escapeLatch = false;  // Escape closed the settings panel over the menu: it waits for its release
    int result = 0;          // 0 while open, then PauseContinue or PauseQuit
};

int PauseMenu();                               // runs the menu to its end; PauseContinue or PauseQuit
// One frame of the menu before its FinishFrame: draws (unless the window is minimised) and reads the
// menu inputs. Returns state.result.
int PauseMenuFrame(PauseMenuState& state);
