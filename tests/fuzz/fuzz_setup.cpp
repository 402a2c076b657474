// fuzz_setup.cpp -- Setup.ini of any bytes: LoadSetup reads it, SaveSetup writes the settings back,
// and a second LoadSetup must give the same settings
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "input/controls.h"
#include "platform/audio.h"
#include "platform/system.h"
#include "shell/setup_file.h"
#include "shell/startup.h"
#include "util/game_identity.h"
#include "util/settings.h"

namespace {

// The entries SaveSetup writes and LoadSetup reads back.
constexpr int KeptEntries[] = {SettingFullScreen, SettingEngine, SettingWidth, SettingHeight, SettingSlowSystem,
                               SettingMasterVolume, SettingSoundVolume, SettingMusicVolume, SettingAudioDriver};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string root = FuzzStart("setup");
    // Setup.ini lies in the data folder, and SaveSetup writes it from the game folder below.
    SysCreateDir(root + "/Files");
    SysCreateDir(root + "/Files/" + GameFolder);
    SysChangeDir(root + "/Files");
    AudioDriverList = SndDriverNames();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CreateTables();
    FuzzRemoveFile("Setup.ini");
    FuzzWriteFile("Setup.ini", data, size);
    LoadSetup();

    int settings[EngineSettingCount], bindings[100];
    for (int i = 0; i < EngineSettingCount; ++i)
        settings[i] = EngineSettings[i];
    for (int i = 0; i < 100; ++i)
        bindings[i] = ControlBindings[i];
    for (int i = 0; i < 100; ++i)
        FuzzCheck(ControlBindings[i] >= 0, "a binding read from the file is never negative");

    EnterGameFolder();
    SaveSetup();
    SysChangeDir("..");
    CreateTables();
    LoadSetup();
    for (int entry : KeptEntries) {
        bool written = !(entry == SettingFullScreen && settings[SettingFullScreen] > 1) &&
                       !(entry == SettingEngine && settings[SettingEngine] > 2) &&
                       !(entry == SettingAudioDriver && settings[SettingAudioDriver] >= static_cast<int>(AudioDriverList.size()));
        if (written)
            FuzzCheck(EngineSettings[entry] == settings[entry], "a saved setting reads back the same");
    }
    for (int i = 0; i < 100; ++i)
        if (bindings[i] > 0)
            FuzzCheck(ControlBindings[i] == bindings[i], "a saved binding reads back the same");
    return 0;
}
