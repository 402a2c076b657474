// run_state.cpp -- the state of the run being played
#include "game/run_state.h"

#include <algorithm>
#include <iterator>

int RunScore = 0;
int RunBadges = 0;
int RunBest[RunBestCount];
int MusicChannel = 0;
RunState Run;
bool RunUnseen = false;

void ResetRunState()
{
    std::fill(std::begin(RunBest), std::end(RunBest), 0);
}

int RunHeight() { return TowerHeight - (64 * Run.row + Run.offsetY); }
