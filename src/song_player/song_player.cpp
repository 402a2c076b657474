// song_player.cpp -- plays a song file through the game's own sequencer, or renders it to a WAV file
//
//   song-player PATH/SONG.ini [--seed N] [--tempo MS] [--render OUT.wav --seconds S]
//
// The sample sets are read from the folder the song file lies in, laid out like the game's music/
// folder. Playing uses the real audio back end until a key or Ctrl+C; rendering runs the same
// sequencer on a virtual clock and mixes with our own mixer, so the same song, seed and tempo always
// give the same file. Volumes are the game's defaults (master and music at 50).
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "music/music.h"
#include "platform/audio.h"
#include "platform/display.h"   // PlatformStart
#include "platform/headless.h"
#include "platform/system.h"
#include "util/settings.h"

namespace fs = std::filesystem;

namespace {

constexpr int RenderRate = 44100;
constexpr double FrameMs = 1000.0 / 60.0;   // the game's frame, at which the sequencer ticks
constexpr int DefaultVolume = 50;

struct Options {
    std::string song;
    int seed = 1;
    int tempo = 250;
    std::string renderPath;
    double seconds = 0;
};

void Usage()
{
    std::fprintf(stderr,
                 "usage: song-player PATH/SONG.ini [--seed N] [--tempo MS] [--render OUT.wav --seconds S]\n"
                 "  --seed N      the song's seed (default 1; -1 takes it from the clock)\n"
                 "  --tempo MS    twice the length of one step in milliseconds (default 250)\n"
                 "  --render OUT  writes S seconds of the song to a 16-bit stereo WAV file instead of playing\n");
}

bool ParseInt(const char* text, long low, long high, int& out)
{
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 10);
    if (errno || end == text || *end || value < low || value > high) return false;
    out = int(value);
    return true;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--seed" && hasValue) {
            if (!ParseInt(argv[++i], INT32_MIN, INT32_MAX, options.seed)) return false;
        } else if (arg == "--tempo" && hasValue) {
            if (!ParseInt(argv[++i], 1, 100000, options.tempo)) return false;
        } else if (arg == "--render" && hasValue) {
            options.renderPath = argv[++i];
        } else if (arg == "--seconds" && hasValue) {
            char* end = nullptr;
            options.seconds = std::strtod(argv[++i], &end);
            if (end == argv[i] || *end || !(options.seconds > 0) || options.seconds > 24 * 3600) return false;
        } else if (options.song.empty() && !arg.empty() && arg[0] != '-') {
            options.song = arg;
        } else {
            return false;
        }
    }
    if (options.song.empty()) return false;
    if (!options.renderPath.empty() && options.seconds <= 0) return false;
    // The player changes folder to read the song's samples: the paths the command line gives are fixed
    // now, against the folder it was started from.
    for (std::string* path : {&options.song, &options.renderPath}) {
        std::error_code ec;
        if (!path->empty()) *path = fs::absolute(*path, ec).string();
        if (ec) return false;
    }
    return true;
}

// The sequencer reads music/NAME.ini and music/*.wav from the current folder. A song in a folder
// named music is reached from the folder above; any other folder is reached through a link named
// music in a temporary folder.
struct MusicFolder {
    std::string name;
    fs::path temporary;

    bool Enter(const std::string& songPath)
    {
        std::error_code ec;
        fs::path song = fs::absolute(songPath, ec);
        if (ec || !fs::is_regular_file(song, ec)) return false;
        name = song.stem().string();
        fs::path folder = song.parent_path();
        if (folder.filename() == "music") {
            fs::current_path(folder.parent_path(), ec);
            return !ec;
        }
        char pattern[] = "/tmp/song-player-XXXXXX";
        if (!mkdtemp(pattern)) return false;
        temporary = pattern;
        fs::create_directory_symlink(folder, temporary / "music", ec);
        if (!ec) fs::current_path(temporary, ec);
        return !ec;
    }

    ~MusicFolder()
    {
        std::error_code ec;
        if (!temporary.empty()) fs::remove_all(temporary, ec);
    }
};

void WriteLE(std::ofstream& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.put(char((value >> (8 * i)) & 0xFF));
}

