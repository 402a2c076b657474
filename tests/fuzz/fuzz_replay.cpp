// fuzz_replay.cpp -- a replay file of any bytes: it is read (with its check made to hold, so the fuzzer
// reaches the reader's other tests), and one that is taken must code back to the same replay and play
// through the game loop without harm
#include <cstdint>
#include <string>

#include "frame/display_state.h"
#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "fuzz_support.h"
#include "game/replay.h"
#include "game/replay_watch.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "scores/replay_file.h"
#include "shell/startup.h"

namespace {

constexpr int PlayedFramesLimit = 600;   // longer replays are only read: playing them is slow, not riskier

// The file's own check, written over its last eight bytes.
void MakeCheckHold(std::string& bytes)
{
    if (bytes.size() < 16)
        return;
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (size_t i = 0; i + 8 < bytes.size(); i++) {
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= 0x100000001b3ULL;
    }
    for (int i = 0; i < 8; i++)
        bytes[bytes.size() - 8 + i] = static_cast<char>((hash >> (8 * i)) & 0xFF);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStart("replay");
    CreateTables();
    HeadlessUseNullRenderer(true);
    VidSelectEngine(EngineSoftware);
    VidOpen(320, 240, 0, 60);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // Every other input keeps its check as it came, so damaged files are read too.
    if (size > 0 && (data[0] & 1) == 0)
        MakeCheckHold(bytes);
    FuzzRemoveFile("fuzz.rpl");
    FuzzWriteFile("fuzz.rpl", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());

    ReplayRecord replay;
    std::string reason;
    if (!LoadReplayFile("fuzz.rpl", replay, reason)) {
        FuzzCheck(!reason.empty(), "a refused file says why");
        return 0;
    }
    ReplayRecord again;
    FuzzCheck(DecodeReplay(EncodeReplay(replay), again, reason), "a replay taken codes back to one that is taken");
    FuzzCheck(EncodeReplay(again) == EncodeReplay(replay), "and to the same replay");

    if (replay.frames <= PlayedFramesLimit) {
        VirtualWidth = 1280;
        VirtualHeight = 960;
        ReplayOutcome outcome = PlayReplay(replay, false);
        FuzzCheck(outcome.frames <= replay.frames, "no more frames are played than were recorded");
        FuzzCheck(VirtualWidth == 1280 && VirtualHeight == 960, "the drawing area is given back");
        FuzzCheck(!PlaybackActive(), "the playback ends");
    }
    return 0;
}
