// audio_test.cpp -- the audio layer on the silent back end, sound loading and the software mixer
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_internal.h"
#include "platform/headless_script.h"
#include "test_support.h"

namespace {

// The trailing slash lets a path relative to Files be added directly.
const std::string DataDir = std::string(SOURCE_DIR) + "/data/Files/";

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is cleared so each test sees only its own calls.
        UseHeadlessPlatform();
        HeadlessClearSoundLog();
    }
};

void Put32(std::vector<unsigned char>& b, uint32_t v)
{
    // Little-endian, lowest byte first, as WAV fields are stored: 0x12345678 is written 78 56 34
    // 12.
    for (int i = 0; i < 4; ++i) b.push_back((unsigned char)(v >> (8 * i)));
}

void Put16(std::vector<unsigned char>& b, uint16_t v)
{
    // Little-endian as well: the low byte goes first.
    b.push_back((unsigned char)v);
    b.push_back((unsigned char)(v >> 8));
}

void PutTag(std::vector<unsigned char>& b, const char* tag)
{
    // Exactly four bytes are written and no terminator, the size of every RIFF tag.
    for (int i = 0; i < 4; ++i) b.push_back((unsigned char)tag[i]);
}

// A WAV file built field by field, so a test can spoil exactly one field.
struct WavSpec {
    // A blockAlign of -1 means it is worked out from channels and bits; any other value is written
    // as given.
    int format = 1, channels = 1, rate = 22050, bits = 16, blockAlign = -1;
    int dataFrames = 100;
    int64_t dataSizeField = -1;   // what the data chunk claims; -1 for the truth
    // 16 is the size of the format fields written below (2 + 2 + 4 + 4 + 2 + 2 bytes); a test can
    // claim another size while the same 16 bytes still follow.
    uint32_t fmtSizeField = 16;
};

std::vector<unsigned char> MakeWav(const WavSpec& spec)
{
    // For the defaults this is 1 x 16 / 8 = 2 bytes.
    int align = spec.blockAlign >= 0 ? spec.blockAlign : spec.channels * spec.bits / 8;
    // At least 1, so a spec with no channels still gets data bytes and is refused by the reader
    // rather than by its size.
    int bytesPerFrame = std::max(1, spec.channels * spec.bits / 8);
    std::vector<unsigned char> b;
    PutTag(b, "RIFF");
    Put32(b, 0);   // readers must not trust this either
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, spec.fmtSizeField);
    Put16(b, uint16_t(spec.format));
    Put16(b, uint16_t(spec.channels));
    Put32(b, uint32_t(spec.rate));
    // The byte rate is the sample rate times the frame size: 22050 x 2 = 44100 for the defaults.
    Put32(b, uint32_t(spec.rate) * uint32_t(bytesPerFrame));
    Put16(b, uint16_t(align));
    Put16(b, uint16_t(spec.bits));
    PutTag(b, "data");
    // For the defaults, 100 frames x 2 bytes = 200 data bytes.
    uint32_t dataBytes = uint32_t(spec.dataFrames * bytesPerFrame);
    Put32(b, spec.dataSizeField >= 0 ? uint32_t(spec.dataSizeField) : dataBytes);
    // The bytes are a steady non-zero pattern, so the data is not silence.
    for (uint32_t i = 0; i < dataBytes; ++i) b.push_back((unsigned char)(i * 7));
    return b;
}

// Each name gets its own scratch folder; the handle from SndLoad is returned, 0 when the file is
// refused.
int LoadBytes(const std::string& name, const std::vector<unsigned char>& bytes)
{
    std::string path = MakeScratchDir("audio_" + name) + "/" + name;
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
    return SndLoad(path);
}

// ------------------------------------------------------------------ the silent back end

TEST_F(AudioTest, HeadlessOffersOnlyTheSilentBackEnd)
{
    EXPECT_EQ(SndDriverNames(), std::vector<std::string>{"Silent"});
    // Names are matched ignoring case but must be whole: a shorter prefix is not a match.
    EXPECT_TRUE(SndDriverExists("sILENT"));
    EXPECT_FALSE(SndDriverExists("OpenAL"));
    EXPECT_FALSE(SndDriverExists("Silen"));
    EXPECT_FALSE(SndOpenALUsable());
    // Asking for a back end the platform lacks, or an unknown name, leaves the silent one in
    // place.
    SndSetDriver("OpenAL");
    SndSetDriver("no such thing");
    EXPECT_EQ(SndCurrentDriver(), "Silent");
}

