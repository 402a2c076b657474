// daily_tower.cpp -- the daily tower's runs and the best of a day
#include "game/daily_tower.h"

#include "game/game_loop.h"
#include "game/pace.h"
#include "scores/score_file.h"
#include "scores/score_table.h"

int DailyRunDate = 0;

void PlayDailyRun(int dateNumber)
{
    UseScoreChart(DailyScoreChart);
    CurrentLevel = dateNumber;
    DailyRunDate = dateNumber;
    // The day's best climbs beside the hero: its track, kept since it became the best, or made once now.
    RefreshPaceBest(CurrentGameMode, dateNumber, CurrentGameFlags);
    SetRunGhost(PaceBest);
    PlayRun();
    ClearRunGhost();
    DailyRunDate = 0;
}
