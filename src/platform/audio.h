// audio.h -- sounds and channels over a choice of named audio back ends
//
// Back ends, in this fixed order: "OpenAL", "SDL Audio" (SDL's output with our own mixer) and "Silent"
// (always works). All three are listed whether or not a device opens; the headless platform lists only
// "Silent". Sound and channel handles are
// integers; 0 is none and is accepted everywhere.
#pragma once
#include <string>
#include <vector>

constexpr int SoundLoop = 1;

std::vector<std::string> SndDriverNames();        // the back ends offered, in order
bool SndDriverExists(const std::string& name);    // compared without regard to case
bool SndSetDriver(const std::string& name);       // makes a back end current (false: unknown, or no device:
                                                  // then Silent is current); unknown names change nothing
std::string SndCurrentDriver();
bool SndOpenALUsable();                           // an OpenAL device opens
int SndLoad(const std::string& path, int flags = 0);  // WAV or Ogg Vorbis; 0 on failure
int SndAllocChannel();                            // a new channel, 0 when none can be had
void SndCue(int sound, int channel);              // loads the sound onto the channel, paused at its start
void SndResume(int channel);
void SndStop(int channel);
bool SndPlaying(int channel);                     // cued or playing and not yet at its end
void SndSetVolume(int channel, float volume);     // clamped to 0..1
void SndSetPan(int channel, float pan);           // clamped to -1..1
void SndSetRate(int channel, float rate);         // playback rate, clamped to 0.25..4
float SndGetVolume(int channel);
float SndGetPan(int channel);
float SndGetRate(int channel);

// Offline rendering (the song player): the "SDL Audio" mixer driven by the caller instead of a device.
// Meant for the headless platform, whose silent back end leaves every playing channel to this mixer.
void SndMixPlaying(short* out, int frames, int rate);   // next frames of every playing channel, stereo, clipped

// Facts of a loaded sound, for tests and the asset check
struct SoundInfo {
    int channels = 0, sampleRate = 0, frames = 0;
};
SoundInfo SndInfo(int sound);
