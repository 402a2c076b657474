// music_bench.cpp -- what the music sequencer costs: the tick, the sample load and rendering a minute
//
//   music_bench [--data GAME_DIR] [--minutes M]
//
// On the headless platform (virtual clock, audio on the silent back end) it loads the sample sets of
// the game folder (default: the data tree beside the sources' build), then plays each song for M
// minutes of virtual time (default 10), timing every UpdateMusic call; the worst step is a pattern
// boundary, where lines are picked and stretched. Last, it runs the song player's render of one minute
// as a whole process (start-up, sample load, sequencing, mixing and writing the file).
//
// Prints: RESULT bench=music ... lines
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "music/music.h"
#include "platform/audio.h"
#include "platform/headless.h"
#include "platform/system.h"
#include "util/settings.h"

namespace {

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// The folder this program is in: the build folder, with the game folder game/ inside it.
std::string BuildFolder()
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string self(path, size_t(n));
    return self.substr(0, self.rfind('/'));
}

}  // namespace

int main(int argc, char** argv)
{
    std::string data = BuildFolder() + "/game/Files/252";
    int minutes = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string arg = argv[i];
        if (arg == "--data") data = argv[i + 1];
        if (arg == "--minutes") minutes = std::max(1, std::atoi(argv[i + 1]));
    }
    HeadlessStart();
    EngineSettings[SettingMasterVolume] = 50;
    EngineSettings[SettingMusicVolume] = 50;
    SysChangeDir(data);

    // Loading the sample sets, as the game's asset load does (the first load reads the disk cache cold).
    std::vector<double> loads;
    for (int run = 0; run < 5; ++run) {
        auto start = Clock::now();
        LoadMusicSamples();
        loads.push_back(Microseconds(start, Clock::now()) / 1000.0);
    }
    std::sort(loads.begin(), loads.end());
    std::printf("RESULT bench=music what=load_samples ms_first=%.2f ms_median=%.2f ms_max=%.2f\n", loads.front(),
                loads[loads.size() / 2], loads.back());

    // Each song is played the same way several times (same seed, same virtual clock), and every tick
    // keeps its fastest time: what is left of the worst is the step's own cost, not a moment the
    // machine gave to another process.
    constexpr int Repeats = 5;
    for (const char* song : {"skyward", "undertow"}) {
        const long frames = long(minutes) * 60 * 60;
        std::vector<double> best(size_t(frames) + 1, 1e30);
        std::vector<char> boundary(size_t(frames) + 1, 0);
        bool played = true;
        for (int repeat = 0; repeat < Repeats && played; ++repeat) {
            HeadlessSetClock(0);
            LoadSong(song, 12345, 250);
            played = SequencerState.playing;
            for (long frame = 1; played && frame <= frames; ++frame) {
                HeadlessSetClock(int(frame * 1000 / 60));
                int pattern = SequencerState.patternCounter;
                auto start = Clock::now();
                UpdateMusic();
                best[size_t(frame)] = std::min(best[size_t(frame)], Microseconds(start, Clock::now()));
                if (SequencerState.patternCounter != pattern) boundary[size_t(frame)] = 1;
                if (frame % 600 == 0) HeadlessClearSoundLog();
            }
            StopMusic();
        }
        if (!played) {
            std::printf("RESULT bench=music song=%s missing\n", song);
            continue;
        }
        double worst = 0, worstBoundary = 0, worstStep = 0, total = 0;
        long boundaries = 0;
        for (long frame = 1; frame <= frames; ++frame) {
            double us = best[size_t(frame)];
            total += us;
            worst = std::max(worst, us);
            if (boundary[size_t(frame)]) {
                ++boundaries;
                worstBoundary = std::max(worstBoundary, us);
            } else {
                worstStep = std::max(worstStep, us);
            }
        }
        std::printf("RESULT bench=music song=%s what=update_music minutes=%d us_mean=%.3f us_worst=%.2f "
                    "us_worst_pattern_boundary=%.2f us_worst_other_tick=%.2f boundaries=%ld\n",
                    song, minutes, total / frames, worst, worstBoundary, worstStep, boundaries);
    }

    std::string player = BuildFolder() + "/game/song-player";
    std::string command = player + " " + data + "/music/skyward.ini --seed 7 --seconds 60 --render /tmp/music_bench_render.wav";
    std::vector<double> renders;
    for (int run = 0; run < 3; ++run) {
        auto start = Clock::now();
        if (std::system(command.c_str()) != 0) {
            std::printf("RESULT bench=music what=render failed\n");
            return 1;
        }
        renders.push_back(Microseconds(start, Clock::now()) / 1000.0);
    }
    std::remove("/tmp/music_bench_render.wav");
    std::sort(renders.begin(), renders.end());
    std::printf("RESULT bench=music what=render_one_minute ms_best=%.1f ms_median=%.1f (whole process)\n", renders.front(),
                renders[1]);
    return 0;
}
