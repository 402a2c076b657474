// score_file.h -- the record of a run, the list of all runs and scores.dat
#pragma once
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "util/settings.h"

constexpr int ScoreBestCount = 31;   // entries 1..30 used

struct Scores {
    int64_t Score = 0;
    int64_t Timestamp = 0;
    int32_t Badges = 0;
    std::string Name;
    int Best[ScoreBestCount] = {};
    int Level = 0;
    int GameMode = 0;
    int GameFlags = 0;
    int Quit = 0;
    int GameSpeed = FullGameSpeed;   // percent of full speed the run was played at (one of GameSpeeds)

    int Compare(const Scores& other) const;   // < 0 when this one is newer
};

// ---- Score state ---------------------------------------------------------------------
extern std::list<Scores> ScoreList;   // newest first after every sort
extern std::string PlayerName;
extern const char* const DefaultPlayerName;   // "Player": the name before any run was named

void ResetScores();   // no runs in either chart (the name stays)

// Two charts of runs, each a file of its own in the same format: the standard game's (scores.dat) and
// the daily tower's (daily-scores.dat, each run's Level its day as YYYYMMDD). ScoreList, the loading,
// saving and archiving below work on the chart in use; the other chart's runs wait aside.
constexpr int MainScoreChart = 0, DailyScoreChart = 1;
extern const char* const DailyScoreFileName;      // "daily-scores.dat"
extern const char* const DailyScoreArchiveName;   // "daily-scores-archive.dat"
void UseScoreChart(int chart);                    // makes ScoreList that chart's runs
int ScoreChartInUse();
const std::list<Scores>& ScoreChartRuns(int chart);   // the runs of a chart, in use or aside
const char* ScoreFileNameInUse();                 // the chart in use's file
const char* ScoreArchiveNameInUse();              // and its archive
void LoadScoreCharts();                           // LoadScores for both charts; the chart in use stays

void SortScores();
// Reads the chart's file in the current (game) folder. Runs already in the list stay: the file's records
// that the list lacks are added, so a reload after a display change never loses a run. PlayerName
// comes from scores.dat's first record only when the list held no runs before.
void LoadScores();
bool SaveScores();    // writes the list to scores.dat in the current folder; false keeps the old file
void AddScoreRecord(const Scores& record);   // appends a finished run, sorts, and writes scores.dat at once

// Runs the chart no longer keeps are moved, in scores.dat's own two-line format, to this file beside it;
// the game only ever adds to it and never reads it back as runs.
extern const char* const ScoreArchiveName;   // "scores-archive.dat"
// Adds the runs at the archive's end, leaving what it holds as it was; a move of the same runs that was
// cut short is finished rather than repeated. False, with a sentence in problem, when they could not be
// kept: they must stay in scores.dat.
bool ArchiveScores(const std::vector<Scores>& runs, std::string& problem);

// The two lines of a record in scores.dat, and reading them back. A run at a gentler game speed has a
// ninth field on its first line, its speed in percent; readers of eight fields pass over it, and a
// line without it (every run at full speed, and every file written before) reads as full speed.
std::string ScoreLine1(const Scores& record);
std::string ScoreLine2(const Scores& record);
void ReadScoreLine1(const std::string& line, Scores& record);
void ReadScoreLine2(const std::string& line, Scores& record);
