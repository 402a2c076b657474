// pace_marks.h -- the best run in the run being played: the marker of where it was at this moment, the
// end banner's comparison, and a ghost climbing beside the hero (the tracks come from game/pace.h)
//
// None of it changes a run: the marker and the ghost are only drawn.
#pragma once
#include <string>

#include "scores/pace_file.h"

// ---- Pace state -----------------------------------------------------------------------
extern PaceTrack PaceBest;   // the track of the best run of PaceBestArea's chart; empty for none
struct PaceArea {
    int gameMode = -1, level = -1, gameFlags = -1;
};
extern PaceArea PaceBestArea;
extern PaceTrack RunGhost;   // the ghost of the next runs; empty for none

void SetRunGhost(const PaceTrack& track);   // the runs from now on show this track's ghost
void ClearRunGhost();

bool PaceShownInRun();                 // the marker and the banner's line belong to the run being played
void DrawRunGhost(int frame);          // the ghost as it was after that many frames, behind the hero
void DrawPaceMarker(int frame);        // the best run's mark after that many frames, over the run
// The end banner's comparison of the run's score with the best run's by the same frame; "" for none.
std::string PaceBannerText(int score, int frames);
