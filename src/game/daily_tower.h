// daily_tower.h -- the daily tower: one tower a day, the same in every copy of the game, and its chart
#pragma once

// ---- Daily tower state ----------------------------------------------------------------
// The day (YYYYMMDD) whose tower the run being played climbs; 0 in the standard game. While it is set
// the run draws from a random source of its own, started from the date and untouched by the music,
// the pause menu, the settings panel or the clock.
extern int DailyRunDate;

// Plays one run of that day's tower, the day's best run climbing beside it as a ghost, and records it
// on the daily chart, which stays the chart in use.
void PlayDailyRun(int dateNumber);

