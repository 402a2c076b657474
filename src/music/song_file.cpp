// song_file.cpp -- the music folder on disk: sample sets, song files and the note letter table
#include "music/music.h"

#include <cctype>
#include <vector>

#include "platform/audio.h"
#include "platform/system.h"
#include "util/string_helpers.h"

// ======================================================================== music state
int MusicSamples[MusicSampleTableSize];
int MusicSampleCount[MusicPitchedKinds];
SongPatternData SongPattern;
SequencerStateData SequencerState;

namespace {

const char* const SectionHeaders[SongSectionCount] = {"[DRUMS", "[CHORDS", "[BASS", "[MELODY", "[ACCOMPANY"};
constexpr int NoSection = -1;

// The computer-keyboard piano: "z" to "m" (sharps on the row above) the octave below, "q" to "u"
// (sharps on the digit row) the base octave, "i" to "]" the start of the octave above.
float RateOfLetter(unsigned char c)
{
    switch (std::tolower(c)) {
    case 'z': return 0.5f;
    case 's': return 0.5295f;
    case 'x': return 0.561f;
    case 'd': return 0.5945f;
    case 'c': return 0.63f;
    case 'v': return 0.6675f;
    case 'g': return 0.707f;
    case 'b': return 0.749f;
    case 'h': return 0.7935f;
    case 'n': return 0.841f;
    case 'j': return 0.891f;
    case 'm': return 0.944f;
    case 'q': return 1.0f;
    case '2': return 1.059f;
    case 'w': return 1.122f;
    case '3': return 1.189f;
    case 'e': return 1.26f;
    case 'r': return 1.335f;
    case '5': return 1.414f;
    case 't': return 1.498f;
    case '6': return 1.587f;
    case 'y': return 1.682f;
    case '7': return 1.782f;
    case 'u': return 1.888f;
    case 'i': return 2.0f;
    case '9': return 2.118f;
    case 'o': return 2.244f;
    case '0': return 2.378f;
    case 'p': return 2.52f;
    case '[': return 2.67f;
    case '=': return 2.828f;
    case ']': return 2.996f;
    default: return 0.0f;
    }
}

bool EndsWith(const std::string& text, const char* ending)
{
    std::string tail(ending);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void ReadSongLine(const std::string& raw, int& section)
{
    std::string line = TrimText(raw);
    if (line.empty()) return;

    if (line[0] == '[') {
        std::string header;
        for (char c : UpperText(line))
            if (c != ']') header += c;
        for (int s = 0; s < SongSectionCount; ++s)
            if (header == SectionHeaders[s]) section = s;
    }

    if (section != NoSection && line.size() >= 7 && UpperText(line.substr(0, 7)) == "STRETCH") {
        std::string upper = UpperText(line);
        int& mode = SongPattern.stretch[section];
        if (EndsWith(upper, "FALSE")) mode = StretchNever;
        else if (EndsWith(upper, "RANDOM+")) mode = StretchRandomPlus;
        else if (EndsWith(upper, "RANDOM")) mode = StretchRandom;
        else if (EndsWith(upper, "DOUBLE")) mode = StretchDouble;
    }

    if (section != NoSection && line[0] == '"') {
        std::string notes;
        for (char c : line)
            if (c != '"' && notes.size() < size_t(SongMaxStringLength)) notes += c;
        int& count = SongPattern.count[section];
        ++count;
        if (count < SongMaxStrings + 1)
            SongPattern.strings[section * SongSectionStride + count] = std::move(notes);
        else
            count = SongMaxStrings;
    }
}

}  // namespace

float NoteRate(char letter)
{
    return RateOfLetter((unsigned char)letter);
}

float NoteRate(const std::string& letter)
{
    return letter.size() == 1 ? RateOfLetter((unsigned char)letter[0]) : 0.0f;
}

std::string StretchLine(const std::string& line)
{
    std::string out;
    out.reserve(line.size() * 2);
    for (char c : line) {
        out += c;
        out += ' ';
    }
    return out;
}

void LoadMusicSamples()
{
    for (int n = 1; n <= MusicSamplesPerKind; ++n) {
        const std::string number = std::to_string(n);
        MusicSamples[n] = SndLoad("music/d1-" + number + ".wav");
        MusicSamples[10 + n] = SndLoad("music/d2-" + number + ".wav");
        const char* const pitched[MusicPitchedKinds] = {"music/bass", "music/lead", "music/accompany"};
        for (int kind = 0; kind < MusicPitchedKinds; ++kind) {
            std::string path = pitched[kind] + number + ".wav";
            if (!SysFileExists(path)) continue;
            MusicSampleCount[kind] = n;
            MusicSamples[20 + 10 * kind + n] = SndLoad(path);
        }
    }
}

bool LoadSong(const std::string& name, int seed, int tempo, std::string* problem)
{
    for (int s = 0; s < SongSectionCount; ++s) {
        SongPattern.count[s] = 0;
        SongPattern.stretch[s] = StretchAlways;
    }
    const std::string path = "music/" + name + ".ini";
    if (!SysFileExists(path)) return false;

    // Read within a cap, and refused whole when it is over the cap or holds a line longer than any
    // note string can be: what cannot be a song costs neither the time nor the memory of reading it.
    SysTextFile file = SysReadTextCapped(path, SongFileCap);
    std::string refusal;
    if (file.oversized) {
        refusal = "larger than " + std::to_string(SongFileCap / (1024 * 1024)) + " MB";
    } else {
        SysForEachLine(file.text, [&](const std::string& line) {
            if (line.size() > SongLineCap) refusal = "a line longer than " + std::to_string(SongLineCap) + " characters";
            return refusal.empty();
        });
    }
    if (!refusal.empty()) {
        if (problem) *problem = "The song " + path + " was not played: " + refusal + ".";
        return false;
    }
    // A song file that exists but cannot be read (a folder, no permission) reads as one empty line.
    int section = NoSection;
    bool any = false;
    SysForEachLine(file.readable ? file.text : std::string(), [&](const std::string& line) {
        ReadSongLine(line, section);
        any = true;
        return true;
    });
    if (!any) ReadSongLine("", section);
    StartSong(seed, tempo);
    return true;
}
