// song_file_test.cpp -- song files, the note letter table and the sample sets of the music folder
#include <cstdio>
#include <fstream>

#include "music_fixture.h"

using namespace music_fixture;

namespace {

// Strings are stored flat, SongSectionStride slots per section, and the tests address them from k
// = 1. For example, Str(SectionBass, 2) reads slot SectionBass * SongSectionStride + 2.
std::string Str(int section, int k)
{
    return SongPattern.strings[section * SongSectionStride + k];
}

// counts and modes are indexed by section number. A section of -1 skips the check of the first
// string.
struct ParseCase {
    const char* name;
    const char* text;
    int counts[SongSectionCount];
    int modes[SongSectionCount];
    int section;                 // where `first` is expected as string 1 (-1: none)
    const char* first;
};

// Short names keep the table rows readable. Every case with no accepted STRETCH line expects
// StretchAlways, the mode each section starts with.
constexpr int A = StretchAlways, N = StretchNever, R = StretchRandom, RP = StretchRandomPlus, D = StretchDouble;

// Headers match in any case, after leading blanks and with extra ']' or trailing blanks, but a
// header with other text, a shortened name or an unknown name leaves the current section in force.
// Before any header, strings and STRETCH lines are dropped. Among STRETCH lines, the last one with
// a known ending wins: DOUBLE then FALSE gives Never, while a bare STRETCH or STRETCH=YES leaves
// the mode as it was.
const ParseCase ParseCases[] = {
    {"headers in any case, with blanks and extra ]", "   [drums]\n\"1\"\n\t[Chords] \n\"q\"\n[BASS]]\n\"w\"\n[mElOdY]\n\"e\"\n[ACCOMPANY]]]\n\"r\"\n",
     {1, 1, 1, 1, 1}, {A, A, A, A, A}, SectionDrums, "1"},
    {"a header with more text, or a shorter one, keeps the section", "[BASS]\n\"q\"\n[DRUMS] intro\n\"w\"\n[DRUM]\n\"e\"\n",
     {0, 0, 3, 0, 0}, {A, A, A, A, A}, SectionBass, "q"},
    {"an unknown header keeps the section", "[BASS]\n[INTRO]\n\"qwe\"\n", {0, 0, 1, 0, 0}, {A, A, A, A, A}, SectionBass, "qwe"},
    {"quoted lines and STRETCH before any header are ignored", "\"1111\"\nSTRETCH=FALSE\n[drums]\n\"2\"\n",
     {1, 0, 0, 0, 0}, {A, A, A, A, A}, SectionDrums, "2"},
    {"stretch endings", "[DRUMS]\nSTRETCH=FALSE\n[CHORDS]\nstretch random\n[BASS]\nStretch: RANDOM\n[MELODY]\nstretch = random+\n[ACCOMPANY]\nSTRETCHDOUBLE\n",
     {0, 0, 0, 0, 0}, {N, R, R, RP, D}, -1, ""},
    {"STRETCH alone or with another ending changes nothing", "[MELODY]\nSTRETCH=RANDOM\nSTRETCH\nSTRETCH=YES\n[BASS]\nSTRETCH=DOUBLE\nSTRETCH=FALSE\n",
     {0, 0, 0, 0, 0}, {A, A, N, R, A}, -1, ""},
    {"inner blanks and text after the closing quote are kept", "[BASS]\n\"z s  x\"\n  \"1020\" ; hats  \n",
     {0, 0, 2, 0, 0}, {A, A, A, A, A}, SectionBass, "z s  x"},
    {"every quote is removed, an empty string counts", "[MELODY]\n\"q\"\"w\"\n\"\"\n", {0, 0, 0, 2, 0}, {A, A, A, A, A}, SectionMelody, "qw"},
    {"CR LF line ends", "[DRUMS]\r\n\"1030\"\r\nSTRETCH=DOUBLE\r\n", {1, 0, 0, 0, 0}, {D, A, A, A, A}, SectionDrums, "1030"},
    {"an empty file", "", {0, 0, 0, 0, 0}, {A, A, A, A, A}, -1, ""},
};

// googletest calls this to print a failing parameter, so a failure shows the case's name instead
// of its raw bytes.
void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << c.name;
}

