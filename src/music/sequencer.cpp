// sequencer.cpp -- plays a loaded song step by step, picking a new section of music at random
//
// All randomness is reseeded from the song's seed, the position in the song and a fixed salt per
// part, so the notes depend on nothing but the song, the seed and the sample sets.
#include <cstdint>

#include "frame/asset_handles.h"
#include "music/music.h"
#include "platform/audio.h"
#include "platform/system.h"
#include "util/settings.h"
#include "util/volume.h"

namespace {

SequencerStateData& S = SequencerState;

// 32-bit wrap-around of seed * 1024 + offset, as the seeds are defined.
int MixSeed(int64_t offset)
{
    return int(uint32_t(S.seed) * 1024u + uint32_t(offset));
}

void PlayNote(int part, int sample, float pan, bool setPan, float rate, bool setRate, float volume)
{
    int& channel = ChannelTable[part];
    if (channel != 0 && SndPlaying(channel)) {
        SndStop(channel);
        channel = 0;
    }
    channel = SndAllocChannel();
    SndCue(sample, channel);
    if (channel == 0) return;
    if (setPan) SndSetPan(channel, pan);
    if (setRate) SndSetRate(channel, rate);
    SndSetVolume(channel, volume);
    SndResume(channel);
}

// Draws a sample number for a section; a kind without samples gets 0, which plays nothing.
int DrawSample(int count)
{
    return count > 0 ? SysRandInt(1, count) : 0;
}

}  // namespace

void SetMusicPanWidth(float width)
{
    S.panWidth = width;
}

std::string PickLine(int section, int salt)
{
    SysSeedRandom(MixSeed(int64_t(S.bar) + S.patternCounter + salt));
    int64_t discard = int64_t(S.patternCounter) * 4 + salt;
    for (int64_t i = 0; i < discard; ++i) SysRandInt(0, 1000);
    int count = SongPattern.count[section];
    if (count <= 0) return std::string();   // nothing to pick: the part is silent in this section
    std::string line = SongPattern.strings[section * SongSectionStride + SysRandInt(1, count)];
    if (section == SectionChords) return line;

    int roll = SysRandInt(0, 2);
    int mode = SongPattern.stretch[section];
    bool once = mode == StretchAlways || mode == StretchDouble ||
                ((mode == StretchRandom || mode == StretchRandomPlus) && roll >= 1);
    bool twice = mode == StretchDouble || (mode == StretchRandomPlus && roll == 2);
    if (once) line = StretchLine(line);
    if (twice) line = StretchLine(line);
    return line;
}

void GeneratePattern()
{
    SysSeedRandom(MixSeed(int64_t(S.bar) + S.patternCounter));
    ++S.patternCounter;
    ++S.bar;

    int chordLength = int(S.chordLine.size());
    if (chordLength == 0 || S.bar > chordLength / 4) {
        S.bassSample = DrawSample(MusicSampleCount[0]);
        S.leadSample = DrawSample(MusicSampleCount[1]);
        S.accompanySample = DrawSample(MusicSampleCount[2]);
        S.bar = 1;
        S.chordLine = PickLine(SectionChords, 13);
        for (int i = 0; i < MusicPartEntries; ++i) {
            S.partMuted[i] = S.nextMuted[i];
            S.nextMuted[i] = SysRandInt(0, 1);
            S.leadIn[i] = SysRandInt(1, 2);
        }
        if (S.partMuted[0] == 1 && S.partMuted[1] == 1) S.partMuted[SysRandInt(0, 1)] = 0;
        if (S.partMuted[2] == 1 && S.partMuted[3] == 1) S.partMuted[SysRandInt(2, 3)] = 0;
        S.lines[0] = PickLine(SectionDrums, 3);
        S.lines[1] = PickLine(SectionDrums, 7);
        S.lines[2] = PickLine(SectionBass, 13);
        S.lines[3] = PickLine(SectionMelody, 19);
        S.lines[4] = PickLine(SectionAccompany, 29);
    }

    for (int part = 0; part < MusicParts; ++part) {
        const std::string& line = S.lines[part];
        size_t length = line.size();
        for (int i = 0; i < PatternSteps; ++i) {
            float value = 0;
            if (length > 0 && part < 2) {
                char c = line[size_t(i) % length];
                value = (c >= '0' && c <= '9') ? float(c - '0') : 0.0f;
            } else if (length > 0) {
                char c = line[size_t(int64_t(S.bar - 1) * PatternSteps + i) % length];
                value = c == ' ' ? 0.0f : NoteRate(c);
            }
            S.notes[part][i] = value;
        }
    }
}

