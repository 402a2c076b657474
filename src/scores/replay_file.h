// replay_file.h -- the file that keeps a recorded run beside its record: what it holds, its coding and
// where it lives
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "util/settings.h"

struct Scores;

// The layout of the file. A file of another layout is refused.
constexpr int ReplayFormatVersion = 1;
// The rules a run is played by: raised whenever the same controls and random draws would play a
// run out differently (motion, rocks, the tower, the stars' draws), so that an old replay is refused
// with a notice instead of being played wrong.
constexpr int ReplayRulesVersion = 1;

constexpr size_t ReplayFileCap = 8u << 20;               // larger files are refused unread
constexpr int ReplayFrameLimit = 12 * 60 * 60 * 60;      // twelve hours of play
constexpr size_t ReplayNameLimit = 4096;                  // bytes of the player's name kept in a file
constexpr const char* ReplayFolder = "replays/";         // below the game folder, beside scores.dat
constexpr const char* ReplayArchiveFolder = "replays-archive/";   // beside scores-archive.dat
constexpr const char* ReplayExtension = ".rpl";
constexpr int ReplayTieLimit = 99;                       // files of one time stamp: name.rpl, name-2.rpl ...

// Controls of one frame of play, as bits.
constexpr int ReplayLeft = 1, ReplayRight = 2, ReplayJump = 4;

// What changed the run's world outside its own steps, at the end of a frame.
enum ReplayEventKind : int {
    ReplayRandom = 1,   // the random source holds value from here on (a pause, the music, an engine test)
    ReplayArea = 2,     // the virtual drawing area became value >> 16 by value & 0xFFFF (an Apply)
    ReplayQuit = 3,     // the pause menu's Quit ended the run
};

// Where in a frame an event happened.
enum ReplayPoint : int {
    ReplayAtStart = 0,      // after the run-start steps, before the first frame
    ReplayAtFrameEnd = 1,   // after the frame routine, before the next frame
};

struct ReplayEvent {
    int frame = 0;        // frames played before it
    int point = ReplayAtFrameEnd;
    int kind = ReplayRandom;
    uint64_t value = 0;
};

// Controls that stay the same for a number of frames.
struct ReplayControlRun {
    uint8_t bits = 0;
    uint32_t frames = 0;
};

struct ReplayRecord {
    int rulesVersion = ReplayRulesVersion;
    // The record it belongs to, and how the run ended.
    int64_t score = 0;
    int64_t timestamp = 0;
    std::string name;
    int endCode = 0;
    int height = 0;                 // the hero's height in the last frame
    int frames = 0;                 // frames of play
    uint64_t finish = 0;            // the hero, the score and the random source after the last frame, hashed
    // The world as the run found it.
    int areaWidth = 1280, areaHeight = 960;
    uint64_t randomAtStart = 0;     // the random source before the run made its stars
    int seed = 0;                   // the clock reading the run seeded the random source with
    int speed = FullGameSpeed;      // the game speed it was played at, in percent (one of GameSpeeds)
    // The day of a daily tower's run as YYYYMMDD, 0 for a run of the standard game. Its random source
    // starts from the date alone and nothing outside the run moves it, so it holds no random events.
    int date = 0;
    std::vector<ReplayControlRun> controls;
    std::vector<ReplayEvent> events;   // in order of frame
};

void AppendControls(ReplayRecord& replay, uint8_t bits);   // one more frame's controls

std::string EncodeReplay(const ReplayRecord& replay);
// False, with a sentence for the player in reason, when the bytes are not a whole replay this game
// can play: damaged, cut short, too large, of another layout or of other rules.
bool DecodeReplay(const std::string& bytes, ReplayRecord& replay, std::string& reason);

// ---- Files beside the score file (paths relative to the game folder) --------------------------------
// Reads and decodes a replay file; false with the reason when it is missing or refused.
bool LoadReplayFile(const std::string& path, ReplayRecord& replay, std::string& reason);
// Writes the run's replay for its record under a free name of the record's time stamp, safely.
bool SaveReplayFor(const Scores& record, const ReplayRecord& replay, std::string& problem);
// The file holding the replay of this record, or "" when it has none.
std::string ReplayPathFor(const Scores& record);
bool HasReplay(const Scores& record);   // remembers the answer per record while the record is unchanged
// The chart lets a record go to the archive of older runs: its replay moves to the archive's replay
// folder, written there before it leaves the replay folder. A replay that cannot be moved stays.
void ArchiveReplayOf(const Scores& record);
// Removes the temporary files of replay and pace track writes that were killed, in both replay folders.
void RemoveStaleReplayWrites();