class SongFile : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SongFile, Parses)
{
    const ParseCase& c = GetParam();
    MakeMusicFolder("parse");
    WriteSong("case", c.text);
    LoadSong("case", 7, 250);
    for (int s = 0; s < SongSectionCount; ++s) {
        EXPECT_EQ(SongPattern.count[s], c.counts[s]) << "section " << s;
        EXPECT_EQ(SongPattern.stretch[s], c.modes[s]) << "section " << s;
    }
    if (c.section >= 0) {
        EXPECT_EQ(Str(c.section, 1), c.first);
    }
    // Loading a song starts the sequencer, and StopMusic stops it so the next case begins with
    // nothing playing.
    EXPECT_TRUE(SequencerState.playing);
    StopMusic();
}

// Cases are named case0, case1 and so on, because the prose names contain blanks that googletest
// does not accept in test names.
INSTANTIATE_TEST_SUITE_P(Cases, SongFile, ::testing::ValuesIn(ParseCases),
                         [](const ::testing::TestParamInfo<ParseCase>& info) { return "case" + std::to_string(info.index); });

TEST(SongFileDetails, TextAfterTheQuoteIsPartOfTheString)
{
    MakeMusicFolder("after_quote");
    WriteSong("s", "[BASS]\n\"z s  x\"\n  \"1020\" ; hats  \n");
    LoadSong("s", 1, 250);
    // Everything from the opening quote up to the trimmed line end is kept, with the quotes
    // removed.
    EXPECT_EQ(Str(SectionBass, 2), "1020 ; hats");
    StopMusic();
}

// Of 1000 strings only the first 998 are kept. The later ones are dropped silently, and the
// [DRUMS] header after them still takes effect.
TEST(SongFileDetails, ASectionKeeps998Strings)
{
    MakeMusicFolder("many");
    std::string text = "[ACCOMPANY]\n";
    for (int i = 1; i <= 1000; ++i) text += "\"" + std::to_string(i) + "\"\n";
    text += "[DRUMS]\n\"1\"\n";
    WriteSong("many", text);
    LoadSong("many", 1, 250);
    EXPECT_EQ(SongPattern.count[SectionAccompany], 998);
    EXPECT_EQ(Str(SectionAccompany, 1), "1");
    EXPECT_EQ(Str(SectionAccompany, 998), "998");
    EXPECT_EQ(SongPattern.count[SectionDrums], 1);
    StopMusic();
}

// The second song names only MELODY, yet every section's count and stretch mode go back to empty
// and StretchAlways.
TEST(SongFileDetails, ASecondSongReplacesEverySection)
{
    MakeMusicFolder("second");
    WriteSong("first", "[DRUMS]\nSTRETCH=FALSE\n\"1\"\n[CHORDS]\n\"q\"\n[BASS]\n\"q\"\n[MELODY]\nSTRETCH=DOUBLE\n\"q\"\n[ACCOMPANY]\n\"q\"\n");
    WriteSong("second", "[MELODY]\n\"w\"\n\"e\"\n");
    LoadSong("first", 1, 250);
    LoadSong("second", 1, 250);
    const int counts[SongSectionCount] = {0, 0, 0, 2, 0};
    for (int s = 0; s < SongSectionCount; ++s) {
        EXPECT_EQ(SongPattern.count[s], counts[s]);
        EXPECT_EQ(SongPattern.stretch[s], StretchAlways);
    }
    StopMusic();
}

// Loading a song that is not there empties the song data, but seed, step and step interval carry
// on, so the section already picked plays out and the one after has nothing to play.
TEST(SongFileDetails, AMissingSongClearsTheCountsAndLeavesPlaybackAlone)
{
    MakeMusicFolder("missing");
    WriteSong("song", "[DRUMS]\nSTRETCH=FALSE\n\"1111\"\n[CHORDS]\n\"qqqq\"\n");
    LoadSong("song", 5, 250);
    PlayFrames(30);
    SequencerStateData before = SequencerState;
    LoadSong("nothing_here", 9, 100);
    EXPECT_EQ(SongPattern.count[SectionDrums], 0);
    EXPECT_EQ(SongPattern.stretch[SectionDrums], StretchAlways);
    EXPECT_TRUE(SequencerState.playing);
    EXPECT_EQ(SequencerState.seed, before.seed);
    EXPECT_EQ(SequencerState.step, before.step);
    EXPECT_EQ(SequencerState.stepInterval, before.stepInterval);
    // The running song goes on with what it picked; its next section has nothing to pick and is silent.
    PlayFrames(60 * 20);
    EXPECT_TRUE(PlayFrames(60 * 10).empty());
    StopMusic();
}

