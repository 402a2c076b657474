// replay_bench.cpp -- what keeping replays costs: bytes per minute of play, the recording's work per
// frame, and how fast a replay is checked unseen
//
//   replay_bench [--minutes M] [--seed S] [--data FILES_DIR]
//
// Headless, with a renderer that draws nothing: a scripted climber plays runs (restarted whenever one
// ends) for M minutes of frames; each run is recorded as the game records it, coded as its file is,
// and then played back unseen as --verify-replay plays it, which must give the same run.
//
// Prints: RESULT bench=replay bytes_per_minute=<..> record_ns_per_frame=<..> frame_us=<..> verify_fps=<..>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/replay.h"
#include "game/replay_watch.h"
#include "input/controls.h"
#include "platform/headless_script.h"
#include "run_setup.h"
#include "scores/replay_file.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int KeyLeft = 37, KeyUp = 38, KeyRight = 39;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void HoldKey(int key, bool held)
{
    if (held) TestKeyDown(key);
    else TestKeyUp(key);
}

}  // namespace

int main(int argc, char** argv)
{
    int minutes = 10, seed = 4242;
    std::string data;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--minutes" && i + 1 < argc) minutes = std::max(1, atoi(argv[++i]));
        else if (arg == "--seed" && i + 1 < argc) seed = atoi(argv[++i]);
        else if (arg == "--data" && i + 1 < argc) data = argv[++i];
        else {
            fprintf(stderr, "usage: replay_bench [--minutes M] [--seed S] [--data FILES_DIR]\n");
            return 2;
        }
    }
    std::string root = run_setup::StartHeadless("replay_bench", data);
    if (root.empty()) return 1;
    OverlayOn = 0;
    PlayState = 1;

    // Play and record.
    std::vector<ReplayRecord> runs;
    const int total = minutes * 3600;
    double playSeconds = 0;
    HeadlessSetClock(seed);
    StartRun();
    run_setup::Climber climber;
    for (int frame = 0; frame < total; frame++) {
        run_setup::Climber::Keys keys = climber.Next();
        HoldKey(KeyLeft, keys.left);
        HoldKey(KeyRight, keys.right);
        HoldKey(KeyUp, keys.jump);
        auto start = Clock::now();
        int endCode = PlayRunFrame();
        playSeconds += Seconds(start, Clock::now());
        if (endCode != 0 || frame == total - 1) {
            ReplayRecord replay = RecordedRun;
            replay.endCode = endCode;
            replay.height = RunHeight();
            replay.score = RunScore;
            if (endCode == 0) {   // the last run is cut off where the minutes end: it ends as a Quit would
                replay.endCode = 99;
                replay.events.push_back({replay.frames, ReplayAtFrameEnd, ReplayQuit, 0});
                replay.finish = RunSignature();
            }
            runs.push_back(replay);
            TestReleaseAll();
            StartRun();
            climber = run_setup::Climber{};
        }
    }

    // What the recording adds to a frame: reading the controls into the runs of equal frames, and
    // looking at the random source around the frame routine.
    const int hookFrames = 20000000;
    ReplayRecord scratch;
    scratch.controls.reserve(1024);
    uint64_t sink = 0;
    auto hookStart = Clock::now();
    for (int i = 0; i < hookFrames; i++) {
        uint8_t bits = static_cast<uint8_t>(((i / 50) % 4 != 3 ? ReplayRight : ReplayLeft) | (i % 9 < 3 ? ReplayJump : 0));
        AppendControls(scratch, bits);
        sink += SysRandomState() != sink ? 1 : 0;
        if (scratch.frames >= 36000) {
            scratch.controls.clear();
            scratch.frames = 0;
        }
    }
    double hookNs = Seconds(hookStart, Clock::now()) * 1e9 / hookFrames;

    // Code and check every run.
    size_t bytes = 0;
    long long frames = 0;
    int mismatches = 0;
    double verifySeconds = 0;
    for (const ReplayRecord& run : runs) {
        std::string coded = EncodeReplay(run);
        bytes += coded.size();
        ReplayRecord back;
        std::string reason;
        if (!DecodeReplay(coded, back, reason)) {
            fprintf(stderr, "replay_bench: a recorded run was refused: %s\n", reason.c_str());
            mismatches++;
            continue;
        }
        auto start = Clock::now();
        ReplayOutcome outcome = PlayReplay(back, false);
        verifySeconds += Seconds(start, Clock::now());
        frames += outcome.frames;
        if (!outcome.matches) mismatches++;
    }
    const double playedMinutes = double(total) / 3600.0;
    printf("# replay_bench: %d minutes of play in %zu runs, %zu bytes of replays, %d mismatches (sink %llu)\n",
           minutes, runs.size(), bytes, mismatches, static_cast<unsigned long long>(sink & 1));
    printf("# the game's own work per frame while recording (null renderer): %.1f us\n", playSeconds * 1e6 / total);
    printf("RESULT bench=replay bytes_per_minute=%.0f record_ns_per_frame=%.1f frame_us=%.1f verify_fps=%.0f\n",
           double(bytes) / playedMinutes, hookNs, playSeconds * 1e6 / total, double(frames) / verifySeconds);
    VidClose();
    run_setup::RemoveDataCopy(root);
    return mismatches == 0 ? 0 : 1;
}
