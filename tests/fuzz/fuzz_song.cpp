// fuzz_song.cpp -- a song file of any bytes: LoadSong reads it from a scratch music folder, then the
// sequencer plays a few thousand steps of it on the virtual clock and the recording audio layer
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "music/music.h"
#include "platform/audio.h"
#include "platform/headless.h"
#include "platform/system.h"
#include "shell/common_assets.h"
#include "util/settings.h"

namespace {

constexpr int Steps = 3000;
constexpr int Tempo = 250;   // steps of 125 ms
constexpr int SongSeed = 20261212;

// A short mono 16-bit WAV, so every sample slot of the sequencer has a sound to cue.
void WriteSample(const std::string& path)
{
    constexpr int frames = 64;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(22050 * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(frames * 2);
    for (int i = 0; i < frames; ++i) u16(uint16_t(int16_t(i % 8 < 4 ? 2000 : -2000)));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string root = FuzzStart("song");
    SysCreateDir(root + "/music");
    for (int n = 1; n <= MusicSamplesPerKind; ++n) {
        const std::string number = std::to_string(n);
        WriteSample(root + "/music/d1-" + number + ".wav");
        WriteSample(root + "/music/d2-" + number + ".wav");
        if (n <= 4)
            for (const char* kind : {"bass", "lead", "accompany"}) WriteSample(root + "/music/" + kind + number + ".wav");
    }
    LoadMusicSamples();
    EngineSettings[SettingMasterVolume] = 50;   // master and music volume
    EngineSettings[SettingMusicVolume] = 50;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWriteFile("music/song.ini", data, size);
    HeadlessSetClock(1000);
    LoadSong("song", SongSeed, Tempo);
    FuzzCheck(SequencerState.playing, "a song file that exists starts playing");
    for (int s = 0; s < SongSectionCount; ++s)
        FuzzCheck(SongPattern.count[s] >= 0 && SongPattern.count[s] <= SongMaxStrings, "a section holds at most its share of lines");

    HeadlessAdvanceClock(SongStartDelay);
    for (int step = 0; step < Steps; ++step) {
        HeadlessAdvanceClock(Tempo / 2 + 1);
        UpdateMusic();
        FuzzCheck(SequencerState.step >= 0 && SequencerState.step < PatternSteps, "the step stays inside its pattern");
        // The recording audio layer keeps every call: a short log keeps the memory of a run bounded.
        if (step % 256 == 255) HeadlessClearSoundLog();
    }
    for (int part = 0; part < MusicParts; ++part)
        for (float note : SequencerState.notes[part])
            FuzzCheck(note >= 0, "a note is a rest or a playing rate");
    StopMusic();
    HeadlessClearSoundLog();
    return 0;
}
