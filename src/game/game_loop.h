// game_loop.h -- one run of the game
#pragma once
#include "game/run_state.h"

void PlayRun();
void StartRun();        // the run-start steps
// One frame of play; returns the end code (0 while playing). Without finish the frame is drawn but
// not ended by the frame routine (a replay played faster than the clock).
int PlayRunFrame(bool finish = true);
void ShowRunEnd(int endCode);    // the end sound, the music stopped and the end banner over the last frame
void PresentRunEnd(int endCode); // the same for a run that is not to be recorded (a replay)
void RecordRun(int endCode);     // the pause, the name entry and the run's record in ScoreList and scores.dat
void StartMusicTrack(int sound);