// The table expects volume held to 0 to 1, pan to -1 to 1 and rate to 0.25 to 4; a NaN becomes 0
// for volume and pan and 1 for rate, an infinity the nearest bound.
TEST_F(AudioTest, ChannelSettingsAreClamped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* op;
        float given, expected;
    } cases[] = {
        {"volume", 0.5f, 0.5f}, {"volume", -1, 0},    {"volume", 1.5f, 1},   {"volume", nan, 0},
        {"volume", inf, 1},     {"volume", 0, 0},     {"volume", 1, 1},      {"pan", -0.25f, -0.25f},
        {"pan", -3, -1},        {"pan", 2, 1},        {"pan", -inf, -1},     {"pan", nan, 0},
        {"rate", 1.5f, 1.5f},   {"rate", 10, 4},      {"rate", 0.1f, 0.25f}, {"rate", 0, 0.25f},
        {"rate", -2, 0.25f},    {"rate", 0.25f, 0.25f}, {"rate", 4, 4},      {"rate", nan, 1},
    };
    int channel = SndAllocChannel();
    ASSERT_NE(channel, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.given));
        HeadlessClearSoundLog();
        float got = 0;
        if (std::strcmp(c.op, "volume") == 0) {
            SndSetVolume(channel, c.given);
            got = SndGetVolume(channel);
        } else if (std::strcmp(c.op, "pan") == 0) {
            SndSetPan(channel, c.given);
            got = SndGetPan(channel);
        } else {
            SndSetRate(channel, c.given);
            got = SndGetRate(channel);
        }
        EXPECT_FLOAT_EQ(got, c.expected);
        // The setter is logged once with the clamped value, and the getter adds no entry of its
        // own.
        ASSERT_EQ(TestSoundLog().size(), 1u);
        EXPECT_EQ(TestSoundLog()[0].op, c.op);
        EXPECT_FLOAT_EQ(TestSoundLog()[0].value, c.expected);
    }
}

TEST_F(AudioTest, SilentBackEndRecordsEveryCallInOrder)
{
    std::string path = DataDir + "252/002.wav";
    int sound = SndLoad(path);
    // A file that does not exist gives handle 0, but its load is still logged with its path.
    int missing = SndLoad(DataDir + "252/nothing-here.wav");
    int channel = SndAllocChannel();
    SndCue(sound, channel);
    SndSetVolume(channel, 0.25f);
    SndSetPan(channel, -0.5f);
    SndSetRate(channel, 1.2f);
    SndResume(channel);
    SndStop(channel);
    SndCue(0, 0);   // handles of 0 are accepted, and still recorded

    const std::vector<TestSoundCall>& log = TestSoundLog();
    // Ten calls in all: two loads, the allocation, two cues, volume, pan, rate, resume and stop.
    ASSERT_EQ(log.size(), 10u);
    struct Expected {
        const char* op;
        int sound, channel;
        float value;
    } expected[] = {
        {"load", sound, 0, 0},          {"load", 0, 0, 0},
        {"alloc", 0, channel, 0},       {"cue", sound, channel, 0},
        {"volume", 0, channel, 0.25f},  {"pan", 0, channel, -0.5f},
        {"rate", 0, channel, 1.2f},     {"resume", 0, channel, 0},
        {"stop", 0, channel, 0},        {"cue", 0, 0, 0},
    };
    for (size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].op, expected[i].op);
        EXPECT_EQ(log[i].sound, expected[i].sound);
        EXPECT_EQ(log[i].channel, expected[i].channel);
        EXPECT_FLOAT_EQ(log[i].value, expected[i].value);
    }
    EXPECT_NE(sound, 0);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(log[0].path, path);
    EXPECT_EQ(log[1].path, DataDir + "252/nothing-here.wav");
}

