// audio_drivers.cpp -- the platform's audio back ends as the settings name them
#include "util/audio_drivers.h"

#include "platform/audio.h"

// ---- Audio driver state ----------------------------------------------------------
std::vector<std::string> AudioDriverList;
int AudioDriverSettled = 1;

void ResetAudioDrivers()
{
    AudioDriverList = SndDriverNames();
    AudioDriverSettled = 1;
}
