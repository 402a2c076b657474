// fuzz_sound.cpp -- WAV and Ogg Vorbis files of any bytes through SndLoad, then played through the
// software mixer at two rates until they end
#include <cstdint>
#include <mutex>
#include <string>

#include "audio_internal.h"
#include "fuzz_support.h"
#include "platform/audio.h"
#include "platform/headless.h"

namespace {

constexpr int MixFrames = 1024;
constexpr int MixRounds = 64;   // bounds the work per input: about 1.5 s of sound at 44.1 kHz

void PlayThrough(int handle, float rate)
{
    std::lock_guard<std::recursive_mutex> lock(AudioLock);
    Channel channel;
    channel.allocated = true;
    channel.sound = handle;
    channel.data = SoundTable[handle - 1].get();
    channel.rate = rate;
    if (channel.data->Streamed())
        channel.stream = OggOpen(channel.data->oggBytes);   // as cueing gives every channel its decoder
    channel.state = ChannelState::Playing;
    static float out[MixFrames * 2];
    for (int round = 0; round < MixRounds && channel.state == ChannelState::Playing; ++round)
        MixChannel(channel, out, MixFrames, 44100);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStart("sound");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWriteFile("sound.bin", data, size);
    int handle = SndLoad("sound.bin");
    HeadlessClearSoundLog();
    if (handle == 0)
        return 0;
    SoundInfo info = SndInfo(handle);
    FuzzCheck(info.channels >= 1 && info.channels <= 2 && info.sampleRate > 0 && info.frames > 0,
              "a loaded sound has channels, a rate and frames");
    PlayThrough(handle, 1.0f);
    PlayThrough(handle, 2.7f);
    // Sounds are never freed in the game; here the table must not grow with every input.
    std::lock_guard<std::recursive_mutex> lock(AudioLock);
    SoundTable.pop_back();
    return 0;
}
