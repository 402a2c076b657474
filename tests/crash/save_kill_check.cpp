// save_kill_check.cpp -- the real saving code of Setup.ini and scores.dat killed with SIGKILL at random
// moments, a thousand times each: after every kill the file reads back whole, holding everything that
// was saved before that save began. Slow, so it runs with the full suite rather than the quick one.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "input/controls.h"
#include "platform/system.h"
#include "scores/score_file.h"
#include "shell/setup_file.h"
#include "shell/startup.h"
#include "test_support.h"
#include "util/game_identity.h"
#include "util/settings.h"

namespace fs = std::filesystem;

namespace {

constexpr int Trials = 1000;
constexpr int HistoryRuns = 300;   // scores.dat of some 25 kB at the start

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int TemporaryFiles(const std::string& folder)
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp") != std::string::npos)
            ++count;
    return count;
}

Scores MakeRecord(int n)
{
    Scores record;
    record.Score = 1000 + n * 37 % 9000;
    record.Timestamp = 748000000000LL + n;
    record.Name = "Climber " + std::to_string(n % 97);
    for (int i = 1; i <= 30; ++i)
        record.Best[i] = (n + i) % 5;
    return record;
}

// Runs save in a child process, kills it after a random delay, and reaps it.
template <typename Save>
void SaveAndKill(Save save, long delayMicros)
{
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        save();
        _exit(0);
    }
    usleep(static_cast<useconds_t>(delayMicros));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

// How long a save takes in a child, unhindered: only to spread the kills over it.
template <typename Save>
long SaveMicros(Save save)
{
    const auto began = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        save();
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began).count());
}

class SaveKillCheck : public ::testing::Test {
protected:
    std::string files, game;
    void SetUp() override
    {
        UseHeadlessPlatform();
        // In memory when the system offers it: a kill tests the order of the writes and the rename,
        // which is the same on every file system, and a thousand disk flushes would take minutes.
        std::string root = MakeScratchDir("save_kill");
        std::string memory = "/dev/shm/vp-save-kill-XXXXXX";
        if (fs::is_directory("/dev/shm") && mkdtemp(memory.data()))
            root = memory;
        files = root + "/Files";
        game = files + "/252";
        fs::create_directories(game);
        SysChangeDir(game);
        shared = root.rfind("/dev/shm/", 0) == 0 ? root : "";
    }
    void TearDown() override
    {
        std::error_code ec;
        if (!shared.empty())
            fs::remove_all(shared, ec);
    }
    std::string shared;
};

}  // namespace

TEST_F(SaveKillCheck, ScoresDatSurvivesAThousandKills)
{
    ScoreList.clear();
    for (int n = 0; n < HistoryRuns; ++n)
        ScoreList.push_back(MakeRecord(n));
    ASSERT_TRUE(SaveScores());
    int next = HistoryRuns;
    const long span = SaveMicros([&] { AddScoreRecord(MakeRecord(next)); });
    ScoreList.clear();
    LoadScores();
    next = static_cast<int>(ScoreList.size());

    std::mt19937 random(252);
    std::uniform_int_distribution<long> delay(0, span * 6 / 5 + 1);
    int failures = 0, keptOld = 0, gotNew = 0;
    for (int trial = 0; trial < Trials; ++trial) {
        const size_t before = ScoreList.size();
        const Scores added = MakeRecord(next);
        SaveAndKill([&] { AddScoreRecord(added); }, delay(random));

        // Start-up again: the file must read back whole, every earlier run in it.
        ScoreList.clear();
        LoadScores();
        const size_t after = ScoreList.size();
        bool whole = (after == before || after == before + 1) && TemporaryFiles(".") == 0 && !fs::exists("scores.dat.bad");
        for (const Scores& record : ScoreList)
            whole = whole && record.Name.rfind("Climber ", 0) == 0 && record.Best[1] == (record.Timestamp - 748000000000LL + 1) % 5;
        if (!whole) {
            ++failures;
            ADD_FAILURE() << "trial " << trial << ": " << before << " runs before, " << after << " after";
        }
        after > before ? ++gotNew : ++keptOld;
        if (after > before)
            ++next;
    }
    std::cout << "scores.dat: " << Trials << " kills, " << failures << " failures (" << keptOld
              << " before the new file was in place, " << gotNew << " after)\n";
    EXPECT_EQ(failures, 0);
}

TEST_F(SaveKillCheck, SetupIniSurvivesAThousandKills)
{
    CreateTables();
    AudioDriverList = {"OpenAL", "SDL Audio", "Silent"};
    auto settingsFor = [](int k) {
        EngineSettings[SettingWidth] = 640 + k;
        EngineSettings[SettingHeight] = 480 + k;
        EngineSettings[SettingMasterVolume] = k % 101;
        for (int i = 0; i < 100; ++i)
            ControlBindings[i] = (i * 7 + k) % 250 + 1;
    };
    settingsFor(0);
    SaveSetup();
    std::string saved = FileBytes(files + "/Setup.ini");
    const long span = SaveMicros([&] { settingsFor(1); SaveSetup(); });
    saved = FileBytes(files + "/Setup.ini");

    std::mt19937 random(253);
    std::uniform_int_distribution<long> delay(0, span * 6 / 5 + 1);
    int failures = 0, keptOld = 0, gotNew = 0;
    int k = 1;
    for (int trial = 0; trial < Trials; ++trial) {
        SaveAndKill([&] { settingsFor(k + 1); SaveSetup(); }, delay(random));
        const std::string now = FileBytes(files + "/Setup.ini");

        // Start-up again: the settings read back are the old ones or the new ones, whole.
        SysChangeDir(files);
        CreateTables();
        LoadSetup();
        EnterGameFolder();
        const int width = EngineSettings[SettingWidth];
        bool whole = TemporaryFiles(files) == 0 && !fs::exists(files + "/Setup.ini.bad") &&
                     (width == 640 + k || width == 640 + k + 1) && EngineSettings[SettingHeight] == width - 160;
        const int got = width - 640;
        for (int i = 0; i < 100; ++i)
            whole = whole && ControlBindings[i] == (i * 7 + got) % 250 + 1;
        if (!whole || (now != saved && got != k + 1)) {
            ++failures;
            ADD_FAILURE() << "trial " << trial << ": width " << width << " after saving " << 640 + k + 1;
        }
        if (got == k + 1) {
            ++gotNew;
            ++k;
        } else {
            ++keptOld;
        }
        settingsFor(k);
        saved = now;
    }
    std::cout << "Setup.ini: " << Trials << " kills, " << failures << " failures (" << keptOld
              << " before the new file was in place, " << gotNew << " after)\n";
    EXPECT_EQ(failures, 0);
}
