// daily_tower.h -- the daily tower: one tower a day, the same in every copy of the game, and its chart
#pragma once
#include <string>

// ---- Daily tower state ----------------------------------------------------------------
// The day (YYYYMMDD) whose tower the run being played climbs; 0 in the standard game. While it is set
// the run draws from a random source of its own, started from the date and untouched by the music,
// the pause menu, the settings panel or the clock.
extern int DailyRunDate;

// Plays one run of that day's tower and records it on the daily chart, which stays the chart in use.
void PlayDailyRun(int dateNumber);

// The replay file of the player's best run on the daily chart for date ("YYYY-MM-DD"), relative to the
// game folder; "" when that day has no recorded run with a replay. Of equal scores the newer run counts.
std::string DailyBestReplay(const std::string& date);
