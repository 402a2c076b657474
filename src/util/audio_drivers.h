// audio_drivers.h -- the platform's audio back ends as the settings name them
#pragma once
#include <string>
#include <vector>

// ---- Audio driver state ----------------------------------------------------------
extern std::vector<std::string> AudioDriverList;   // the platform's back-end names, fixed after start-up
extern int AudioDriverSettled;   // 1 when entry 14 is the player's choice (the file's, the panel's or a working first pick)

void ResetAudioDrivers();   // the platform's list, and settled
