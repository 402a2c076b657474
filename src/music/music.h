// music.h -- the music sequencer: sample sets, song files and step-by-step playback of generated music
//
// Songs are note strings grouped in five sections; the sequencer picks lines from them at random,
// seeded from the song's seed and its position, so the same song, seed and samples always give the
// same notes. The frame routine ticks it once per frame; it stays idle until LoadSong starts a song.
#pragma once
#include <string>

// ---- Sizes and codes --------------------------------------------------------------
constexpr int MusicSampleTableSize = 50;        // entries 1-8 drums 1, 11-18 drums 2, 21-28 bass, 31-38 lead, 41-48 accompaniment
constexpr int MusicSamplesPerKind = 8;
constexpr int MusicPitchedKinds = 3;            // MusicSampleCount: 0 bass, 1 lead, 2 accompaniment
constexpr int SongSectionCount = 5;
constexpr int SongSectionStride = 1000;         // string k of section s sits at s * 1000 + k
constexpr int SongMaxStrings = 998;             // per section
// A note string longer than this keeps its first characters: longer lines are unreachable in practice
// and a hostile file must not make every pattern copy megabytes.
constexpr int SongMaxStringLength = 65536;
constexpr int MusicPartEntries = 20;            // part tables; entries 0-4 are the five parts
constexpr int MusicParts = 5;                   // 0 drums 1, 1 drums 2, 2 bass, 3 melody, 4 accompaniment
constexpr int PatternSteps = 64;
constexpr int SongStartDelay = 250;             // ms from LoadSong to the first step

enum SongSectionIndex { SectionDrums = 0, SectionChords = 1, SectionBass = 2, SectionMelody = 3, SectionAccompany = 4 };

enum StretchMode { StretchAlways = -1, StretchNever = 0, StretchRandom = 1, StretchRandomPlus = 2, StretchDouble = -2 };

struct SongPatternData {
    std::string strings[SongSectionCount * SongSectionStride];
    int count[SongSectionCount] = {};
    int stretch[SongSectionCount] = {StretchAlways, StretchAlways, StretchAlways, StretchAlways, StretchAlways};
};

struct SequencerStateData {
    bool playing = false;
    int nextStepTime = 0;          // clock ms at which the next step is due
    int stepInterval = 0;          // ms, tempo / 2
    int step = 0;                  // 0-63 within the pattern; -1 right after a start
    int bar = 0;                   // pattern within the section, from 1
    int patternCounter = 0;        // patterns generated since the start, minus one
    int seed = 0;
    float panWidth = 0;
    std::string chordLine;
    std::string lines[MusicParts];             // the current section's lines, stretched, by part
    int bassSample = 0, leadSample = 0, accompanySample = 0;
    int partMuted[MusicPartEntries] = {};
    int nextMuted[MusicPartEntries] = {};
    int leadIn[MusicPartEntries] = {};         // 1: comes in 16 steps early, 2: 8 steps early
    float notes[MusicParts][PatternSteps] = {};  // drum numbers or rates of the current pattern, 0 for a rest
};

// ======================================================================== music state
extern int MusicSamples[MusicSampleTableSize];      // sound handles, 0 = none
extern int MusicSampleCount[MusicPitchedKinds];      // highest N present of bass, lead, accompaniment
extern SongPatternData SongPattern;
extern SequencerStateData SequencerState;

// ---- Song files and samples (song_file.cpp) -----------------------------------------
void LoadMusicSamples();                                  // music/*.wav of the current folder; called by the game's asset load
// music/NAME.ini; starts it if the file exists and is a song; seed -1 = clock. A file over the caps
// is refused: false, with a sentence in problem.
bool LoadSong(const std::string& name, int seed, int tempo, std::string* problem = nullptr);
constexpr size_t SongFileCap = 4 * 1024 * 1024;                       // bytes; a real song is a few kB
constexpr size_t SongLineCap = size_t(SongMaxStringLength) + 64;      // a note string and its key
float NoteRate(const std::string& letter);                // playback rate of one note letter, 0 for a rest
float NoteRate(char letter);
std::string StretchLine(const std::string& line);         // every character followed by one space

// ---- Playback (sequencer.cpp) ---------------------------------------------------------
void StartSong(int seed, int tempo);                      // the second half of LoadSong
void UpdateMusic();                                       // the tick: called once per frame by FinishFrame
void StopMusic();                                         // stops the song and silences its voices
void SetMusicPanWidth(float width);                       // how far the side parts are panned, from the next note
void GeneratePattern();                                   // the next 64 steps, and a new section when one is due
std::string PickLine(int section, int salt);              // a seeded pick from a section, stretched by its mode
