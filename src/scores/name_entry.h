// name_entry.h -- entering the player's name after a run
#pragma once
#include <cstdint>
#include <string>

#include "frame/tunnel.h"
#include "input/menu_input.h"

// What the entry carries from frame to frame: its tunnel's eased colour and ring offset, and the
// letter grid a pad types with.
struct NameEntryState {
    TunnelState tunnel;
    bool gridShown = false;   // the grid is out: opened after a run played with a pad, or by a pad press
    int gridKey = 0;          // the highlighted key of NameGridKeys
    int gridColumn = 0;       // the column the highlight keeps when it moves up or down
    MenuPresses pad;          // the pad's presses (the keyboard types as it always has)
};

// The letter grid: rows of single characters, then wide keys for a space, deleting and confirming.
constexpr int NameGridColumns = 11;
constexpr int NameGridRows = 5;
constexpr int NameGridDelete = -1, NameGridDone = -2;
struct NameGridKey {
    const char* label;
    int ch;          // the character added, or NameGridDelete, NameGridDone
    int row, column, span;
};
extern const NameGridKey NameGridKeys[];
extern const int NameGridKeyCount;

// ---- Name entry state ------------------------------------------------------------------
extern int64_t NameEntryScore;                  // the score of the run being named, shown by the entry
extern std::string NameBeforeEmptied;           // in the entry: the name as it opened or as last typed; else "Player"

void EnterName();                                // edits PlayerName; a blank name is confirmed as NameBeforeEmptied
std::string NameForRecord();                     // PlayerName, or NameBeforeEmptied while PlayerName is blank
bool NameEntryFrame(NameEntryState& state);      // draws one frame and edits; true once confirmed (no FinishFrame)
