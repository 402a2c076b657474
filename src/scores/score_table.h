// score_table.h -- the title screen's chart, ranked list and run details
#pragma once

struct Scores;

// ---- Score table state -------------------------------------------------------------
constexpr int TopScoreCount = 50;
constexpr int RankedScoreCount = 25;   // TopScores entries 1..25 are used
constexpr int ListedScoreRows = 16;    // of those, the ranked list shows at most the first 16
constexpr int ChartKeptRuns = 50;      // newer runs than this always stay in ScoreList
extern Scores* TopScores[TopScoreCount];
extern int ScoreTableScroll, ScoreTableSelection;
extern int BadgeCount;
extern int CurrentLevel, CurrentGameMode, CurrentGameFlags;   // which score table runs go to; 0 in this game
extern const Scores* ScoreTableShown;   // the run whose details the last call drew; null for none

void ResetScoreTable();   // the start values of the score table state

extern const char* const MakerWebAddress;   // the thank-you panel's last line
constexpr int WatchReplayKey = 13;          // Return: watches the shown run's replay from the title screen
constexpr int DownloadReplayKey = 83;       // S: in a page, downloads the shown run's replay

constexpr int DetailsCardWidth = 330, DetailsCardHeight = 140;   // the hovered run's card
constexpr int DetailsCardGap = 8;                                 // between the card and what it keeps clear of
constexpr int LogoRibbonReach = 368;   // the title logo's ribbon (263 px each side, drawn 1.4 times) ends this far from the middle

// The ranked list's rows are as tall as reading them at the display's size needs, so a small display
// lists fewer of them: the row height in virtual units, how many rows the list shows, and the top of
// row 1, 2, ... (where its text starts).
int RankedRowHeight();
int ListedRankedRows();
int RankedRowTop(int row);

void RunDetailsCardOrigin(int slide, int& left, int& top);   // top-left of the card at this slide-in offset

// Drops the matching runs older than the 50 newest that are not among the 25 best from ScoreList, and
// writes scores.dat when it dropped any. The title screen calls it every frame before drawing the table.
void PruneScoreList(int gameMode, int level, int gameFlags);
// Shows the details of the chart's next older run (after the oldest, the newest again), scrolling the
// chart to it: how a player without a mouse looks through the runs.
void StepChartSelection(int gameMode, int level, int gameFlags);
// Draws the whole panel for one frame; returns 1 when a matching run completed the game.
int DrawScoreTable(int slide, int gameMode, int level, int gameFlags);
