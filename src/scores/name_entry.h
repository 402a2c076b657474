// name_entry.h -- entering the player's name after a run
#pragma once
#include <cstdint>
#include <string>

#include "frame/tunnel.h"

// What the entry carries from frame to frame: its tunnel's eased colour and ring offset.
struct NameEntryState {
    TunnelState tunnel;
};

// ---- Name entry state ------------------------------------------------------------------
extern int64_t NameEntryScore;                  // the score of the run being named, shown by the entry
extern std::string NameBeforeEmptied;           // in the entry: the name as it opened or as last typed; else "Player"

void EnterName();                                // edits PlayerName; a blank name is confirmed as NameBeforeEmptied
std::string NameForRecord();                     // PlayerName, or NameBeforeEmptied while PlayerName is blank
bool NameEntryFrame(NameEntryState& state);      // draws one frame and edits; true once confirmed (no FinishFrame)
