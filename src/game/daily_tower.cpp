// daily_tower.cpp -- the daily tower's runs and the best of a day
#include "game/daily_tower.h"

#include "game/game_loop.h"
#include "scores/replay_file.h"
#include "scores/score_file.h"
#include "scores/score_table.h"
#include "util/daily_date.h"

int DailyRunDate = 0;

void PlayDailyRun(int dateNumber)
{
    UseScoreChart(DailyScoreChart);
    CurrentLevel = dateNumber;
    DailyRunDate = dateNumber;
    PlayRun();
    DailyRunDate = 0;
}

std::string DailyBestReplay(const std::string& date)
{
    const int day = DailyDateNumber(date);
    if (day == 0)
        return "";
    // Newest first, so of equal scores the newer run is met first and kept.
    std::string best;
    int64_t bestScore = 0;
    for (const Scores& record : ScoreChartRuns(DailyScoreChart)) {
        if (record.Level != day || (!best.empty() && record.Score <= bestScore))
            continue;
        std::string path = ReplayPathFor(record);
        if (path.empty())
            continue;
        best = path;
        bestScore = record.Score;
    }
    return best;
}