TEST_F(AudioTest, PlayingWhileCuedOrPlayingUntilTheEnd)
{
    int sound = SndLoad(DataDir + "252/004.wav");
    ASSERT_NE(sound, 0);
    int channel = SndAllocChannel();
    ASSERT_NE(channel, 0);
    EXPECT_FALSE(SndPlaying(channel)) << "nothing cued yet";
    SndResume(channel);
    EXPECT_FALSE(SndPlaying(channel)) << "resuming an empty channel starts nothing";

    SndCue(sound, channel);
    // A cued channel counts as playing even before it is resumed.
    EXPECT_TRUE(SndPlaying(channel)) << "cued and paused counts as playing";
    SndResume(channel);
    EXPECT_TRUE(SndPlaying(channel));
    // Ends the channel as if its sound had reached its last frame.
    TestFinishSound(channel);
    EXPECT_FALSE(SndPlaying(channel));

    // A finished channel is reused by cueing it again, as the effect ring does.
    SndCue(sound, channel);
    SndResume(channel);
    EXPECT_TRUE(SndPlaying(channel));
    SndStop(channel);
    EXPECT_FALSE(SndPlaying(channel));
    SndResume(channel);
    EXPECT_FALSE(SndPlaying(channel)) << "a stopped channel stays stopped until cued again";

    // Cueing a failed load leaves the channel at its end rather than playing nothing forever.
    SndCue(0, channel);
    EXPECT_FALSE(SndPlaying(channel));
}

TEST_F(AudioTest, NoneAndUnknownHandlesAreIgnored)
{
    // 0, a negative and a never-issued handle are each accepted by every call without effect, and
    // read back as silent.
    for (int channel : {0, -1, 7777777}) {
        SCOPED_TRACE(channel);
        SndCue(1, channel);
        SndResume(channel);
        SndSetVolume(channel, 0.3f);
        SndSetPan(channel, 0.3f);
        SndSetRate(channel, 2);
        SndStop(channel);
        TestFinishSound(channel);
        EXPECT_FALSE(SndPlaying(channel));
        EXPECT_EQ(SndGetVolume(channel), 0);
    }
    // Sound handles that name no loaded sound report zero frames.
    for (int sound : {0, -5, 999999}) EXPECT_EQ(SndInfo(sound).frames, 0);
}

TEST_F(AudioTest, FinishedChannelsAreRecycledWhenAllSlotsAreTaken)
{
    int sound = SndLoad(DataDir + "252/002.wav");
    ASSERT_NE(sound, 0);
    std::vector<int> held;
    // The bound of MaxChannels + 10 ends the loop even if allocation never failed, and the count
    // is checked below.
    for (int i = 0; i < MaxChannels + 10; ++i) {
        int channel = SndAllocChannel();
        if (channel == 0) break;
        SndCue(sound, channel);
        held.push_back(channel);
    }
    EXPECT_LE(int(held.size()), MaxChannels) << "every slot holds a cued sound, so allocation must fail";
    ASSERT_FALSE(held.empty());

    int old = held.front();
    // Finishing one held channel frees its slot for the next allocation.
    TestFinishSound(old);
    int fresh = SndAllocChannel();
    ASSERT_NE(fresh, 0);
    // A reused slot gets a new handle, so the old one can be told apart and no longer reaches it.
    EXPECT_NE(fresh, old);
    // The recycled slot's old handle is dead: it cannot disturb the new owner.
    SndCue(sound, old);
    EXPECT_FALSE(SndPlaying(old));
    EXPECT_FALSE(SndPlaying(fresh));
    SndCue(sound, fresh);
    SndStop(old);
    // Stopping through the old handle must leave the new owner's cued sound alone.
    EXPECT_TRUE(SndPlaying(fresh));

    // Every channel is stopped so the next test finds the slots free.
    for (int channel : held) SndStop(channel);
    SndStop(fresh);
}

// ------------------------------------------------------------------ loading

TEST_F(AudioTest, LoadsTheGameSounds)
{
    struct Case {
        const char* file;
        int channels;
        float minSeconds, maxSeconds;
    } cases[] = {
        {"Common/badgeget.wav", 1, 0.6f, 1.0f}, {"252/002.wav", 1, 0.15f, 0.3f}, {"252/003.wav", 1, 0.15f, 0.3f},
        {"252/004.wav", 1, 0.3f, 0.5f},        {"252/005.wav", 1, 1.0f, 1.5f},  {"252/Theme.ogg", 2, 60, 120},
        {"252/Ingame.ogg", 2, 60, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        int sound = SndLoad(DataDir + c.file);
        ASSERT_NE(sound, 0);
        SoundInfo info = SndInfo(sound);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.sampleRate, 44100);
        // At 44100 Hz, 0.2 seconds is 8820 frames.
        float seconds = float(info.frames) / float(info.sampleRate);
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
    }
}

