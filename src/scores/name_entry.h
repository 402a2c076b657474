// name_entry.h -- entering the player's name after a run
#pragma once
#include <cstdint>

#include "frame/tunnel.h"

// What the entry carries from frame to frame: its tunnel's eased colour and ring offset.
struct NameEntryState {
    TunnelState tunnel;
};

extern int64_t NameEntryScore;                  // the score of the run being named, shown by the entry

void EnterName();                                // edits PlayerName
bool NameEntryFrame(NameEntryState& state);      // draws one frame and edits; true once confirmed (no FinishFrame)