void StartSong(int seed, int tempo)
{
    if (seed == -1) seed = SysClock();
    S.seed = seed;
    SysSeedRandom(MixSeed(0));
    S.panWidth = 0.3f;
    S.chordLine.clear();
    S.step = -1;
    S.bar = -1;
    S.patternCounter = -1;
    S.nextStepTime = SysClock();
    S.stepInterval = tempo / 2;
    for (int i = 0; i < MusicPartEntries; ++i) S.nextMuted[i] = SysRandInt(0, 1);
    GeneratePattern();
    S.nextStepTime = SysClock() + SongStartDelay;
    S.playing = true;
}

void UpdateMusic()
{
    if (!S.playing) return;
    int now = SysClock();
    if (S.nextStepTime >= now) return;
    S.nextStepTime += S.stepInterval;
    if (++S.step >= PatternSteps) {
        S.step = 0;
        GeneratePattern();
    }

    const int length = int(S.chordLine.size());
    const int c16 = (S.bar - 1) * 4 + S.step / 16;
    const int c8 = (S.bar - 1) * 8 + S.step / 8;
    const float chordRate = (c16 >= 0 && c16 < length) ? NoteRate(S.chordLine[size_t(c16)]) : 0.0f;
    const int level = c8 >= 2 * length - 1 ? 2 : (c16 >= length - 1 ? 1 : 0);

    // Read at every note, so the settings menu is heard from the next note on.
    const float volume = VolumeLevel(EngineSettings[SettingMasterVolume], EngineSettings[SettingMusicVolume]);
    const float pan = S.panWidth;

    for (int part = 0; part < MusicParts; ++part) {
        bool comesIn = S.nextMuted[part] == 0 && ((level == 1 && S.leadIn[part] == 1) || level == 2);
        if (S.partMuted[part] == 1 && !comesIn) continue;
        float value = S.notes[part][S.step];
        if (part < 2) {
            int n = int(value);
            if (n < 1 || n > 8) continue;
            int sample = MusicSamples[part * 10 + n];
            if (sample == 0) continue;   // a missing drum sound is a rest
            PlayNote(part, sample, part == 0 ? pan : -pan, true, 1, false, volume);
            continue;
        }
        if (value == 0) continue;
        float rate = value * chordRate;
        // A chord rest (or a chord position past the end of the line) silences the pitched parts too.
        if (rate == 0) continue;
        int chosen = part == 2 ? S.bassSample : part == 3 ? S.leadSample : S.accompanySample;
        int sample = chosen > 0 ? MusicSamples[10 * part + chosen] : 0;
        if (sample == 0) continue;
        if (part == 2) PlayNote(part, sample, -pan, true, rate, true, volume);
        if (part == 3) PlayNote(part, sample, 0, false, rate, true, volume);
        if (part == 4) PlayNote(part, sample, pan, true, rate, true, volume / 2);   // the accompaniment at half
    }
}

void StopMusic()
{
    S.playing = false;
    for (int i = 0; i < MusicPartEntries; ++i) {
        if (ChannelTable[i] != 0 && SndPlaying(ChannelTable[i])) SndStop(ChannelTable[i]);
        ChannelTable[i] = 0;
    }
}