TEST_F(AudioTest, ReadsEightBitStereoAndTruncatedWavs)
{
    WavSpec stereo8;
    stereo8.channels = 2;
    stereo8.bits = 8;
    stereo8.rate = 11025;
    stereo8.dataFrames = 40;
    SoundInfo info = SndInfo(LoadBytes("stereo8.wav", MakeWav(stereo8)));
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.sampleRate, 11025);
    EXPECT_EQ(info.frames, 40);

    // A file cut off inside its data keeps the whole frames it still has.
    WavSpec cut;
    cut.dataFrames = 100;
    std::vector<unsigned char> bytes = MakeWav(cut);
    // The data was 100 frames of 2 bytes, 200 bytes; dropping 101 leaves 99, which is 49 whole
    // frames and one byte too few for a 50th.
    bytes.resize(bytes.size() - 101);   // 50 frames and one stray byte gone
    EXPECT_EQ(SndInfo(LoadBytes("cut.wav", bytes)).frames, 49);
}

TEST_F(AudioTest, DamagedAndHostileWavsGiveNoSound)
{
    struct Case {
        const char* name;
        WavSpec spec;
    };
    std::vector<Case> cases;
    // Each case starts from a valid spec and changes a single field, so the refusal is due to that
    // field alone.
    auto add = [&](const char* name, auto change) {
        WavSpec spec;
        change(spec);
        cases.push_back({name, spec});
    };
    add("compressed", [](WavSpec& s) { s.format = 2; });
    add("no channels", [](WavSpec& s) { s.channels = 0; });
    add("six channels", [](WavSpec& s) { s.channels = 6; });
    add("24 bit", [](WavSpec& s) { s.bits = 24; });
    add("zero rate", [](WavSpec& s) { s.rate = 0; });
    add("absurd rate", [](WavSpec& s) { s.rate = 2000000000; });
    // 3 does not match the 2 bytes a 16-bit mono frame takes.
    add("wrong block size", [](WavSpec& s) { s.blockAlign = 3; });
    add("no frames", [](WavSpec& s) { s.dataFrames = 0; });
    add("short fmt chunk", [](WavSpec& s) { s.fmtSizeField = 8; });
    // The claimed format chunk is far longer than the file itself.
    add("fmt chunk past the end", [](WavSpec& s) { s.fmtSizeField = 0xFFFFFFF0u; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadBytes("bad.wav", MakeWav(c.spec)), 0);
    }

    // A data chunk claiming 4 GB holds only what the file has.
    WavSpec huge;
    huge.dataSizeField = 0xFFFFFFFFu;
    // Only the 200 bytes really present are read, 100 frames of 2 bytes.
    EXPECT_EQ(SndInfo(LoadBytes("huge.wav", MakeWav(huge))).frames, 100);

    // An empty file, a lone tag, a header with no chunks, a data chunk with no format chunk before
    // it, and a file that is not RIFF at all.
    const std::vector<unsigned char> raw[] = {
        {},
        {'R', 'I', 'F', 'F'},
        {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'},
        {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 4, 0, 0, 0, 1, 2, 3, 4},
        {'J', 'U', 'N', 'K', 1, 2, 3},
    };
    for (const auto& bytes : raw) EXPECT_EQ(LoadBytes("raw.wav", bytes), 0);
    EXPECT_EQ(SndLoad(DataDir + "252/no-such-file.wav"), 0);
    EXPECT_EQ(SndLoad(DataDir + "252"), 0) << "a folder";
}

TEST_F(AudioTest, DamagedOggFilesGiveNoSoundOrPlaySafely)
{
    const std::string file = ReadFile(DataDir + "252/Ingame.ogg");
    std::vector<unsigned char> good(file.begin(), file.end());
    // The file must be long enough that the cuts at 3000 bytes and the damage from 8000 bytes on
    // fall inside it.
    ASSERT_GT(good.size(), 20000u);

    // Cut inside the headers, or garbage behind the page marker: refused.
    for (size_t keep : {size_t(4), size_t(60), size_t(3000)}) {
        SCOPED_TRACE(keep);
        EXPECT_EQ(LoadBytes("short.ogg", std::vector<unsigned char>(good.begin(), good.begin() + keep)), 0);
    }
    std::vector<unsigned char> garbage = {'O', 'g', 'g', 'S'};
    // After the page marker the bytes follow a fixed non-zero pattern, not an Ogg page.
    for (int i = 0; i < 5000; ++i) garbage.push_back((unsigned char)(i * 131 + 17));
    EXPECT_EQ(LoadBytes("garbage.ogg", garbage), 0);

    // Damage in the audio itself, and a file cut short in the middle: whatever loads must play to
    // an end through the decoder without crashing.
    std::vector<unsigned char> scribbled = good;
    // Every 997th byte from 8000 on is flipped, past the header cuts tried above, so the damage
    // falls in the audio.
    for (size_t i = 8000; i < scribbled.size(); i += 997) scribbled[i] ^= 0x5A;
    std::vector<unsigned char> halved(good.begin(), good.begin() + good.size() / 2);
    for (const auto& bytes : {scribbled, halved}) {
        SoundData data;
        // Refusing to open a damaged file is allowed; only a file that opens must then play to its
        // end.
        if (!OpenOggInfo(std::make_shared<const std::vector<unsigned char>>(bytes), data)) continue;
        Channel channel;
        channel.data = &data;
        channel.stream = OggOpen(data.oggBytes);
        ASSERT_NE(channel.stream, nullptr);
        channel.state = ChannelState::Playing;
        channel.rate = 4;   // fast, to get through the file quickly
        std::vector<float> out(2 * 4096);
        int blocks = 0;
        // The cap of 10000 blocks of 4096 frames stops a decoder that never ends, failing the test
        // instead of hanging it.
        while (channel.state == ChannelState::Playing && blocks++ < 10000)
            MixChannel(channel, out.data(), 4096, 44100);
        EXPECT_EQ(channel.state, ChannelState::Ended);
    }
}

// ------------------------------------------------------------------ the software mixer

// A mono sound of constant level, or a rising ramp, to mix by hand.
SoundData ConstantSound(int frames, int16_t level)
{
    SoundData data;
    data.channels = 1;
    // At 1000 Hz with output also at 1000 Hz, each source frame gives one output frame at rate 1.
    data.sampleRate = 1000;
    data.frames = frames;
    data.pcm.assign(size_t(frames), level);
    return data;
}

Channel PlayingChannel(SoundData& data, float volume = 1, float pan = 0, float rate = 1)
{
    // No decoder stream is set, so the channel plays from the decoded samples.
    Channel channel;
    channel.data = &data;
    channel.state = ChannelState::Playing;
    channel.volume = volume;
    channel.pan = pan;
    channel.rate = rate;
    return channel;
}

TEST(AudioMixer, AppliesVolumeAndPan)
{
    // 16384 / 32768 is 0.5 of full scale.
    SoundData half = ConstantSound(200, 16384);   // 0.5 full scale
    struct Case {
        // The cases show the side away from the pan scaled by 1 minus the pan's size while the
        // near side stays full: pan 0.5 gives left 0.5 x 0.5 = 0.25 and right 0.5.
        float volume, pan, left, right;
    } cases[] = {
        {1, 0, 0.5f, 0.5f},     {0.5f, 0, 0.25f, 0.25f}, {1, -1, 0.5f, 0},      {1, 1, 0, 0.5f},
        {1, 0.5f, 0.25f, 0.5f}, {1, -0.5f, 0.5f, 0.25f}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        Channel channel = PlayingChannel(half, c.volume, c.pan);
        std::vector<float> out(2 * 100, 0.0f);
        MixChannel(channel, out.data(), 100, 1000);
        // Frames 0, 33, 66 and 99 are sampled across the block.
        for (int i = 0; i < 100; i += 33) {
            EXPECT_NEAR(out[2 * i], c.left, 1e-4);
            EXPECT_NEAR(out[2 * i + 1], c.right, 1e-4);
        }
    }
}

TEST(AudioMixer, AddsToWhatIsAlreadyMixed)
{
    SoundData quarter = ConstantSound(50, 8192);
    Channel a = PlayingChannel(quarter), b = PlayingChannel(quarter);
    // The buffer starts at zero and the mixer adds to it: two quarter-level sounds sum to 0.5.
    std::vector<float> out(2 * 10, 0.0f);
    MixChannel(a, out.data(), 10, 1000);
    MixChannel(b, out.data(), 10, 1000);
    EXPECT_NEAR(out[0], 0.5f, 1e-4);
    // Index 19 is the right side of the last of the ten frames.
    EXPECT_NEAR(out[19], 0.5f, 1e-4);
}

TEST(AudioMixer, RateChangesLengthAndPitch)
{
    // 100 frames at the device's own rate last 100 output frames; rate 2 halves that, 0.5 doubles it,
    // and a sound at half the device's rate lasts twice as long.
    struct Case {
        float rate;
        int soundRate, outRate, expectedFrames;
    } cases[] = {{1, 1000, 1000, 100}, {2, 1000, 1000, 50}, {0.5f, 1000, 1000, 200}, {1, 1000, 2000, 200},
                 {4, 1000, 1000, 25},  {0.25f, 1000, 1000, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " out " << c.outRate);
        SoundData data = ConstantSound(100, 16384);
        data.sampleRate = c.soundRate;
        Channel channel = PlayingChannel(data, 1, 0, c.rate);
        std::vector<float> out(2 * 1000, 0.0f);
        // 1000 output frames cover the longest case, 400, so every sound can reach its end.
        MixChannel(channel, out.data(), 1000, c.outRate);
        EXPECT_EQ(channel.state, ChannelState::Ended);
        int sounding = 0;
        for (int i = 0; i < 1000; ++i)
            if (out[2 * i] > 0.01f) ++sounding;
        EXPECT_NEAR(sounding, c.expectedFrames, 1);
    }

    // At half speed the frames between the originals are interpolated, not repeated.
    SoundData ramp = ConstantSound(4, 0);
    for (int i = 0; i < 4; ++i) ramp.pcm[i] = int16_t(i * 8192);
    Channel slow = PlayingChannel(ramp, 1, 0, 0.5f);
    std::vector<float> out(2 * 6, 0.0f);
    // At rate 0.5 the read position steps 0, 0.5, 1, 1.5, 2, 2.5, and each half step lies midway
    // between two source frames: 0.125, 0.375, 0.625.
    MixChannel(slow, out.data(), 6, 1000);
    const float expected[] = {0, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[2 * i], expected[i], 1e-4) << i;
}

TEST(AudioMixer, LoopingSoundsStartOverAndPausedOnesStayQuiet)
{
    SoundData loop = ConstantSound(30, 16384);
    loop.loop = true;
    Channel channel = PlayingChannel(loop);
    std::vector<float> out(2 * 1000, 0.0f);
    // A 30-frame loop wraps 33 times in 1000 output frames and is still playing with full level at
    // the last one.
    MixChannel(channel, out.data(), 1000, 1000);
    EXPECT_EQ(channel.state, ChannelState::Playing);
    EXPECT_NEAR(out[2 * 999], 0.5f, 1e-4);

    SoundData once = ConstantSound(30, 16384);
    Channel cued = PlayingChannel(once);
    // A cued channel adds nothing to the mix and keeps its state.
    cued.state = ChannelState::Cued;
    std::vector<float> silent(2 * 10, 0.0f);
    MixChannel(cued, silent.data(), 10, 1000);
    EXPECT_EQ(silent[0], 0.0f);
    EXPECT_EQ(cued.state, ChannelState::Cued);
}

TEST(AudioMixer, StreamsAnOggFileToItsLastFrame)
{
    SoundData data;
    ASSERT_TRUE(LoadSoundFile(DataDir + "252/Theme.ogg", data));
    ASSERT_TRUE(data.Streamed()) << "music is decoded as it plays, not at load";
    EXPECT_TRUE(data.pcm.empty());
    Channel channel = PlayingChannel(data);
    // The channel needs its own decoder stream over the file's bytes to play a streamed sound.
    channel.stream = OggOpen(data.oggBytes);
    ASSERT_NE(channel.stream, nullptr);

    std::vector<float> out(2 * 4096);
    int64_t mixed = 0;
    float peak = 0;
    // The cap of the frame count plus 100000 ends the loop if the stream never reports its end.
    while (channel.state == ChannelState::Playing && mixed < int64_t(data.frames) + 100000) {
        // The buffer is cleared each block because the mixer adds to what is in it.
        std::fill(out.begin(), out.end(), 0.0f);
        MixChannel(channel, out.data(), 4096, data.sampleRate);
        for (float v : out) peak = std::max(peak, std::fabs(v));
        mixed += 4096;
    }
    EXPECT_EQ(channel.state, ChannelState::Ended);
    // The last block is partly empty; the sound itself lasted exactly its frame count.
    EXPECT_EQ(int64_t(channel.position), data.frames);
    EXPECT_GT(peak, 0.1f);   // the track peaks near -10 dBFS: it is made at -23 LUFS
    EXPECT_LE(peak, 1.0f);
}

}  // namespace