// Files nobody meant as songs: each loads without harm and plays what is valid in it, or nothing.
TEST(HostileSongs, LoadAndPlayWithoutHarm)
{
    MakeMusicFolder("hostile");
    std::string garbage;
    // A fixed-seed xorshift generator, so the garbage is the same on every run. Every 997 bytes a
    // drum header and an opening quote are inserted, so some strings parse and the file does make
    // sound.
    uint32_t x = 2463534242u;
    for (int i = 0; i < 200000; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        garbage += char(x & 0xFF);
        if (i % 997 == 0) garbage += "\n[DRUMS]\n\"";
    }
    WriteSong("garbage", garbage);
    WriteSong("nosections", "\"1111\"\n\"qwer\"\nSTRETCH=DOUBLE\n");
    WriteSong("empties", "[DRUMS]\n\"\"\n[CHORDS]\n\"\"\n[BASS]\n\"\"\n[MELODY]\n\"\"\n[ACCOMPANY]\n\"\"\n");
    WriteSong("nochords", "[DRUMS]\nSTRETCH=FALSE\n\"1234\"\n[BASS]\n\"qwer\"\n");
    // A folder named like a song file must fail to load as a song and stay silent.
    SysCreateDir("music/folder.ini");
    struct Case {
        const char* name;
        bool sounds;
    } cases[] = {{"garbage", true}, {"nosections", false}, {"empties", false}, {"nochords", true}, {"folder", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadSong(c.name, 3, 250);
        EXPECT_TRUE(SequencerState.playing);
        std::vector<Note> notes = PlayFrames(60 * 40);
        EXPECT_EQ(!notes.empty(), c.sounds);
        for (const Note& note : notes) {
            EXPECT_GE(note.part, 0);
            EXPECT_GT(note.sample, 0);
            if (note.part >= 2) {
                EXPECT_GT(note.rate, 0);   // only real notes reach a channel
            }
        }
        StopMusic();
    }
}

// A file over the size cap, or with a line longer than any note string, is refused whole with a
// sentence, and read no further than the cap; the longest real string still loads.
TEST(HostileSongs, OversizedFilesAndLinesAreRefused)
{
    MakeMusicFolder("huge");
    struct Case {
        const char* name;
        size_t lineLength;   // of the one drum string
        size_t padding;      // bytes of comment lines after it
        bool refused;
        const char* why;
    } cases[] = {
        {"longest", size_t(SongMaxStringLength), 0, false, ""},
        {"longline", SongLineCap + 1, 0, true, "a line longer than"},
        {"bigfile", 16, SongFileCap + 1000, true, "larger than 4 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The stream is closed when the block ends, so the whole file is on disk before
            // LoadSong opens it. Two characters of lineLength go to the quotes, which is why the
            // line holds lineLength - 2 digits.
            std::ofstream out(std::string("music/") + c.name + ".ini", std::ios::binary);
            out << "[DRUMS]\nSTRETCH=FALSE\n\"" << std::string(c.lineLength - 2, '1') << "\"\n[CHORDS]\n\"qqqq\"\n";
            std::string comment = "; " + std::string(1000, '-') + "\n";
            // Each comment line is 1003 bytes, and lines are written until at least padding bytes
            // have gone out.
            for (size_t written = 0; written < c.padding; written += comment.size()) out << comment;
        }
        std::string problem;
        bool loaded = LoadSong(c.name, 3, 250, &problem);
        EXPECT_EQ(loaded, !c.refused);
        EXPECT_EQ(SequencerState.playing, !c.refused);
        // For the accepted case why is empty, which find matches in any text, so only refused
        // cases check their wording.
        EXPECT_NE(problem.find(c.why), std::string::npos) << problem;
        if (!c.refused) {
            ASSERT_EQ(SongPattern.count[SectionDrums], 1);
            EXPECT_EQ(Str(SectionDrums, 1).size(), c.lineLength - 2);
            EXPECT_FALSE(PlayFrames(60 * 4).empty());
        }
        StopMusic();
        std::remove((std::string("music/") + c.name + ".ini").c_str());
    }
}

// z is one octave below q, since q is the thirteenth key. ']' is 19 semitones above q: 2^(19/12)
// is about 2.9966, which is 2.996 in the table. Digits that are not keys, blanks, empty text and
// strings longer than one character all give rate 0.
TEST(NoteRates, FollowTheKeyboardPianoInSemitones)
{
    EXPECT_EQ(NoteRate("q"), 1.0f);
    EXPECT_EQ(NoteRate("Q"), 1.0f);
    EXPECT_EQ(NoteRate("]"), 2.996f);
    EXPECT_EQ(NoteRate("z"), 0.5f);
    for (const char* rest : {"1", "4", "8", "a", " ", "", "qq", "\"", "-"}) EXPECT_EQ(NoteRate(rest), 0.0f) << rest;
    // Every key is one equal-tempered semitone above the one before it.
    const std::string keys = "zsxdcvgbhnjmq2w3er5t6y7ui9o0p[=]";
    for (size_t i = 1; i < keys.size(); ++i) {
        float ratio = NoteRate(keys[i]) / NoteRate(keys[i - 1]);
        EXPECT_NEAR(ratio, 1.05946f, 0.002f) << keys[i - 1] << " to " << keys[i];
        EXPECT_EQ(NoteRate(keys[i]), NoteRate(char(std::toupper((unsigned char)keys[i]))));
    }
}

TEST(NoteRates, StretchingPutsABlankAfterEveryCharacter)
{
    // Each character gains one trailing blank, so length doubles. Stretching twice gives three
    // blanks after each character.
    EXPECT_EQ(StretchLine("1020"), "1 0 2 0 ");
    EXPECT_EQ(StretchLine(StretchLine("1020")), "1   0   2   0   ");
    EXPECT_EQ(StretchLine(""), "");
}

// Drum files d1-n load into slot n and d2-n into slot 10 + n. Pitched kind k, numbered n, loads
// into 20 + 10k + n: bass1, bass2 and bass4 fill 21, 22 and 24, and lead1 fills 31. Counts follow
// the highest number present, so bass counts 4 despite the gap. Files that exist but do not load,
// such as accompany2 and d1-5, leave handle 0; accompany2 still counts.
TEST(MusicSamples, LoadByNameCountTheHighestAndSkipGaps)
{
    ResetMusic();
    std::string game = MakeScratchDir("samples");
    SysCreateDir(game + "/music");
    for (int n : {1, 2, 4}) WriteWav(game + "/music/bass" + std::to_string(n) + ".wav");
    WriteWav(game + "/music/d1-3.wav");
    WriteWav(game + "/music/d2-8.wav");
    WriteWav(game + "/music/lead1.wav");
    SysCreateDir(game + "/music/accompany2.wav");   // exists but cannot be loaded: counted, handle 0
    WriteFile(game + "/music/d1-5.wav", "not a wave file");
    SysChangeDir(game);
    LoadMusicSamples();

    EXPECT_EQ(MusicSampleCount[0], 4);
    EXPECT_EQ(MusicSampleCount[1], 1);
    EXPECT_EQ(MusicSampleCount[2], 2);
    for (int i = 0; i < MusicSampleTableSize; ++i) {
        bool loaded = i == 3 || i == 18 || i == 21 || i == 22 || i == 24 || i == 31;
        EXPECT_EQ(MusicSamples[i] != 0, loaded) << "entry " << i;
    }
    // Loading again sets the count again from the files present; with none present it stays as it was.
    std::remove((game + "/music/bass4.wav").c_str());
    LoadMusicSamples();
    // With bass4 gone the count drops to 2. When no bass file is left, it keeps its previous
    // value.
    EXPECT_EQ(MusicSampleCount[0], 2);
    for (int n : {1, 2}) std::remove((game + "/music/bass" + std::to_string(n) + ".wav").c_str());
    LoadMusicSamples();
    EXPECT_EQ(MusicSampleCount[0], 2);
}

// The shipped sample folder must hold all eight samples of both drum sets and at least four
// samples of every pitched kind, each loaded.
TEST(MusicSamples, TheGamesOwnSetsAreCompleteAndTuned)
{
    ResetMusic();
    SysChangeDir(std::string(SOURCE_DIR) + "/data/Files/252");
    LoadMusicSamples();
    for (int n = 1; n <= 8; ++n) {
        EXPECT_NE(MusicSamples[n], 0) << "d1-" << n;
        EXPECT_NE(MusicSamples[10 + n], 0) << "d2-" << n;
    }
    for (int kind = 0; kind < MusicPitchedKinds; ++kind) {
        EXPECT_GE(MusicSampleCount[kind], 4);
        for (int n = 1; n <= MusicSampleCount[kind]; ++n) EXPECT_NE(MusicSamples[20 + 10 * kind + n], 0);
    }
}

}  // namespace
