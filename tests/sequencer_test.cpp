// sequencer_test.cpp -- playback of songs on the recording audio layer and the virtual clock
#include <fstream>
#include <set>
#include <sstream>

#include "music_fixture.h"
#include "util/settings.h"

using namespace music_fixture;

namespace {

// Runs the tick once at a given clock reading and tells whether a step was played.
bool TickAt(int clock)
{
    // Each call moves the virtual clock first, so UpdateMusic sees exactly the given reading.
    HeadlessSetClock(clock);
    // Position is the step plus 64 per pattern, so a wrap from step 63 back to 0 in a new pattern
    // still counts as a played step.
    int before = SequencerState.step + 64 * SequencerState.patternCounter;
    UpdateMusic();
    return SequencerState.step + 64 * SequencerState.patternCounter != before;
}

// Each part has a single line. The eight chord letters give two patterns per section, as the
// section test shows.
const char* const PlainSong =
    "[DRUMS]\nSTRETCH=FALSE\n\"1020\"\n"
    "[CHORDS]\n\"qqqqtttt\"\n"
    "[BASS]\nSTRETCH=FALSE\n\"q\"\n"
    "[MELODY]\nSTRETCH=FALSE\n\"e\"\n"
    "[ACCOMPANY]\nSTRETCH=FALSE\n\"t\"\n";

TEST(Sequencer, FirstStepComesMoreThan250MsAfterTheStart)
{
    MakeMusicFolder("first_step");
    WriteSong("plain", PlainSong);
    // The song starts at 5000, so the delay is measured from a clock that is not zero.
    HeadlessSetClock(5000);
    LoadSong("plain", 1, 250);
    // Before any step, step is -1, the bar is 1 and no pattern has run.
    EXPECT_EQ(SequencerState.step, -1);
    EXPECT_EQ(SequencerState.bar, 1);
    EXPECT_EQ(SequencerState.patternCounter, 0);
    EXPECT_FALSE(TickAt(5100));
    // At 5250, exactly 250 ms after the start, nothing plays yet. The first step needs 5251.
    EXPECT_FALSE(TickAt(5250));
    EXPECT_TRUE(TickAt(5251));
    EXPECT_EQ(SequencerState.step, 0);
    // The next step is timed from the scheduled 5250 plus one interval of 125, not from the
    // reading 5251, so a late tick does not shift the schedule.
    EXPECT_EQ(SequencerState.nextStepTime, 5250 + 125);
    StopMusic();
}

TEST(Sequencer, StepIntervalIsHalfTheTempo)
{
    MakeMusicFolder("interval");
    WriteSong("plain", PlainSong);
    LoadSong("plain", 1, 251);
    // A tempo of 251 halves to 125, with the remainder dropped.
    EXPECT_EQ(SequencerState.stepInterval, 125);

    // A tempo of 1 gives steps of 0 ms: one step in every frame, never two.
    LoadSong("plain", 1, 1);
    EXPECT_EQ(SequencerState.stepInterval, 0);
    // Starting 251 ms past the clock clears the first-step delay seen in the test above.
    int clock = SysClock() + 251;
    for (int frame = 0; frame < 200; ++frame) {
        clock += 16;
        int before = SequencerState.step;
        EXPECT_TRUE(TickAt(clock));
        // Even with a 0 ms interval, each 16 ms tick plays exactly one step, and the step wraps
        // from 63 to 0.
        EXPECT_EQ(SequencerState.step, (before + 1) % 64);
    }
    StopMusic();
}

TEST(Sequencer, ALateScheduleIsPlayedOneStepPerFrameWithoutSkipping)
{
    MakeMusicFolder("late");
    WriteSong("plain", PlainSong);
    HeadlessSetClock(0);
    LoadSong("plain", 1, 250);
    int clock = 0, steps = 0;
    // With 125 ms steps and 300 ms frames, the schedule falls 175 ms further behind each frame.
    // After 20 frames the clock reads 6000 while nextStepTime is about 250 + 20 * 125 = 2750.
    for (int frame = 0; frame < 20; ++frame) {   // slow frames of 300 ms: one step each
        clock += 300;
        steps += TickAt(clock);
        EXPECT_EQ(steps, frame + 1);
    }
    EXPECT_LT(SequencerState.nextStepTime, clock - 2000);   // fallen far behind
    int caughtUp = -1;
    // Each 16 ms frame now plays one 125 ms step, gaining 109 ms on the clock. The first frame
    // that plays no step marks the catch-up and ends the loop.
    for (int frame = 0; frame < 400 && caughtUp < 0; ++frame) {   // fast frames again
        clock += 16;
        bool stepped = TickAt(clock);
        steps += stepped;
        if (!stepped) caughtUp = clock;
    }
    ASSERT_GT(caughtUp, 0);
    // Every step since the start was played: (clock - 250) / 125 of them, give or take one.
    EXPECT_NEAR(steps, (caughtUp - 250) / 125, 1);
    // After catching up, the next step lies at or after the clock, so no backlog remains.
    EXPECT_GE(SequencerState.nextStepTime, caughtUp);
    StopMusic();
}

TEST(Sequencer, SectionsLastAQuarterOfTheChordLineInPatterns)
{
    // Patterns per section are the number of chord letters divided by four, rounded down, but at
    // least one. So 13 letters give 3, and 3 letters give 1.
    struct Case {
        const char* chords;
        int patterns;   // per section
    } cases[] = {{"qqqqtttt", 2}, {"qqqqttttrrrrq", 3}, {"qtr", 1}, {"q", 1}, {"qqqq", 1}, {"qqqqttttrrrrqqqq", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chords);
        MakeMusicFolder("sections");
        WriteSong("s", std::string("[DRUMS]\n\"1\"\n[CHORDS]\n\"") + c.chords + "\"\n");
        LoadSong("s", 4, 250);
        std::vector<int> bars{SequencerState.bar};
        // Records the bar at the start and at each new pattern, over twelve patterns.
        while (SequencerState.patternCounter < 12) {
            int pattern = SequencerState.patternCounter;
            PlayFrames(1);
            if (SequencerState.patternCounter != pattern) bars.push_back(SequencerState.bar);
        }
        // Bars count from 1 up to the patterns per section and start again. With 3 per section,
        // the list runs 1, 2, 3, 1, 2, 3 and so on.
        for (size_t i = 0; i < bars.size(); ++i) EXPECT_EQ(bars[i], int(i) % c.patterns + 1) << "pattern " << i;
        StopMusic();
    }
}

// A part that is silent in this section and plays in the next comes in at step 48 (lead-in 1) or
// 56 (lead-in 2) of the section's last pattern.
TEST(Sequencer, PartsComeInEarlyByTheirLeadIn)
{
    for (int leadIn : {1, 2}) {
        SCOPED_TRACE(leadIn);
        MakeMusicFolder("lead_in");
        WriteSong("s", "[CHORDS]\n\"qqqqtttt\"\n[MELODY]\nSTRETCH=FALSE\n\"e\"\n");
        LoadSong("s", 4, 250);
        // Part 3 is made silent in this section and due to play in the next, with the lead-in
        // under test.
        SequencerState.partMuted[3] = 1;
        SequencerState.nextMuted[3] = 0;
        SequencerState.leadIn[3] = leadIn;
        std::vector<int> melodySteps;   // step + 64 * (bar - 1)
        for (;;) {
            std::vector<Note> notes = PlayFrames(1);
            // Only notes from before the next section are counted.
            if (SequencerState.patternCounter == 2) break;   // the next section
            for (const Note& note : notes)
                if (note.part == 3) melodySteps.push_back(SequencerState.step + 64 * (SequencerState.bar - 1));
        }
        // With two patterns per section, the last pattern covers positions 64 to 127. The melody
        // starts at 112 or 120 and then plays on every step, giving 16 or 8 notes.
        int first = leadIn == 1 ? 64 + 48 : 64 + 56;
        ASSERT_EQ(melodySteps.size(), size_t(128 - first));
        EXPECT_EQ(melodySteps.front(), first);
        EXPECT_EQ(melodySteps.back(), 127);
        StopMusic();
    }
}

TEST(Sequencer, EverySectionHasADrumAndABassOrMelody)
{
    MakeMusicFolder("unmute");
    WriteSong("s", "[DRUMS]\n\"1\"\n[CHORDS]\n\"q\"\n");
    int bothDrumsDrawnMuted = 0, bothPitchedDrawnMuted = 0;
    // Forty seeds, each played for six sections. With one chord letter, each pattern is a whole
    // section.
    for (int seed = 1; seed <= 40; ++seed) {
        LoadSong("s", seed, 250);
        for (int section = 0; section < 6; ++section) {
            // The mute draws for the coming section are read before it starts, then compared with
            // what is in force once the pattern changes.
            int drums[2] = {SequencerState.nextMuted[0], SequencerState.nextMuted[1]};
            int pitched[2] = {SequencerState.nextMuted[2], SequencerState.nextMuted[3]};
            int before = SequencerState.patternCounter;
            while (SequencerState.patternCounter == before) PlayFrames(1);
            bothDrumsDrawnMuted += drums[0] && drums[1];
            bothPitchedDrawnMuted += pitched[0] && pitched[1];
            // When both drums are drawn muted, exactly one ends up muted, so one still plays.
            // Otherwise the draw stands. The same rule holds for bass and melody below.
            EXPECT_EQ(SequencerState.partMuted[0] + SequencerState.partMuted[1], drums[0] && drums[1] ? 1 : drums[0] + drums[1]);
            EXPECT_EQ(SequencerState.partMuted[2] + SequencerState.partMuted[3], pitched[0] && pitched[1] ? 1 : pitched[0] + pitched[1]);
        }
        StopMusic();
    }
    // Both-muted draws must occur more than 10 times, so the rule above is really exercised.
    EXPECT_GT(bothDrumsDrawnMuted, 10);
    EXPECT_GT(bothPitchedDrawnMuted, 10);
}

// The drum line 1204 and its rests; a new note on a part stops that part's last note, a rest stops
// nothing, and other parts are never touched.
TEST(Sequencer, NotesCutOffTheirOwnPartOnly)
{
    MakeMusicFolder("cut_off");
    // The drums play samples 1, 2, a rest and 4. The bass plays on the first and fourth of every
    // four steps.
    WriteSong("s", "[DRUMS]\nSTRETCH=FALSE\n\"1204\"\n[CHORDS]\n\"qqqq\"\n[BASS]\nSTRETCH=FALSE\n\"q  w\"\n");
    LoadSong("s", 4, 250);
    // Only parts 0 and 2 play. With one pattern per section, the 16 steps stay in the first
    // section, so nextMuted never takes effect.
    for (int i = 0; i < MusicPartEntries; ++i) SequencerState.partMuted[i] = 1;
    SequencerState.partMuted[0] = 0;
    SequencerState.partMuted[2] = 0;
    for (int i = 0; i < MusicPartEntries; ++i) SequencerState.nextMuted[i] = 1;

    std::map<int, int> partOfChannel;
    const int expectedDrum[4] = {1, 2, 0, 4};
    const bool bassNote[4] = {true, false, false, true};
    for (int step = 0; step < 16; ++step) {
        // ChannelTable holds each part's last channel. It is read before the step, so the expected
        // stop can be named.
        int drumsBefore = ChannelTable[0], bassBefore = ChannelTable[2];
        std::vector<int> stops;
        std::vector<Note> notes;
        while (SequencerState.step != step) notes = PlayFrames(1, &stops);
        std::vector<int> expectedStops;
        int drum = expectedDrum[step % 4];
        // A stop is expected only when the part plays a new note and had a channel before. The
        // drum stop is listed before the bass stop.
        if (drum && drumsBefore) expectedStops.push_back(drumsBefore);
        if (bassNote[step % 4] && bassBefore) expectedStops.push_back(bassBefore);
        EXPECT_EQ(stops, expectedStops) << "step " << step;
        size_t expectedNotes = (drum ? 1 : 0) + (bassNote[step % 4] ? 1 : 0);
        ASSERT_EQ(notes.size(), expectedNotes) << "step " << step;
        if (drum) {
            EXPECT_EQ(notes[0].sample, drum);
        }
        if (!drum) {
            // On a rest, the drum channel is left as it was.
            EXPECT_EQ(ChannelTable[0], drumsBefore);
        }
    }
    StopMusic();
}

TEST(Sequencer, VolumesPansAndRatesOfEachPart)
{
    MakeMusicFolder("mix");
    WriteSong("s", "[DRUMS]\nSTRETCH=FALSE\n\"1\"\n[CHORDS]\n\"tttt\"\n[BASS]\nSTRETCH=FALSE\n\"q\"\n"
                   "[MELODY]\nSTRETCH=FALSE\n\"e\"\n[ACCOMPANY]\nSTRETCH=FALSE\n\"i\"\n");
    LoadSong("s", 4, 250);
    // All parts play, and they stay playing into the next section.
    for (int i = 0; i < MusicPartEntries; ++i) SequencerState.partMuted[i] = SequencerState.nextMuted[i] = 0;
    std::vector<Note> notes = PlayFrames(20);
    ASSERT_GE(notes.size(), 5u);
    std::set<int> parts;
    for (const Note& note : notes) {
        parts.insert(note.part);
        const float volume = note.part == 4 ? 0.25f : 0.5f;   // the default volumes play 6 dB down
        EXPECT_FLOAT_EQ(note.volume, volume) << "part " << note.part;
        // Every part but the melody gets a pan. Only parts 2 to 4 get a rate, so the drums are
        // checked against 1.
        EXPECT_EQ(note.panSet, note.part != 3) << "part " << note.part;
        EXPECT_EQ(note.rateSet, note.part >= 2) << "part " << note.part;
        const float pans[MusicParts] = {0.3f, -0.3f, -0.3f, 0.0f, 0.3f};
        EXPECT_FLOAT_EQ(note.pan, pans[note.part]);
        // Part 3 plays at 1.26 times and part 4 at twice the bass rate of 1.498.
        const float rates[MusicParts] = {1, 1, 1.498f, 1.26f * 1.498f, 2.0f * 1.498f};
        EXPECT_FLOAT_EQ(note.rate, rates[note.part]);
        // For the same drum digit, part 1 plays 11 where part 0 plays 1. The pitched parts add 20,
        // 30 or 40 to the sample the sequencer chose for each.
        const int samples[MusicParts] = {1, 11, 20 + SequencerState.bassSample, 30 + SequencerState.leadSample,
                                         40 + SequencerState.accompanySample};
        EXPECT_EQ(note.sample, samples[note.part]);
    }
    // All five parts are heard within 20 frames.
    EXPECT_EQ(parts.size(), 5u);

    // Settings and pan width are read at every note.
    EngineSettings[SettingMasterVolume] = 100;
    EngineSettings[SettingMusicVolume] = 64;
    SetMusicPanWidth(0.75f);
    for (const Note& note : PlayFrames(20)) {
        EXPECT_FLOAT_EQ(note.volume, note.part == 4 ? 0.4f : 0.8f);
        if (note.part == 0 || note.part == 4) {
            EXPECT_FLOAT_EQ(note.pan, 0.75f);
        }
        if (note.part == 1 || note.part == 2) {
            EXPECT_FLOAT_EQ(note.pan, -0.75f);
        }
    }
    StopMusic();
}

// Pitched lines run on across the patterns of a section; drum lines start again at every pattern.
TEST(Sequencer, PitchedLinesRunAcrossPatterns)
{
    MakeMusicFolder("across");
    std::string bass;
    const std::string keys = "qwertyuiop";
    // Ten keys repeated make a 100-letter bass line, longer than a 64-step pattern and not a
    // multiple of it.
    for (int i = 0; i < 100; ++i) bass += keys[i % 10];
    WriteSong("s", "[DRUMS]\nSTRETCH=FALSE\n\"123\"\n[CHORDS]\n\"qqqqqqqq\"\n[BASS]\nSTRETCH=FALSE\n\"" + bass + "\"\n");
    LoadSong("s", 4, 250);
    for (int pattern = 0; pattern < 2; ++pattern) {
        for (int i = 0; i < 64; ++i) {
            // Pattern 1 continues the bass at letter 64 instead of starting over, while the drums
            // restart at i % 3. The eight chords keep both patterns in one section.
            EXPECT_EQ(SequencerState.notes[2][i], NoteRate(bass[(pattern * 64 + i) % 100]));
            EXPECT_EQ(SequencerState.notes[0][i], float(i % 3 + 1));
        }
        while (SequencerState.patternCounter == pattern) PlayFrames(1);
    }
    StopMusic();
}

TEST(Sequencer, StretchModesSetTheLengthOfPickedLines)
{
    struct Case {
        const char* mode;
        std::set<size_t> lengths;
    } cases[] = {{"", {8}}, {"STRETCH=FALSE", {4}}, {"STRETCH=RANDOM", {4, 8}}, {"STRETCH=RANDOM+", {4, 8, 16}}, {"STRETCH=DOUBLE", {16}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        MakeMusicFolder("stretch");
        WriteSong("s", std::string("[CHORDS]\n\"qqqq\"\n[MELODY]\n") + c.mode + "\n\"qwer\"\n");
        LoadSong("s", 11, 250);
        std::set<size_t> seen;
        for (int pattern = 0; pattern < 40; ++pattern) {
            // patternCounter is set by hand, so each of the 40 picks runs as a different pattern
            // and the random modes show all their lengths.
            SequencerState.patternCounter = pattern;
            seen.insert(PickLine(SectionMelody, 19).size());
        }
        // From the four-letter line, no mode gives 8 and FALSE keeps 4. RANDOM gives 4 or 8,
        // RANDOM+ adds 16, and DOUBLE gives 16.
        EXPECT_EQ(seen, c.lengths);
        EXPECT_EQ(PickLine(SectionChords, 13), "qqqq");   // chord lines are never stretched
        StopMusic();
    }
}

TEST(Sequencer, StopMusicSilencesTheVoicesAndAgainChangesNothing)
{
    MakeMusicFolder("stop");
    WriteSong("plain", PlainSong);
    LoadSong("plain", 1, 250);
    PlayFrames(60);
    // Entries from index 5 up are cleared by hand, so the check below judges only what StopMusic
    // does to the entries under 5.
    for (int i = 5; i < MusicPartEntries; ++i) ChannelTable[i] = 0;
    StopMusic();
    EXPECT_FALSE(SequencerState.playing);
    for (int i = 0; i < MusicPartEntries; ++i) EXPECT_EQ(ChannelTable[i], 0);
    size_t logSize = TestSoundLog().size();
    // Once stopped, frames play nothing, and a second StopMusic adds nothing to the sound log.
    PlayFrames(120);
    StopMusic();
    EXPECT_EQ(TestSoundLog().size(), logSize);
}

TEST(Sequencer, MissingSamplesAreRests)
{
    MakeMusicFolder("missing_samples", 0);
    // With samples 1 and 11 removed, drum digit 1 becomes a rest on both drum parts.
    MusicSamples[1] = MusicSamples[11] = 0;
    WriteSong("s", "[DRUMS]\nSTRETCH=FALSE\n\"12\"\n[CHORDS]\n\"qqqq\"\n[BASS]\n\"q\"\n[MELODY]\n\"q\"\n[ACCOMPANY]\n\"q\"\n");
    LoadSong("s", 2, 250);
    // Over half a minute, only the drum parts sound, with digit 2 as samples 2 and 12. No note of
    // parts 2 to 4 appears.
    for (const Note& note : PlayFrames(60 * 30)) {
        EXPECT_LT(note.part, 2);
        EXPECT_EQ(note.sample, note.part == 0 ? 2 : 12);
    }
    StopMusic();
}

// The notes of a fixed song, seed and tempo over a minute, against the list recorded when the
// sequencer was written. Any change to the picks, seeds or timing shows here.
TEST(Sequencer, GoldenMinute)
{
    MakeMusicFolder("golden");
    WriteSong("golden",
              "[DRUMS]\n\"1030\"\n\"10301033\"\n\"1 2 1 2 \"\nSTRETCH=RANDOM\n"
              "[CHORDS]\n\"qqrrttqq\"\n\"qtyr\"\n\"qqqqrrrrttttqq\"\n"
              "[BASS]\nSTRETCH=RANDOM+\n\"q q t i\"\n\"qqtt\"\n\"q  tq  r\"\n"
              "[MELODY]\nSTRETCH=DOUBLE\n\"qwetyi\"\n\"e t  y \"\n"
              "[ACCOMPANY]\n\"q\"\n\"t e\"\n");
    HeadlessSetClock(0);
    // The clock starts at 0 and the seed is fixed, so every run gives the same notes.
    LoadSong("golden", 20261212, 250);
    std::ostringstream text;
    for (const Note& note : PlayFrames(60 * 60)) {
        char line[128];
        // Rate and pan print as 1 and 0 when unset, so each line shows only what the note set.
        std::snprintf(line, sizeof line, "%d %d %d %.4f %.3f %.4f\n", note.time, note.part, note.sample,
                      note.rateSet ? note.rate : 1.0f, note.panSet ? note.pan : 0.0f, note.volume);
        text << line;
    }
    StopMusic();
    const std::string path = std::string(SOURCE_DIR) + "/tests/data/sequencer_golden.txt";
    // With UPDATE_GOLDEN set, this run rewrites the list and the test is skipped instead of
    // compared.
    if (std::getenv("UPDATE_GOLDEN")) {
        WriteFile(path, text.str());
        GTEST_SKIP() << "golden list written";
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream expected;
    expected << in.rdbuf();
    std::istringstream got(text.str()), want(expected.str());
    std::string gotLine, wantLine;
    int line = 0;
    // Lines are compared in order, and the first difference fails with its line number.
    while (std::getline(want, wantLine)) {
        ++line;
        ASSERT_TRUE(std::getline(got, gotLine)) << "ends early at line " << line;
        ASSERT_EQ(gotLine, wantLine) << "line " << line << " (time part sample rate pan volume)";
    }
    // Notes beyond the end of the list fail too.
    EXPECT_FALSE(std::getline(got, gotLine)) << "more notes than the golden list";
    // More than 300 lines must match, so a short or empty list cannot pass.
    EXPECT_GT(line, 300);
}

}  // namespace
