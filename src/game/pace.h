// pace.h -- the player's best run as a pace to beat: its track, worked out from its replay and kept
// beside it, for the marker and the ghost of game/pace_marks.h
//
// None of it changes a run: a track is worked out by playing a replay unseen and unheard between runs,
// the game's state put back as it was.
#pragma once
#include <cstdint>
#include <string>

#include "game/pace_marks.h"
#include "scores/pace_file.h"

struct ReplayRecord;

// Plays the replay unseen and unheard and keeps the hero of every frame. False (and no points) when it
// does not play out as recorded.
bool ComputePaceTrack(const ReplayRecord& replay, PaceTrack& track);
// The track of a replay file: the one kept beside it when it belongs to these very bytes, else worked
// out again and kept. False when the replay is missing, refused or plays otherwise than recorded.
bool PaceTrackOfReplayFile(const std::string& replayPath, PaceTrack& track);
// Finds the chart's best run for the area (the one the title ranks first) and takes its track, when that
// run is not the one known already. Between runs only: it may play a whole replay.
void RefreshPaceBest(int gameMode, int level, int gameFlags);
void ForgetPaceBest();                 // no best known (a new score list)