bool WriteWav(const std::string& path, const std::vector<short>& samples)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    uint32_t dataBytes = uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    WriteLE(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    WriteLE(out, 16, 4);
    WriteLE(out, 1, 2);                 // PCM
    WriteLE(out, 2, 2);                 // stereo
    WriteLE(out, RenderRate, 4);
    WriteLE(out, RenderRate * 4, 4);
    WriteLE(out, 4, 2);
    WriteLE(out, 16, 2);
    out.write("data", 4);
    WriteLE(out, dataBytes, 4);
    std::vector<char> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        bytes[2 * i] = char(uint16_t(samples[i]) & 0xFF);
        bytes[2 * i + 1] = char(uint16_t(samples[i]) >> 8);
    }
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

// Enters the song's folder, loads its sample sets and starts the song; says why on stderr when it cannot.
bool StartSong(const Options& options, MusicFolder& folder)
{
    if (!folder.Enter(options.song)) {
        std::fprintf(stderr, "song-player: cannot open %s\n", options.song.c_str());
        return false;
    }
    LoadMusicSamples();
    std::string problem;
    if (!LoadSong(folder.name, options.seed, options.tempo, &problem) && !problem.empty()) {
        std::fprintf(stderr, "song-player: %s\n", problem.c_str());
        return false;
    }
    if (!SequencerState.playing) {
        std::fprintf(stderr, "song-player: cannot read %s\n", options.song.c_str());
        return false;
    }
    return true;
}

// Frame by frame on the virtual clock: tick the sequencer, then mix the frame's share of samples.
int Render(const Options& options, MusicFolder& folder)
{
    HeadlessStart();
    EngineSettings[SettingMasterVolume] = DefaultVolume;
    EngineSettings[SettingMusicVolume] = DefaultVolume;
    if (!StartSong(options, folder))
        return 1;

    const int64_t total = int64_t(options.seconds * RenderRate + 0.5);
    std::vector<short> samples(size_t(total) * 2);
    int64_t done = 0;
    double startMs = SysClock();
    for (int64_t frame = 1; done < total; ++frame) {
        HeadlessSetClock(int(startMs + frame * FrameMs));
        UpdateMusic();
        int64_t until = std::min<int64_t>(total, int64_t(frame * FrameMs * RenderRate / 1000.0));
        if (until > done) SndMixPlaying(samples.data() + done * 2, int(until - done), RenderRate);
        done = std::max(done, until);
        if (frame % 60 == 0) HeadlessClearSoundLog();   // the headless audio layer keeps a log of every call
    }
    StopMusic();
    if (!WriteWav(options.renderPath, samples)) {
        std::fprintf(stderr, "song-player: cannot write %s\n", options.renderPath.c_str());
        return 1;
    }
    return 0;
}

volatile std::sig_atomic_t Interrupted = 0;

void OnSignal(int)
{
    Interrupted = 1;
}

// A key on the terminal: stdin in non-canonical mode, read without waiting.
struct Keyboard {
    bool raw = false;
    termios saved{};

    void Open()
    {
        if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return;
        termios now = saved;
        now.c_lflag &= ~tcflag_t(ICANON | ECHO);
        now.c_cc[VMIN] = 0;
        now.c_cc[VTIME] = 0;
        raw = tcsetattr(STDIN_FILENO, TCSANOW, &now) == 0;
    }

    bool Hit()
    {
        if (!raw) return false;
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        if (poll(&fd, 1, 0) <= 0) return false;
        char c;
        return read(STDIN_FILENO, &c, 1) == 1;
    }

    ~Keyboard()
    {
        if (raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    }
};

int Play(const Options& options, MusicFolder& folder)
{
    PlatformStart();
    EngineSettings[SettingMasterVolume] = DefaultVolume;
    EngineSettings[SettingMusicVolume] = DefaultVolume;
    // SDL would make Ctrl+C a close request of a window; without one, a handler of our own ends the loop.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    if (!StartSong(options, folder))
        return 1;
    std::printf("Playing %s (seed %d, tempo %d) through %s. Press a key or Ctrl+C to stop.\n", folder.name.c_str(),
                SequencerState.seed, options.tempo, SndCurrentDriver().c_str());
    std::fflush(stdout);

    Keyboard keyboard;
    keyboard.Open();
    double next = SysClock();
    while (!Interrupted && !keyboard.Hit()) {
        UpdateMusic();
        next += FrameMs;
        while (SysClock() < next) SysSleep(1);
    }
    StopMusic();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        Usage();
        return 2;
    }
    MusicFolder folder;
    return options.renderPath.empty() ? Play(options, folder) : Render(options, folder);
}
