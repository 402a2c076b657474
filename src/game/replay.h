// replay.h -- every run keeps a replay as it is played, and a replay plays its run again frame for frame
//
// A run depends on the controls read each frame, on the random source and on the drawing area. The
// run records the source before it starts and the clock reading it seeds it with; the frame routine
// may move the source on (the pause menu and the music sequencer reseed it at moments of the wall
// clock, an Apply runs the engine test), so the state it leaves is recorded at the end of every frame
// that changed it, and played back from the recording rather than from the frame routine. A daily
// tower's run starts the source from its date and undoes whatever the frame routine does to it, so
// the same day and the same controls play the same run whatever happens around it.
#pragma once
#include <cstdint>

#include "scores/replay_file.h"

struct Scores;

struct RunControls {
    bool left = false, right = false, jump = false;
};

// ---- Replay state -------------------------------------------------------------------
extern ReplayRecord RecordedRun;   // the run being played (or played last), as recorded so far

// Hooks of the run, in the order a run calls them.
void ReplayRunStarting();                 // first of the run-start steps
int ReplayRunSeed(int clockSeed);         // the seed of the run: the clock when played, the recorded one in a replay
int ReplayRunSpeed(int chosenSpeed);      // the run's game speed in percent: the chosen one when played, the recorded one in a replay
void ReplayRunStarted();                  // last of the run-start steps
RunControls ReplayReadControls();         // player 1's controls of this frame
void ReplayFrameFinishing();              // just before the frame routine
int ReplayFrameFinished(int endCode);     // just after it; returns the end code of the frame

// The hero, the score and the random source now, hashed: two runs that end alike have the same.
uint64_t RunSignature();

// Called by the run's record: the replay is written beside it.
void KeepReplayOf(const Scores& record, int endCode);

// ---- Playing a replay -----------------------------------------------------------------
void StartPlayback(const ReplayRecord& replay);   // the next run plays this replay instead of the controls
void StopPlayback();                      // gives the display its own drawing area back
bool PlaybackActive();
int ReplayRunDate();                      // the day (YYYYMMDD) of the daily run played or watched; 0 for the standard game
int PlaybackFrame();                      // frames played so far
bool PlaybackFinished();                  // every recorded frame has been played
const ReplayRecord& PlaybackReplay();
// Drawn over each played frame just before the frame routine (the watch screen's marks); null for none.
void SetPlaybackOverlay(void (*overlay)());
void DrawPlaybackOverlay();               // the overlay, when a replay is playing (also under its end banner)
