// run_state.h -- the hero, camera and score of the run being played, read by the rocks, the stars,
// the replays, the title and the tests
#pragma once

constexpr int TowerHeight = 163200;   // 2550 rows of 64 pixels: height 0 stands on the base row

constexpr int RunBestCount = 31;

extern int RunScore;
extern int RunBadges;
extern int RunBest[RunBestCount];
extern int MusicChannel;

struct RunState {
    int column = 128, offsetX = 0, row = 2550, offsetY = 0;
    int speedX = 0;
    float speedY = 0.00048828125f;
    int animation = 0, facing = 1, groundTimer = 0, endCode = 0;
    float cameraX = 0, cameraY = 0;
    int previousCameraX = 0, previousCameraY = 0;
};
extern RunState Run;
extern bool RunUnseen;   // the run is worked out without being drawn or heard (a replay's pace track)

void ResetRunState();   // no best heights
int RunHeight();        // the hero's height now

