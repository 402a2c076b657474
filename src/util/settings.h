// settings.h -- the settings table every floor reads, its named entries and the rows Setup.ini keeps
#pragma once
#include <string>
#include <vector>

// ---- Settings ------------------------------------------------------------------
constexpr int EngineSettingCount = 100;

// The entries of EngineSettings in use; the others stay 0.
enum EngineSetting : int {
    SettingFullScreen = 1,       // 1 full screen, 0 a window
    SettingWidescreen = 2,       // 1 when the opened display is 16:9 or 16:10
    SettingEngine = 3,           // renderer slot: 0 OpenGL, 1 "DirectX 9", 2 "DirectX 7"
    SettingResolution = 4,       // entry of the display mode list matching the size, from 1; 0 for none
    SettingWidth = 5,            // display width in pixels
    SettingHeight = 6,           // display height in pixels
    SettingSlowSystem = 7,       // 1: draw and present only every second frame
    SettingAllFramesChosen = 8,  // 1: the player chose to draw all frames; a slow engine test only warns
    SettingMasterVolume = 11,    // percent, scales every sound and the music
    SettingSoundVolume = 12,     // percent, sound effects and the badge jingle
    SettingMusicVolume = 13,     // percent
    SettingAudioDriver = 14,     // position in AudioDriverList, from 0
    SettingGameSpeed = 15,       // the pace of a run, a position in GameSpeeds: 0 full speed
    SettingPaceMarker = 16,      // 0: the best run's marker and the ghost are shown in runs, 1: not
};

extern int EngineSettings[EngineSettingCount];

// The speeds a run may be played at, in percent of 60 passes per second: full speed as designed, and
// two gentler ones for new players. The simulation of a pass is the same at every speed.
constexpr int GameSpeedCount = 3;
constexpr int GameSpeeds[GameSpeedCount] = {100, 90, 75};
constexpr int FullGameSpeed = 100;
int GameSpeedPercent(int choice);   // the percent of a SettingGameSpeed value; 100 for one out of range
bool IsGameSpeed(int percent);      // one of GameSpeeds
extern std::vector<std::string> AudioDriverList;   // the platform's back-end names, fixed after start-up
extern int AudioDriverSettled;   // 1 when the driver entry is the player's choice (the file's, the panel's or a working first pick)

extern std::string AudioDeviceMissing;   // the back end chosen at start that found no device (the game is silent), or ""
void ResetAudioDrivers();   // the platform's list, settled, and no device missing

// ---- The plain keys of Setup.ini -------------------------------------------------
// One row per setting the file holds as "key = value"; the start values, the reading and the writing
// of those keys all walk this table. The slow-system line, the audio driver and the key bindings have
// rules of their own and are read and written by the setup file itself.
enum class SetupSection { Graphics, Audio };

// One named value of a choice setting: its text when written ("": no line is written), the upper-case
// texts that select it when read (none: reading leaves the entry as it is) and the log line of such a read.
struct SettingChoice {
    int value;
    const char* written;
    std::vector<std::string> readAs;
    const char* logText;
};

struct SettingRow {
    EngineSetting entry;
    SetupSection section;
    const char* key;         // as written; read in upper case
    const char* otherKey;    // a second key read for the same entry (upper case), or ""
    const char* separator;   // between key and value when written
    int start;               // the value before any file is read
    std::vector<SettingChoice> choices;   // empty: the value is a plain non-negative number
};

extern const std::vector<SettingRow> SettingRows;   // in the file's order

int ReadSettingNumber(const std::string& text);   // a number of the file, its sign dropped
void ResetEngineSettings();   // every entry 0, then each row's start value
const SettingRow* FindSettingRow(const std::string& upperKey);   // the row read under that key, or null
// Applies the value of a row's line to its entry; returns the line to log for it ("" for none).
std::string ReadSettingValue(const SettingRow& row, const std::string& value);
bool NamesSettingChoice(const SettingRow& row, const std::string& value);   // value is a choice's written text, any case
// The file line for the entry's current value; "" when the value has no text (no line is written).
std::string SettingLine(const SettingRow& row);
