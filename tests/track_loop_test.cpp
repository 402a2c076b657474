// track_loop_test.cpp -- a music track restarted by the game joins itself without a gap
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/game_loop.h"
#include "platform/audio.h"
#include "platform/audio_internal.h"
#include "platform/headless.h"
#include "test_support.h"
#include "util/settings.h"

namespace {

constexpr int Rate = 44100;        // the rate the SDL back end asks its device for
constexpr int DeviceBlock = 1024;  // frames per callback, as the SDL back end opens its device

// The game restarts its track at the first frame that finds it ended; the device asks for a block of
// frames whenever it needs one. Both are played out on one timeline, and the mixed output is kept.
// Game frames last 1000/60 ms, except one slow frame of slowMs that starts slowAtMs.
std::vector<int16_t> PlayTrackLooping(int track, double seconds, double slowAtMs = -1, double slowMs = 0)
{
    std::vector<int16_t> out;
    std::vector<float> mixed(DeviceBlock * 2);
    std::vector<int16_t> block(DeviceBlock * 2);
    double gameMs = 0, deviceMs = 0;
    MusicChannel = 0;
    while (out.size() < size_t(seconds * Rate) * 2) {
        if (gameMs <= deviceMs) {
            if (MusicChannel == 0 || !SndPlaying(MusicChannel)) {
                MusicChannel = 0;
                StartMusicTrack(track);
            }
            bool slow = slowAtMs >= 0 && gameMs >= slowAtMs && gameMs < slowAtMs + 1000.0 / 60.0;
            gameMs += slow ? slowMs : 1000.0 / 60.0;
        } else {
            std::fill(mixed.begin(), mixed.end(), 0.0f);
            MixPlayingChannels(mixed.data(), DeviceBlock, Rate);
            MixToPcm(mixed.data(), block.data(), DeviceBlock * 2);
            out.insert(out.end(), block.begin(), block.end());
            deviceMs += DeviceBlock * 1000.0 / Rate;
        }
    }
    return out;
}

TEST(TrackLoop, ARestartedTrackJoinsWithoutSilenceThroughTheSdlMixer)
{
    UseHeadlessPlatform();
    SndUseBackendUnopened(&SdlBackend);
    EngineSettings[SettingMasterVolume] = 100;
    EngineSettings[SettingMusicVolume] = 100;
    int track = SndLoad(std::string(SOURCE_DIR) + "/tests/data/tone_1s.ogg");
    ASSERT_NE(track, 0);
    ASSERT_EQ(SndInfo(track).frames, Rate);

    // Steady frames, and a slow frame of 300 ms that ends just before the second loop point.
    for (double slowAt : {-1.0, 1700.0}) {
        SCOPED_TRACE(slowAt);
        std::vector<int16_t> out = PlayTrackLooping(track, 3.6, slowAt, 300);

        // The tone is a sine of amplitude 0.5 crossing zero every 50 frames: it is near zero for a frame
        // at a time. A gap shows as a run of near-silent frames; an overlap as a peak above the tone's.
        int longestQuiet = 0, quiet = 0, peak = 0;
        for (size_t i = 0; i < out.size(); i += 2) {
            int left = std::abs(int(out[i]));
            peak = std::max(peak, left);
            quiet = left < 200 ? quiet + 1 : 0;
            longestQuiet = std::max(longestQuiet, quiet);
        }
        EXPECT_LE(longestQuiet, Rate / 1000) << "a silent stretch of " << longestQuiet << " frames";
        EXPECT_LT(peak, 16384 * 105 / 100);
        EXPECT_GT(peak, 16384 * 95 / 100);
        SndStop(MusicChannel);
    }
    SndUseBackendUnopened(&SilentBackend);
}

}  // namespace
