// song_player_test.cpp -- the song player renders the game's songs to WAV files
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

const std::string Player = std::string(GAME_DIR) + "/song-player";
const std::string MusicDir = std::string(SOURCE_DIR) + "/data/Files/252/music/";

int RunPlayer(const std::string& arguments)
{
    int status = std::system((Player + " " + arguments + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The sample sets are levelled so that a song sounds as loud as the music tracks at the same volume:
// about -23 LUFS (-23 to -27 dBFS RMS) at the player's default volumes, half of full scale. A render
// far below that has lost its notes.
constexpr double QuietestRmsDb = -35.0;

struct Level {
    int frames = 0;
    double peakDb = -200, rmsDb = -200;
};

// Peak and RMS of a 16-bit stereo WAV as the song player writes it, in dB of full scale.
Level Measure(const std::string& wav)
{
    Level level;
    if (wav.size() < 44 || wav.compare(0, 4, "RIFF") != 0) return level;
    size_t samples = (wav.size() - 44) / 2;
    const int16_t* pcm = reinterpret_cast<const int16_t*>(wav.data() + 44);
    double sum = 0;
    int peak = 0;
    for (size_t i = 0; i < samples; ++i) {
        peak = std::max(peak, std::abs(int(pcm[i])));
        sum += double(pcm[i]) * pcm[i];
    }
    level.frames = int(samples / 2);
    level.peakDb = 20 * std::log10(std::max(peak, 1) / 32768.0);
    level.rmsDb = 10 * std::log10(std::max(sum / std::max<size_t>(samples, 1), 1.0) / (32768.0 * 32768.0));
    return level;
}

TEST(SongPlayer, RendersEachSongTheSameWayTwiceAtAHealthyLevel)
{
    std::string dir = MakeScratchDir("render");
    struct Case {
        const char* song;
        int seed, tempo;
    } cases[] = {{"skyward", 7, 250}, {"undertow", 3, 360}, {"skyward", -1, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song);
        std::ostringstream args;
        args << MusicDir << c.song << ".ini --seed " << c.seed << " --tempo " << c.tempo << " --seconds 30 --render ";
        ASSERT_EQ(RunPlayer(args.str() + dir + "/a.wav"), 0);
        ASSERT_EQ(RunPlayer(args.str() + dir + "/b.wav"), 0);
        std::string a = ReadFile(dir + "/a.wav"), b = ReadFile(dir + "/b.wav");
        EXPECT_TRUE(a == b) << "the two renders differ";
        Level level = Measure(a);
        EXPECT_EQ(level.frames, 30 * 44100);
        EXPECT_LT(level.peakDb, -0.01) << "clipped";
        EXPECT_GT(level.rmsDb, QuietestRmsDb) << "too quiet";
    }
    // Another seed gives other music.
    ASSERT_EQ(RunPlayer(MusicDir + "skyward.ini --seed 8 --seconds 30 --render " + dir + "/c.wav"), 0);
    ASSERT_EQ(RunPlayer(MusicDir + "skyward.ini --seed 7 --seconds 30 --render " + dir + "/d.wav"), 0);
    EXPECT_NE(ReadFile(dir + "/c.wav"), ReadFile(dir + "/d.wav"));
}

TEST(SongPlayer, RefusesBadArgumentsAndMissingSongs)
{
    std::string dir = MakeScratchDir("refuse");
    EXPECT_EQ(RunPlayer(""), 2);
    EXPECT_EQ(RunPlayer(MusicDir + "skyward.ini --render " + dir + "/x.wav"), 2);          // no length
    EXPECT_EQ(RunPlayer(MusicDir + "skyward.ini --tempo fast --seconds 1 --render x.wav"), 2);
    EXPECT_EQ(RunPlayer(MusicDir + "skyward.ini --seconds -3 --render x.wav"), 2);
    EXPECT_EQ(RunPlayer(dir + "/nothing.ini --seconds 1 --render " + dir + "/x.wav"), 1);
    EXPECT_EQ(RunPlayer(MusicDir + "skyward.ini --seconds 1 --render " + dir + "/no/such/folder/x.wav"), 1);
}

// A song in a folder of any name finds its samples beside it.
TEST(SongPlayer, ReadsSamplesFromTheSongsOwnFolder)
{
    std::string dir = MakeScratchDir("elsewhere");
    std::string copy = "cp " + MusicDir + "*.wav " + MusicDir + "skyward.ini " + dir + "/";
    ASSERT_EQ(std::system(copy.c_str()), 0);
    ASSERT_EQ(RunPlayer(dir + "/skyward.ini --seed 5 --seconds 10 --render " + dir + "/a.wav"), 0);
    ASSERT_EQ(RunPlayer(MusicDir + "skyward.ini --seed 5 --seconds 10 --render " + dir + "/b.wav"), 0);
    EXPECT_TRUE(ReadFile(dir + "/a.wav") == ReadFile(dir + "/b.wav"));
    EXPECT_GT(Measure(ReadFile(dir + "/a.wav")).rmsDb, QuietestRmsDb);
}

}  // namespace
