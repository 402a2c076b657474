// music_fixture.h -- a music folder of small samples and song files, and a log of the notes played
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "music/music.h"
#include "platform/audio.h"
#include "platform/headless_script.h"
#include "platform/system.h"
#include "shell/common_assets.h"
#include "test_support.h"
#include "util/settings.h"

namespace music_fixture {

// A mono 16-bit WAV of `frames` frames of a quiet square wave.
inline void WriteWav(const std::string& path, int frames = 200, int rate = 22050)
{
    std::vector<int> samples;
    for (int i = 0; i < frames; ++i)
        samples.push_back((i / 20) % 2 ? 3000 : -3000);
    WriteTestWav(path, rate, 16, samples);
}

// The music state as the program starts, master and music volume at 50.
inline void ResetMusic()
{
    UseHeadlessPlatform();
    SongPattern = SongPatternData{};
    SequencerState = SequencerStateData{};
    for (int& handle : MusicSamples) handle = 0;
    for (int& count : MusicSampleCount) count = 0;
    for (int i = 0; i < ChannelTableSize; ++i) ChannelTable[i] = 0;
    EngineSettings[SettingMasterVolume] = 50;
    EngineSettings[SettingMusicVolume] = 50;
    HeadlessSetClock(1000);
    HeadlessClearSoundLog();
}

// A scratch game folder with a full music/ folder of samples (the counts given for the pitched kinds),
// made current. Returns the game folder.
inline std::string MakeMusicFolder(const std::string& name, int pitched = 4)
{
    ResetMusic();
    std::string game = MakeScratchDir(name);
    SysCreateDir(game + "/music");
    for (int n = 1; n <= 8; ++n) {
        WriteWav(game + "/music/d1-" + std::to_string(n) + ".wav");
        WriteWav(game + "/music/d2-" + std::to_string(n) + ".wav");
    }
    for (int n = 1; n <= pitched; ++n)
        for (const char* kind : {"bass", "lead", "accompany"}) WriteWav(game + "/music/" + kind + std::to_string(n) + ".wav");
    SysChangeDir(game);
    LoadMusicSamples();
    return game;
}

inline void WriteSong(const std::string& name, const std::string& text)
{
    WriteFile("music/" + name + ".ini", text);
}

// One note as the audio layer was asked to play it.
struct Note {
    int time = 0, part = -1, sample = 0;   // sample: the MusicSamples index
    float rate = 1, pan = 0, volume = 0;
    bool panSet = false, rateSet = false;
    bool operator==(const Note&) const = default;
};

// Reads the notes started since `from` in the sound log; `stops` receives the handles of the channels
// stopped, in order.
inline std::vector<Note> NotesInLog(size_t from, int time, std::vector<int>* stops = nullptr)
{
    const auto& log = TestSoundLog();
    std::map<int, int> sampleOfSound;
    for (int i = 0; i < MusicSampleTableSize; ++i)
        if (MusicSamples[i]) sampleOfSound[MusicSamples[i]] = i;
    std::vector<Note> notes;
    std::map<int, size_t> open;   // channel -> index in notes
    for (size_t i = from; i < log.size(); ++i) {
        const TestSoundCall& call = log[i];
        if (call.op == "stop" && stops) stops->push_back(call.channel);
        if (call.op == "cue") {
            Note note;
            note.time = time;
            note.sample = sampleOfSound.count(call.sound) ? sampleOfSound[call.sound] : -1;
            for (int part = 0; part < MusicParts; ++part)
                if (ChannelTable[part] == call.channel) note.part = part;
            open[call.channel] = notes.size();
            notes.push_back(note);
        }
        auto it = open.find(call.channel);
        if (it == open.end()) continue;
        Note& note = notes[it->second];
        if (call.op == "pan") { note.pan = call.value; note.panSet = true; }
        if (call.op == "rate") { note.rate = call.value; note.rateSet = true; }
        if (call.op == "volume") note.volume = call.value;
    }
    return notes;
}

// Runs frames of 1000/60 ms on the virtual clock, ticking the sequencer once per frame, and returns
// every note started, with the handles of the channels stopped on the way.
inline std::vector<Note> PlayFrames(int frames, std::vector<int>* stops = nullptr)
{
    std::vector<Note> all;
    double clock = SysClock();
    for (int f = 0; f < frames; ++f) {
        clock += 1000.0 / 60.0;
        HeadlessSetClock(int(clock));
        size_t from = TestSoundLog().size();
        UpdateMusic();
        for (const Note& note : NotesInLog(from, SysClock(), stops)) all.push_back(note);
    }
    return all;
}

}  // namespace music_fixture
