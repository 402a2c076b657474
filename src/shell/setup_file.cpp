// setup_file.cpp -- Setup.ini: reading the settings and bindings at start-up and writing them back
#include "shell/setup_file.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "frame/frame_routine.h"
#include "input/controls.h"
#include "platform/system.h"
#include "shell/debug_log.h"
#include "shell/startup.h"
#include "util/player_file.h"
#include "util/string_helpers.h"

int EngineSettings[EngineSettingCount];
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

// Numbers in the file are taken as their size only; the sign is dropped.
int ReadSetupNumber(const std::string& text)
{
    return std::abs(TextToInt(text));   // TextToInt never returns INT_MIN, so this cannot overflow
}

// Applies one line of the file; returns 1 when it was an AudioDriver line.
int ApplySetupLine(const std::string& line)
{
    std::string key = UpperText(TrimText(GetField(line, "=", 1)));
    std::string value = TrimText(GetField(line, "=", 2));

    if (key == "AUDIODRIVER") {
        for (size_t i = 0; i < AudioDriverList.size(); ++i)
            if (AudioDriverList[i] == value)
                EngineSettings[14] = static_cast<int>(i);
        return 1;
    }
    if (key == "FULLSCREEN") {
        std::string upper = UpperText(value);
        if (upper == "TRUE" || upper == "ON") {
            EngineSettings[1] = 1;
            LogLine("\tSetting to Fullscreen");
        }
    } else if (key == "GFX ENGINE" || key == "GFXENGINE") {
        std::string upper = UpperText(value);
        if (upper == "OPENGL" || upper == "DX9" || upper == "DX7")
            SetupEngineGiven = 1;
        if (upper == "DX9") {
            EngineSettings[3] = 1;
            LogLine("\tDirectX 9 Mode");
        } else if (upper == "DX7") {
            EngineSettings[3] = 2;
            LogLine("\tDirectX 7 Mode");
        }
    } else if (key == "WIDTH") {
        EngineSettings[5] = ReadSetupNumber(value);
    } else if (key == "HEIGHT") {
        EngineSettings[6] = ReadSetupNumber(value);
    } else if (key == "ESS") {
        // Only the presence of the line counts: the value is a comment for the player.
        EngineSettings[7] = 1;
        LogLine("\tAssuming Emergency Slow System values.");
    } else if (key == "FRAMESKIP") {
        if (UpperText(TrimText(GetField(value, ";", 1))) == "OFF")   // the rest of the line is a comment
            EngineSettings[SettingAllFramesChosen] = 1;
    } else if (key == "KEY") {
        int entry = ReadSetupNumber(TrimText(GetField(value, ",", 1)));
        int code = ReadSetupNumber(TrimText(GetField(value, ",", 2)));
        if (entry >= 0 && entry <= 99)
            ControlBindings[entry] = code;
    } else if (key == "MASTER") {
        EngineSettings[11] = ReadSetupNumber(value);
    } else if (key == "SOUND") {
        EngineSettings[12] = ReadSetupNumber(value);
    } else if (key == "MUSIC") {
        EngineSettings[13] = ReadSetupNumber(value);
    }
    return 0;
}

}  // namespace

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

void SaveSetup()
{
    std::vector<std::string> lines;
    lines.push_back("[Graphics]");
    if (EngineSettings[1] == 0)
        lines.push_back("Fullscreen = False");
    else if (EngineSettings[1] == 1)
        lines.push_back("Fullscreen = True");
    if (EngineSettings[3] == 0)
        lines.push_back("GFX Engine = OpenGL");
    else if (EngineSettings[3] == 1)
        lines.push_back("GFX Engine = DX9");
    else if (EngineSettings[3] == 2)
        lines.push_back("GFX Engine = DX7");
    lines.push_back("Width=" + std::to_string(EngineSettings[5]));
    lines.push_back("Height=" + std::to_string(EngineSettings[6]));
    if (EngineSettings[7] == 1)
        lines.push_back("ESS=1 ; This is a slow system, and things must run a wee bit slower for it.  Awww..");
    else if (EngineSettings[SettingAllFramesChosen] == 1)
        lines.push_back("Frameskip = Off ; chosen in the settings: every frame is drawn, even on a slow machine");
    lines.push_back("");
    lines.push_back("[Audio]");
    lines.push_back("Master = " + std::to_string(EngineSettings[11]));
    lines.push_back("Sound = " + std::to_string(EngineSettings[12]));
    lines.push_back("Music = " + std::to_string(EngineSettings[13]));
    int driver = EngineSettings[14];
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
    SysChangeDir("..");
    std::string problem;
    if (!SavePlayerFile(SetupFile, lines, problem))
        ReportSetupProblems({problem});
    EnterGameFolder();
}
