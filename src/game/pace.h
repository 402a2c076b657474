// pace.h -- the player's best run as a pace to beat: its track kept beside its replay, the marker of
// where it was at this moment, the end banner's comparison, and a ghost climbing beside the hero
//
// None of it changes a run: the marker and the ghost are only drawn, and a track is worked out by
// playing a replay unseen and unheard between runs, the game's state put back as it was.
#pragma once
#include <cstdint>
#include <string>

#include "scores/pace_file.h"

struct ReplayRecord;

// ---- Pace state -----------------------------------------------------------------------
extern PaceTrack PaceBest;   // the track of the best run of PaceBestArea's chart; empty for none
struct PaceArea {
    int gameMode = -1, level = -1, gameFlags = -1;
};
extern PaceArea PaceBestArea;
extern PaceTrack RunGhost;   // the ghost of the next runs; empty for none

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

void SetRunGhost(const PaceTrack& track);   // the runs from now on show this track's ghost
void ClearRunGhost();

bool PaceShownInRun();                 // the marker and the banner's line belong to the run being played
void DrawRunGhost(int frame);          // the ghost as it was after that many frames, behind the hero
void DrawPaceMarker(int frame);        // the best run's mark after that many frames, over the run
// The end banner's comparison of the run's score with the best run's by the same frame; "" for none.
std::string PaceBannerText(int score, int frames);
