// fuzz_pace.cpp -- a pace track file of any bytes: it is read (with its check made to hold and its replay
// taken to be the one it names, so the fuzzer reaches the reader's other tests), and a track that is
// taken must code back to the same track
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "scores/pace_file.h"

namespace {

constexpr size_t HashAt = 12;   // the mark and the two versions before the replay's hash

uint64_t Read64(const std::string& bytes, size_t at)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; i++)
        value |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// The file's own check, written over its last eight bytes.
void MakeCheckHold(std::string& bytes)
{
    if (bytes.size() < 16)
        return;
    const uint64_t hash = PaceHash(bytes.substr(0, bytes.size() - 8));
    for (int i = 0; i < 8; i++)
        bytes[bytes.size() - 8 + i] = static_cast<char>((hash >> (8 * i)) & 0xFF);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStart("pace");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // Every other input keeps its check as it came, so damaged files are read too.
    if (size > 0 && (data[0] & 1) == 0)
        MakeCheckHold(bytes);
    const uint64_t replayHash = bytes.size() >= HashAt + 8 ? Read64(bytes, HashAt) : 0;

    PaceTrack track;
    if (!DecodePaceTrack(bytes, replayHash, track)) {
        FuzzCheck(track.Empty(), "a refused file gives no points");
        return 0;
    }
    FuzzCheck(!track.Empty(), "a track taken has its start");
    PaceTrack again;
    FuzzCheck(DecodePaceTrack(EncodePaceTrack(track, replayHash), replayHash, again), "a track taken codes back to one that is taken");
    FuzzCheck(again.points.size() == track.points.size() && again.score == track.score, "and to the same track");
    for (size_t i = 0; i < track.points.size(); i++)
        FuzzCheck(again.points[i].x == track.points[i].x && again.points[i].y == track.points[i].y &&
                      again.points[i].picture == track.points[i].picture && again.points[i].facing == track.points[i].facing,
                  "every point the same");
    FuzzCheck(&track.At(-1) == &track.points.front() && &track.At(1 << 30) == &track.points.back(), "any frame has a point");
    return 0;
}
