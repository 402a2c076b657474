// pace_file.h -- a run's pace track: where its hero was at every frame, worked out from its replay and
// kept beside it, so that later runs can be measured against it
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The hero at one moment of a run, as the frame of that moment draws him.
struct PacePoint {
    int x = 0, y = 0;     // the hero's feet in tower pixels: 64 * column + offsetX, 64 * row + offsetY
    int picture = 0;      // the frame of the hero's picture strip
    int facing = 1;       // -1 facing left
};

struct PaceTrack {
    std::vector<PacePoint> points;   // entry k: the hero after k frames of play (entry 0: the start)
    int64_t score = 0;               // the run's score, as its replay records it
    int64_t timestamp = 0;           // its record's time stamp
    bool Empty() const { return points.empty(); }
    const PacePoint& At(int frame) const;   // the point of that frame; the last one after the run ended
};

constexpr int PaceFormatVersion = 1;
constexpr const char* PaceExtension = ".pace";
constexpr int PacePictureLimit = 64;      // picture frames above this are refused as damage
constexpr size_t PaceFileCap = 24u << 20;  // larger files are refused unread

// The file's bytes for a track worked out from a replay whose file bytes hash to replayHash.
std::string EncodePaceTrack(const PaceTrack& track, uint64_t replayHash);
// False when the bytes are not a whole track of this layout and rules for a replay of that hash.
bool DecodePaceTrack(const std::string& bytes, uint64_t replayHash, PaceTrack& track);

uint64_t PaceHash(const std::string& bytes);   // FNV-1a over the bytes: ties a track to its replay's bytes
std::string PacePathFor(const std::string& replayPath);   // replays/x.rpl -> replays/x.pace
