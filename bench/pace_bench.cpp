// pace_bench.cpp -- what a best run's pace track costs: working it out from the run's replay, and reading
// the kept track back, for runs of 1, 5 and 20 minutes
//
//   pace_bench [--data FILES_DIR]
//
// Headless, with a renderer that draws nothing: a scripted climber plays one run of each length,
// recorded as the game records it and cut off at its length as a Quit ends a run. Rocks cannot end
// these runs (the hero's picture is clear, so nothing collides with him), otherwise every frame is
// the game's own. The track is then worked out as the title does it after a new best: the replay
// played unseen and unheard.
//
// Prints: RESULT bench=pace minutes=<..> frames=<..> compute_ms=<..> read_ms=<..> track_bytes=<..>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/pace.h"
#include "game/replay.h"
#include "platform/headless_script.h"
#include "run_setup.h"
#include "scores/pace_file.h"
#include "scores/replay_file.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int KeyLeft = 37, KeyUp = 38, KeyRight = 39;

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void HoldKey(int key, bool held)
{
    if (held) TestKeyDown(key);
    else TestKeyUp(key);
}

// One climber's run of the given frames, recorded; cut off as a Quit when it lasts that long.
ReplayRecord RecordClimb(int frames)
{
    HeadlessSetClock(4242);
    PlayState = 1;
    StartRun();
    run_setup::Climber climber;
    int endCode = 0;
    for (int frame = 0; frame < frames && endCode == 0; frame++) {
        run_setup::Climber::Keys keys = climber.Next();
        HoldKey(KeyLeft, keys.left);
        HoldKey(KeyRight, keys.right);
        HoldKey(KeyUp, keys.jump);
        endCode = PlayRunFrame();
    }
    TestReleaseAll();
    ReplayRecord replay = RecordedRun;
    replay.endCode = endCode;
    if (endCode == 0) {
        replay.endCode = 99;
        replay.events.push_back({replay.frames, ReplayAtFrameEnd, ReplayQuit, 0});
        replay.finish = RunSignature();
    }
    replay.height = RunHeight();
    replay.score = RunScore;
    PlayState = 0;
    return replay;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string data;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--data" && i + 1 < argc) data = argv[++i];
        else {
            fprintf(stderr, "usage: pace_bench [--data FILES_DIR]\n");
            return 2;
        }
    }
    std::string root = run_setup::StartHeadless("pace_bench", data);
    if (root.empty()) return 1;
    OverlayOn = 0;
    HeroImage = GfxCreateImage(GfxImageWidth(HeroImage), GfxImageHeight(HeroImage), GfxImageFrames(HeroImage));

    int failures = 0;
    for (int minutes : {1, 5, 20}) {
        ReplayRecord replay = RecordClimb(minutes * 3600);
        PaceTrack track;
        std::vector<double> times;
        const int rounds = minutes < 20 ? 3 : 1;
        for (int round = 0; round < rounds; round++) {
            auto start = Clock::now();
            if (!ComputePaceTrack(replay, track)) {
                fprintf(stderr, "pace_bench: the %d-minute run did not play out as recorded\n", minutes);
                failures++;
            }
            times.push_back(Milliseconds(start, Clock::now()));
        }
        std::sort(times.begin(), times.end());
        const std::string coded = EncodePaceTrack(track, 1);
        PaceTrack back;
        auto readStart = Clock::now();
        if (!DecodePaceTrack(coded, 1, back)) failures++;
        const double readMs = Milliseconds(readStart, Clock::now());
        printf("# %d minutes: %d frames, score %lld, %s\n", minutes, replay.frames,
               static_cast<long long>(replay.score), replay.endCode == 99 ? "cut off at its length" : "ended by itself");
        printf("RESULT bench=pace minutes=%d frames=%d compute_ms=%.0f read_ms=%.2f track_bytes=%zu\n", minutes,
               replay.frames, times[times.size() / 2], readMs, coded.size());
        fflush(stdout);
    }
    VidClose();
    run_setup::RemoveDataCopy(root);
    return failures == 0 ? 0 : 1;
}
