// settings.cpp -- the settings table, its start values and the rows of Setup.ini's plain keys
#include "util/settings.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "platform/audio.h"
#include "util/string_helpers.h"

int EngineSettings[EngineSettingCount];
std::vector<std::string> AudioDriverList;
int AudioDriverSettled = 1;
std::string AudioDeviceMissing;

void ResetAudioDrivers()
{
    AudioDriverList = SndDriverNames();
    AudioDriverSettled = 1;
    AudioDeviceMissing.clear();
}

const std::vector<SettingRow> SettingRows = {
    {SettingFullScreen, SetupSection::Graphics, "Fullscreen", "", " = ", 0,
     {{0, "False", {}, ""}, {1, "True", {"TRUE", "ON"}, "\tSetting to Fullscreen"}}},
    // OpenGL is the start value, so its line reads back as "leave it".
    {SettingEngine, SetupSection::Graphics, "GFX Engine", "GFXENGINE", " = ", 0,
     {{0, "OpenGL", {}, ""}, {1, "DX9", {"DX9"}, "\tDirectX 9 Mode"}, {2, "DX7", {"DX7"}, "\tDirectX 7 Mode"}}},
    {SettingWidth, SetupSection::Graphics, "Width", "", "=", 800, {}},
    {SettingHeight, SetupSection::Graphics, "Height", "", "=", 600, {}},
    // Full speed writes no line: the file names the speed only when the player chose a gentler one.
    {SettingGameSpeed, SetupSection::Graphics, "Game Speed", "GAMESPEED", " = ", 0,
     {{0, "", {"100", "100%", "100 %"}, ""},
      {1, "90 %", {"90", "90%", "90 %"}, "\tGame speed 90 %"},
      {2, "75 %", {"75", "75%", "75 %"}, "\tGame speed 75 %"}}},
    // Shown is the start value and writes no line; only a player who switched it off has one.
    {SettingPaceMarker, SetupSection::Graphics, "Pace Marker", "PACEMARKER", " = ", 0,
     {{0, "", {"ON", "TRUE", "1"}, ""}, {1, "Off", {"OFF", "FALSE", "0"}, "\tPace marker off"}}},
    {SettingMasterVolume, SetupSection::Audio, "Master", "", " = ", 50, {}},
    {SettingSoundVolume, SetupSection::Audio, "Sound", "", " = ", 50, {}},
    {SettingMusicVolume, SetupSection::Audio, "Music", "", " = ", 50, {}},
};

int GameSpeedPercent(int choice)
{
    return choice >= 0 && choice < GameSpeedCount ? GameSpeeds[choice] : FullGameSpeed;
}

bool IsGameSpeed(int percent)
{
    return std::find(std::begin(GameSpeeds), std::end(GameSpeeds), percent) != std::end(GameSpeeds);
}

// Numbers in the file are taken as their size only; nothing limits their range here.
int ReadSettingNumber(const std::string& text)
{
    return std::abs(TextToInt(text));   // TextToInt never returns INT_MIN, so this cannot overflow
}

void ResetEngineSettings()
{
    std::fill(std::begin(EngineSettings), std::end(EngineSettings), 0);
    for (const SettingRow& row : SettingRows)
        EngineSettings[row.entry] = row.start;
}

const SettingRow* FindSettingRow(const std::string& upperKey)
{
    for (const SettingRow& row : SettingRows)
        if (UpperText(row.key) == upperKey || (*row.otherKey != '\0' && upperKey == row.otherKey))
            return &row;
    return nullptr;
}

std::string ReadSettingValue(const SettingRow& row, const std::string& value)
{
    if (row.choices.empty()) {
        EngineSettings[row.entry] = ReadSettingNumber(value);
        return "";
    }
    // A choice value is compared in upper case; a text no choice reads leaves the entry as it was.
    const std::string upper = UpperText(value);
    for (const SettingChoice& choice : row.choices) {
        if (std::find(choice.readAs.begin(), choice.readAs.end(), upper) != choice.readAs.end()) {
            EngineSettings[row.entry] = choice.value;
            return choice.logText;
        }
    }
    return "";
}

bool NamesSettingChoice(const SettingRow& row, const std::string& value)
{
    const std::string upper = UpperText(value);
    for (const SettingChoice& choice : row.choices)
        if (UpperText(choice.written) == upper)
            return true;
    return false;
}

std::string SettingLine(const SettingRow& row)
{
    const int value = EngineSettings[row.entry];
    if (row.choices.empty())
        return row.key + std::string(row.separator) + std::to_string(value);
    for (const SettingChoice& choice : row.choices)
        if (choice.value == value && *choice.written != '\0')
            return row.key + std::string(row.separator) + choice.written;
    // A value without a name is not written, so the next start keeps the start value; a choice written
    // as nothing is the start value itself.
    return "";
}
