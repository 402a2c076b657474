// setup_file_test.cpp -- reading Setup.ini line by line, and writing it back exactly
#include <algorithm>
#include <climits>
#include <filesystem>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "input/controls.h"
#include "platform/system.h"
#include "util/settings.h"
#include "util/debug_log.h"
#include "shell/setup_file.h"
#include "shell/startup.h"
#include "test_support.h"
#include "util/settings.h"

namespace fs = std::filesystem;

namespace {

// ResetSettings installs this list, so AudioDriver values index it: "Silent" reads back as 2, and
// a saved value of 1 writes "SDL Audio".
const std::vector<std::string> ThreeDrivers = {"OpenAL", "SDL Audio", "Silent"};

// A data folder Files/ with its game folder 252/ and an open Debug.txt; the data folder is current.
class SetupFileTest : public ::testing::Test {
protected:
    // Absolute path of the data folder; after SetUp it is the current directory, so LoadSetup
    // finds Setup.ini here, and SaveSetup run from Files/252 writes here as well.
    std::string files;

    // Each test gets a scratch folder named after itself, so no test can see another's Setup.ini
    // or Debug.txt. The log is opened before any LoadSetup, so its lines can be counted with
    // LogLines.
    void SetUp() override
    {
        UseHeadlessPlatform();
        std::string root = MakeScratchDir(std::string("setup_") +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        files = root + "/Files";
        fs::create_directories(files + "/252");
        SysChangeDir(files);
        OpenDebugLog();
        ResetSettings();
    }

    void TearDown() override { CloseDebugLog(); }

    // Defaults as start-up leaves them, but with no bindings, so every Key line shows.
    void ResetSettings()
    {
        // CreateTables sets start-up defaults, including default bindings, which the fill then
        // clears to zero.
        CreateTables();
        AudioDriverList = ThreeDrivers;
        std::fill(std::begin(ControlBindings), std::end(ControlBindings), 0);
    }
};

// One expected difference from the reset state: entry indexes ControlBindings when binding is set,
// otherwise EngineSettings.
struct Change {
    bool binding;   // ControlBindings rather than EngineSettings
    int entry, value;
};

// sawDriver is LoadSetup's expected return. It is 1 for every case with an AudioDriver line, even
// one that names no listed driver, as in "driver case differs".
struct ReadCase {
    std::string name, file;
    int sawDriver;
    std::vector<Change> changes;
    std::vector<std::string> log;   // lines after "\tReading Setup File"
};

// Bytes that no key can match, with an embedded NUL. The NUL is appended as std::string(1, '\0')
// because a literal would end there. The closing newline lets the following Master line parse on
// its own.
std::string Junk()
{
    std::string junk = "\x01\xff\x80=";
    junk += std::string(1, '\0');
    junk += "==\x7f\n";
    return junk;
}

// Each case starts from ResetSettings, predicts the outcome by applying its changes to copies of
// both tables, then compares the whole tables, so any entry the file should not touch is checked
// too.
TEST_F(SetupFileTest, ReadsEveryKeyRule)
{
    // The rows pin these reading rules. Keys match in any case and with blanks removed, so
    // gfxengine counts as GFX Engine. Signs are dropped and overflow stops at INT_MAX: Width=-1024
    // gives 1024, and a huge negative Height gives INT_MAX. The last line wins. Fullscreen is only
    // ever set to 1. Driver names match case-sensitively, and a value ends at its next '='. Any
    // ESS line sets the slow system, whatever its value.
    const ReadCase cases[] = {
        {"ess value ignored", "ESS=0\r\n", 0, {{false, SettingSlowSystem, 1}},
         {"\tAssuming Emergency Slow System values."}},
        {"frame skipping off by the player", "Frameskip = Off ; chosen in the settings\r\n", 0,
         {{false, SettingAllFramesChosen, 1}}, {}},
        {"frame skipping other values", "FRAMESKIP=on\nFrameskip\n", 0, {}, {}},
        {"fullscreen on", "FULLSCREEN = on\r\n", 0, {{false, SettingFullScreen, 1}}, {"\tSetting to Fullscreen"}},
        {"fullscreen any case", "fullscreen=True\nFullScreen = TRUE\n", 0, {{false, SettingFullScreen, 1}},
         {"\tSetting to Fullscreen", "\tSetting to Fullscreen"}},
        {"fullscreen yes", "Fullscreen = yes\n", 0, {}, {}},
        {"fullscreen never off", "Fullscreen = True\nFullscreen = False\n", 0, {{false, SettingFullScreen, 1}},
         {"\tSetting to Fullscreen"}},
        {"dx7", "GFX Engine = dx7\n", 0, {{false, SettingEngine, 2}}, {"\tDirectX 7 Mode"}},
        {"opengl after dx9", "GFX ENGINE=DX9\ngfxengine = OpenGL\n", 0, {{false, SettingEngine, 1}},
         {"\tDirectX 9 Mode"}},
        {"sizes", "Width=-1024\nHeight = abc\n", 0, {{false, SettingWidth, 1024}, {false, SettingHeight, 0}}, {}},
        {"volumes unclamped", "Master = 250\nSound=0\nMUSIC=+75\n", 0,
         {{false, SettingMasterVolume, 250}, {false, SettingSoundVolume, 0}, {false, SettingMusicVolume, 75}}, {}},
        {"key lines", "Key=0,38\nKEY = 100,5\nkey=5\n", 0, {{true, 0, 38}, {true, 5, 5}}, {}},
        {"key signs and blanks", "Key = 99 , 330\nKey=-3,-40\n", 0, {{true, 99, 330}, {true, 3, 40}}, {}},
        {"driver case differs", "AudioDriver = openal\n", 1, {}, {}},
        {"driver matches", "AudioDriver = Silent\n", 1, {{false, SettingAudioDriver, 2}}, {}},
        {"driver value stops at second =", "AUDIODRIVER=OpenAL=junk\n", 1, {{false, SettingAudioDriver, 0}}, {}},
        {"sections comments last wins", "[Graphics]\r\n; Width = 5\r\n\r\n  Width = 1024  \r\nWidth=640\r\n", 0,
         {{false, SettingWidth, 640}}, {}},
        {"hostile",
         "Width=99999999999999999999999\nHeight=-99999999999999999999\n" + Junk() + "Master=" +
             std::string(60000, '9') + "\nKey=99999999999999,7\nKey=,\n",
         0,
         {{false, SettingWidth, INT_MAX}, {false, SettingHeight, INT_MAX}, {false, SettingMasterVolume, INT_MAX},
          {true, 0, 0}},
         {}},
        {"game speed", "Game Speed = 75 %\r\n", 0, {{false, SettingGameSpeed, 2}}, {"\tGame speed 75 %"}},
        {"game speed other forms, last wins", "gamespeed=90%\nGAME SPEED = 100\nGame Speed=75\n", 0,
         {{false, SettingGameSpeed, 2}}, {"\tGame speed 90 %", "\tGame speed 75 %"}},
        {"game speed not offered", "Game Speed = 50 %\nGame Speed = fast\n", 0, {}, {}},
        {"pace marker off", "Pace Marker = Off\r\n", 0, {{false, SettingPaceMarker, 1}}, {"\tPace marker off"}},
        {"pace marker other forms, last wins", "pacemarker=FALSE\nPACE MARKER = on\n", 0, {}, {"\tPace marker off"}},
        {"pace marker not understood", "Pace Marker = dim\nPace Marker =\n", 0, {}, {}},
        {"empty file", "", 0, {}, {}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSettings();
        // Every case starts with SettingAudioDriver at 1 before LoadSetup runs.
        EngineSettings[SettingAudioDriver] = 1;   // a driver line that matches nothing must leave this alone
        std::vector<int> settings(std::begin(EngineSettings), std::end(EngineSettings));
        std::vector<int> bindings(std::begin(ControlBindings), std::end(ControlBindings));
        for (const Change& change : c.changes)
            (change.binding ? bindings : settings)[change.entry] = change.value;
        WriteFile(files + "/Setup.ini", c.file);
        // Lines already in Debug.txt from earlier cases are counted here, so only what this
        // LoadSetup adds is compared.
        size_t logBefore = LogLines(files).size();

        EXPECT_EQ(LoadSetup(), c.sawDriver);

        EXPECT_EQ(std::vector<int>(std::begin(EngineSettings), std::end(EngineSettings)), settings);
        EXPECT_EQ(std::vector<int>(std::begin(ControlBindings), std::end(ControlBindings)), bindings);
        std::vector<std::string> log = LogLines(files);
        std::vector<std::string> expectedLog = {"\tReading Setup File"};
        expectedLog.insert(expectedLog.end(), c.log.begin(), c.log.end());
        // Guards the iterator offset below; if the log ever shrank, log.begin() + logBefore would
        // pass the end.
        ASSERT_GE(log.size(), logBefore);
        EXPECT_EQ(std::vector<std::string>(log.begin() + logBefore, log.end()), expectedLog);
    }
}

// With no Setup.ini, LoadSetup returns 0, leaves every setting alone and writes no log line, not
// even "Reading Setup File".
TEST_F(SetupFileTest, MissingFileKeepsDefaultsSilently)
{
    size_t logBefore = LogLines(files).size();
    std::vector<int> settings(std::begin(EngineSettings), std::end(EngineSettings));
    EXPECT_EQ(LoadSetup(), 0);
    EXPECT_EQ(std::vector<int>(std::begin(EngineSettings), std::end(EngineSettings)), settings);
    EXPECT_EQ(LogLines(files).size(), logBefore);
}

// Run from the game folder 252, SaveSetup writes Setup.ini one folder up, in Files/. It uses CR LF
// line ends, and it lists the driver list's one name both as the setting and as a comment line.
TEST_F(SetupFileTest, SavesDefaultsExactly)
{
    CreateTables();   // default bindings this time
    AudioDriverList = {"Silent"};
    SysChangeDir("252");
    std::string gameFolder = SysCurrentDir();

    SaveSetup();

    EXPECT_EQ(ReadFile(files + "/Setup.ini"),
              "[Graphics]\r\nFullscreen = False\r\nGFX Engine = OpenGL\r\nWidth=800\r\nHeight=600\r\n\r\n"
              "[Audio]\r\nMaster = 50\r\nSound = 50\r\nMusic = 50\r\nAudioDriver = Silent\r\n"
              "; AudioDriver = Silent\r\n\r\n"
              "[Controls]\r\nKey=0,38\r\nKey=3,37\r\nKey=5,39\r\nKey=8,40\r\nKey=10,90\r\nKey=11,88\r\n"
              "Key=12,67\r\nKey=13,86\r\n");
    // SaveSetup must return to the folder it was called from and must leave no copy in the game
    // folder.
    EXPECT_EQ(fs::path(SysCurrentDir()), fs::path(gameFolder));
    EXPECT_FALSE(fs::exists(files + "/252/Setup.ini"));
}

// A gentler game speed has a line of its own; full speed has none.
TEST_F(SetupFileTest, GameSpeedLineOnlyBelowFullSpeed)
{
    // Choice 0 is full speed. Every other choice writes one line holding its GameSpeeds
    // percentage.
    SysChangeDir("252");
    for (int choice = 0; choice < GameSpeedCount; ++choice) {
        SCOPED_TRACE(choice);
        EngineSettings[SettingGameSpeed] = choice;
        SaveSetup();
        std::vector<std::string> lines;
        ASSERT_TRUE(SysReadLines(files + "/Setup.ini", lines));
        std::vector<std::string> speedLines;
        for (const std::string& line : lines)
            if (line.find("Speed") != std::string::npos) speedLines.push_back(line);
        if (choice == 0)
            EXPECT_TRUE(speedLines.empty());
        else
            EXPECT_EQ(speedLines, std::vector<std::string>{"Game Speed = " + std::to_string(GameSpeeds[choice]) + " %"});
    }
}

// The pace marker switched off has a line of its own; shown, as it starts, it has none.
TEST_F(SetupFileTest, PaceMarkerLineOnlyWhenOff)
{
    for (int off : {0, 1}) {
        SCOPED_TRACE(off);
        // The loop changes into 252 at the start of each pass, because the read-back below moves
        // back to Files/ where LoadSetup looks.
        SysChangeDir(files + "/252");
        EngineSettings[SettingPaceMarker] = off;
        SaveSetup();
        std::vector<std::string> lines;
        ASSERT_TRUE(SysReadLines(files + "/Setup.ini", lines));
        std::vector<std::string> paceLines;
        for (const std::string& line : lines)
            if (line.find("Pace") != std::string::npos) paceLines.push_back(line);
        EXPECT_EQ(paceLines, off ? std::vector<std::string>{"Pace Marker = Off"} : std::vector<std::string>{});
        SysChangeDir(files);
        // Resetting before the load means a read-back of 1 can only come from the line just
        // written; for 0 it shows that no line turned the marker back on.
        ResetSettings();
        LoadSetup();
        EXPECT_EQ(EngineSettings[SettingPaceMarker], off) << "read back";
    }
}

// With the slow system set, the ESS line is written with its fixed comment text. Driver value 1 is
// written as its name from ThreeDrivers, and each name in the list also appears as a commented
// alternative.
TEST_F(SetupFileTest, SlowSystemAndEveryDriverAreListed)
{
    EngineSettings[SettingSlowSystem] = 1;
    EngineSettings[SettingAudioDriver] = 1;
    SysChangeDir("252");
    SaveSetup();
    std::vector<std::string> lines;
    ASSERT_TRUE(SysReadLines(files + "/Setup.ini", lines));
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("ESS=1 ; This is a slow system, and things must run a wee bit slower for it.  Awww.."));
    EXPECT_TRUE(has("AudioDriver = SDL Audio"));
    for (const std::string& name : ThreeDrivers)
        EXPECT_TRUE(has("; AudioDriver = " + name)) << name;
}

// Every value each row of the table can write comes back as itself, and nothing else changes. A
// choice whose text is not read (OpenGL, False) must be the row's start value for this to hold.
TEST_F(SetupFileTest, EveryRowReadsBackWhatItWrote)
{
    // Rows with choices try each choice's value. Free-number rows try 0, 1, a value one past the
    // row's start, 250, 1366 and INT_MAX, so a value equal to the default cannot hide a lost line.
    for (const SettingRow& row : SettingRows) {
        std::vector<int> values;
        for (const SettingChoice& choice : row.choices)
            values.push_back(choice.value);
        if (row.choices.empty())
            values = {0, 1, row.start + 1, 250, 1366, INT_MAX};
        for (int value : values) {
            SCOPED_TRACE(std::string(row.key) + " " + std::to_string(value));
            ResetSettings();
            EngineSettings[row.entry] = value;
            std::vector<int> saved(std::begin(EngineSettings), std::end(EngineSettings));

            // SaveSetup must run from the game folder and LoadSetup from the data folder, so the
            // test moves between them around the reset.
            SysChangeDir("252");
            SaveSetup();
            ResetSettings();
            SysChangeDir("..");
            LoadSetup();

            EXPECT_EQ(std::vector<int>(std::begin(EngineSettings), std::end(EngineSettings)), saved);
        }
    }
}

// Three configurations cover high and low values of each field, including volume 250 and driver 2,
// together with a full set of bindings.
TEST_F(SetupFileTest, WrittenFileReadsBackTheSame)
{
    struct Settings {
        int fullscreen, engine, width, height, slow, allFrames, master, sound, music, driver;
    };
    const Settings configurations[] = {
        {1, 2, 1366, 768, 1, 0, 0, 100, 250, 2},
        {0, 1, 640, 480, 0, 1, 7, 3, 99, 1},
        {0, 0, 800, 600, 0, 0, 50, 50, 50, 0},
    };
    for (const Settings& s : configurations) {
        SCOPED_TRACE(s.width);
        ResetSettings();
        int values[] = {s.fullscreen, s.engine, s.width, s.height, s.slow, s.allFrames, s.master, s.sound, s.music, s.driver};
        const int entries[] = {SettingFullScreen,   SettingEngine,          SettingWidth,        SettingHeight,
                               SettingSlowSystem,   SettingAllFramesChosen, SettingMasterVolume, SettingSoundVolume,
                               SettingMusicVolume,  SettingAudioDriver};
        for (int i = 0; i < 10; ++i)
            EngineSettings[entries[i]] = values[i];
        // Every seventh entry is unbound; the others land in 9..498. For example, i = 1 gives 9 +
        // 37 = 46, and i = 13 gives 9 + 481 = 490.
        for (int i = 0; i < 100; ++i)
            ControlBindings[i] = i % 7 == 0 ? 0 : 9 + (i * 37) % 490;   // every kind of code, some unbound
        std::vector<int> bindings(std::begin(ControlBindings), std::end(ControlBindings));

        SysChangeDir("252");
        SaveSetup();
        ResetSettings();
        SysChangeDir("..");
        // The return is 1 because the written file always carries an AudioDriver line.
        EXPECT_EQ(LoadSetup(), 1);

        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(EngineSettings[entries[i]], values[i]) << "entry " << entries[i];
        EXPECT_EQ(SetupEngineGiven, 1);   // the game's own file always names the engine
        EXPECT_EQ(std::vector<int>(std::begin(ControlBindings), std::end(ControlBindings)), bindings);
    }
}

}  // namespace
