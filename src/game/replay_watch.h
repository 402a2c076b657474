// replay_watch.h -- a recorded run played again: watched in the game's own screens, or checked unseen
#pragma once
#include <cstdint>
#include <string>

#include "scores/replay_file.h"

struct Scores;

constexpr int WatchFastKey = 32;       // held while watching: four frames of the run per frame shown
constexpr int WatchFastFactor = 4;
constexpr int WatchStopKey = 27;       // ends the watching

struct ReplayOutcome {
    int score = 0;          // the replayed run's score
    int height = 0;         // its height in the last frame played
    int frames = 0;         // frames played
    int endCode = 0;        // 0 when the recording ran out before the run ended
    bool stopped = false;   // the watcher ended it early
    uint64_t finish = 0;    // RunSignature after the last frame played
    bool matches = false;   // the same score, height, frame count and ending as recorded
};

// Plays a replay through the real game loop. Watching shows it at the game's pace with its marks, the
// end banner and its sound; otherwise it runs unseen as fast as it can. No record is added either way.
ReplayOutcome PlayReplay(const ReplayRecord& replay, bool watching);
// Watches a replay file (or a record's); a file that is refused gives a notice instead.
bool WatchReplayFile(const std::string& path);
bool WatchReplayOf(const Scores& record);
// The marks drawn over each frame of a watched replay (its name, score, progress and keys).
void DrawWatchMarks();
