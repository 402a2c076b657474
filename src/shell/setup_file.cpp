// setup_file.cpp -- Setup.ini: reading the settings and bindings at start-up and writing them back
#include "shell/setup_file.h"

#include <string>
#include <vector>

#include "frame/frame_routine.h"
#include "input/controls.h"
#include "platform/system.h"
#include "util/debug_log.h"
#include "util/game_identity.h"
#include "util/player_file.h"
#include "util/settings.h"
#include "util/string_helpers.h"

int SetupEngineGiven = 0;

namespace {

constexpr size_t SetupFileCap = 64 * 1024;   // a real one is under 2 kB

PlayerFile SetupFile("Setup.ini", SetupFileCap);

// What went wrong with the file goes to the log and, briefly, to the screen.
void ReportSetupProblems(const std::vector<std::string>& problems)
{
    for (const std::string& text : problems) {
        LogLine("\t" + text);
        PostNotice(text, 1);
    }
}

// Applies one line of the file; returns 1 when it was an AudioDriver line.
int ApplySetupLine(const std::string& line)
{
    std::string key = UpperText(TrimText(GetField(line, "=", 1)));
    std::string value = TrimText(GetField(line, "=", 2));

    if (const SettingRow* row = FindSettingRow(key)) {
        if (row->entry == SettingEngine && NamesSettingChoice(*row, value))
            SetupEngineGiven = 1;   // the player's file names the engine, OpenGL included
        std::string logText = ReadSettingValue(*row, value);
        if (!logText.empty())
            LogLine(logText);
        return 0;
    }
    if (key == "AUDIODRIVER") {
        for (size_t i = 0; i < AudioDriverList.size(); ++i)
            if (AudioDriverList[i] == value)
                EngineSettings[SettingAudioDriver] = static_cast<int>(i);
        return 1;
    }
    if (key == "ESS") {
        // Only the presence of the line counts: the value is a comment for the player.
        EngineSettings[SettingSlowSystem] = 1;
        LogLine("\tAssuming Emergency Slow System values.");
    } else if (key == "FRAMESKIP") {
        if (UpperText(TrimText(GetField(value, ";", 1))) == "OFF")   // the rest of the line is a comment
            EngineSettings[SettingAllFramesChosen] = 1;
    } else if (key == "KEY") {
        int entry = ReadSettingNumber(TrimText(GetField(value, ",", 1)));
        int code = ReadSettingNumber(TrimText(GetField(value, ",", 2)));
        if (entry >= 0 && entry <= 99)
            ControlBindings[entry] = code;
    }
    return 0;
}

}  // namespace

void UseSetupPath(const std::string& path, const std::string& gameFolderCopy)
{
    SetupFile = PlayerFile(path, SetupFileCap);
    // Settings kept outside the trees start, like the rest, from the game folder's own copy.
    if (!path.empty() && path[0] == '/')
        SetupFile.gameFolderCopy = gameFolderCopy;
}

int LoadSetup()
{
    int sawDriver = 0;
    SetupEngineGiven = 0;
    std::string text;
    std::vector<std::string> problems;
    bool found = LoadPlayerFile(SetupFile, text, problems);
    if (found)
        LogLine("\tReading Setup File");
    ReportSetupProblems(problems);
    if (!found)
        return sawDriver;
    // An empty file still counts as one empty line, which matches no key.
    if (text.empty())
        ApplySetupLine("");
    SysForEachLine(text, [&](const std::string& line) {
        if (ApplySetupLine(line))
            sawDriver = 1;
        return true;
    });
    return sawDriver;
}

namespace {

// The plain keys of one section, in the rows' order.
void AppendSettingLines(SetupSection section, std::vector<std::string>& lines)
{
    for (const SettingRow& row : SettingRows) {
        if (row.section != section)
            continue;
        std::string line = SettingLine(row);
        if (!line.empty())
            lines.push_back(line);
    }
}

}  // namespace

void SaveSetup()
{
    std::vector<std::string> lines;
    lines.push_back("[Graphics]");
    AppendSettingLines(SetupSection::Graphics, lines);
    if (EngineSettings[SettingSlowSystem] == 1)
        lines.push_back("ESS=1 ; This is a slow system, and things must run a wee bit slower for it.  Awww..");
    else if (EngineSettings[SettingAllFramesChosen] == 1)
        lines.push_back("Frameskip = Off ; chosen in the settings: every frame is drawn, even on a slow machine");
    lines.push_back("");
    lines.push_back("[Audio]");
    AppendSettingLines(SetupSection::Audio, lines);
    int driver = EngineSettings[SettingAudioDriver];
    std::string driverName;
    if (driver >= 0 && driver < static_cast<int>(AudioDriverList.size()))
        driverName = AudioDriverList[driver];
    if (AudioDriverSettled == 1)   // a first start without sound names none, so the next start picks again
        lines.push_back("AudioDriver = " + driverName);
    for (const std::string& name : AudioDriverList)   // tells the player which names the file accepts
        lines.push_back("; AudioDriver = " + name);
    lines.push_back("");
    lines.push_back("[Controls]");
    for (int i = 0; i < 100; ++i)
        if (ControlBindings[i] > 0)
            lines.push_back("Key=" + std::to_string(i) + "," + std::to_string(ControlBindings[i]));

    // Setup.ini lives in the data folder, one above the game folder. The write goes through a
    // temporary file, so a failed write leaves the previous settings in place.
    FolderTrip dataFolder;
    std::string problem;
    if (!SavePlayerFile(SetupFile, lines, problem))
        ReportSetupProblems({problem});
}
