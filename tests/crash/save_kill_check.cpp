// save_kill_check.cpp -- the real saving code of Setup.ini and scores.dat killed with SIGKILL at random
// moments, a thousand times each: after every kill the file reads back whole, holding everything that
// was saved before that save began; and the title's move of old runs to the archive killed the same way,
// after which the next start leaves every run and replay in one place. Slow, so it runs with the full
// suite rather than the quick one.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "input/controls.h"
#include "platform/system.h"
#include "scores/replay_file.h"
#include "scores/score_file.h"
#include "scores/score_table.h"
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

// The title moves the runs the chart no longer keeps: the archive grows, their replays change folders,
// scores.dat is written anew. Killed anywhere in that, the next start (which moves them again) must
// leave every run in exactly one of scores.dat and the archive, and every replay in exactly one folder.
TEST_F(SaveKillCheck, TheMoveToTheArchiveSurvivesKills)
{
    constexpr int MoveTrials = 300;
    constexpr int ChartRuns = 180;    // the newest are the best: the 130 oldest go
    constexpr int OlderRuns = 20;     // already in the archive
    const std::string root = fs::path(files).parent_path().string(), pristine = root + "/pristine";

    ResetScoreTable();
    ScoreList.clear();
    std::string archive;
    for (int n = 0; n < OlderRuns; ++n) {
        const Scores record = MakeRecord(n);
        archive += ScoreLine1(record) + "\r\n" + ScoreLine2(record) + "\r\n";
    }
    std::ofstream(game + "/" + ScoreArchiveName, std::ios::binary) << archive;
    ReplayRecord replay;
    for (int i = 0; i < 600; ++i)
        AppendControls(replay, static_cast<uint8_t>(i / 7 % 8));
    for (int n = OlderRuns; n < OlderRuns + ChartRuns; ++n) {
        Scores record = MakeRecord(n);
        record.Score = 1000 + n;
        ScoreList.push_back(record);
        std::string problem;
        ASSERT_TRUE(SaveReplayFor(record, replay, problem)) << problem;
    }
    ASSERT_TRUE(SaveScores());
    fs::copy(game, pristine, fs::copy_options::recursive);
    auto lay = [&] {
        SysChangeDir(root);
        fs::remove_all(game);
        fs::copy(pristine, game, fs::copy_options::recursive);
        SysChangeDir(game);
    };
    auto start = [] {
        ResetScoreTable();
        ScoreList.clear();
        LoadScores();
        PruneScoreList(0, 0, 0);
    };
    // Where each run is: its time stamp counted in both files, and its replays in both folders.
    auto stampsIn = [](const std::string& path, std::map<int64_t, int>& count) {
        std::vector<std::string> lines;
        SysReadLines(path, lines);
        for (size_t i = 0; i + 1 < lines.size(); i += 2) {
            Scores record;
            ReadScoreLine1(lines[i], record);
            ++count[record.Timestamp];
        }
    };
    auto replaysIn = [](const std::string& folder, std::map<int64_t, int>& count) {
        if (!fs::is_directory(folder))
            return;
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::string name = entry.path().filename().string();
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".rpl") != 0)
                continue;
            name.resize(name.size() - 4);
            ++count[std::stoll(name.substr(name.find('-') + 1))];
        }
    };

    lay();
    const long span = SaveMicros(start);
    std::mt19937 random(254);
    std::uniform_int_distribution<long> delay(0, span * 6 / 5 + 1);
    int failures = 0, untouched = 0, cutShort = 0, whole = 0;
    for (int trial = 0; trial < MoveTrials; ++trial) {
        lay();
        SaveAndKill(start, delay(random));
        const bool archiveGrew = fs::file_size(ScoreArchiveName) > archive.size();
        const bool scoresSaved = fs::file_size("scores.dat") < fs::file_size(pristine + "/scores.dat");
        scoresSaved ? ++whole : archiveGrew ? ++cutShort : ++untouched;

        start();
        std::map<int64_t, int> runs, replays;
        stampsIn("scores.dat", runs);
        stampsIn(ScoreArchiveName, runs);
        replaysIn(ReplayFolder, replays);
        replaysIn(ReplayArchiveFolder, replays);
        int runsTwice = 0, runsLost = 0, replaysTwice = 0, replaysLost = 0;
        for (int n = 0; n < OlderRuns + ChartRuns; ++n) {
            const int64_t stamp = MakeRecord(n).Timestamp;
            runsTwice += runs[stamp] > 1;
            runsLost += runs[stamp] == 0;
            if (n >= OlderRuns) {
                replaysTwice += replays[stamp] > 1;
                replaysLost += replays[stamp] == 0;
            }
        }
        std::string fault;
        if (runsTwice + runsLost + replaysTwice + replaysLost > 0)
            fault += " " + std::to_string(runsTwice) + " runs kept twice, " + std::to_string(runsLost) + " lost, " +
                     std::to_string(replaysTwice) + " replays kept twice, " + std::to_string(replaysLost) + " lost;";
        if (runs.size() != size_t(OlderRuns + ChartRuns) || ScoreList.size() != size_t(ChartKeptRuns))
            fault += " " + std::to_string(runs.size()) + " runs in the files, " + std::to_string(ScoreList.size()) +
                     " in the chart;";
        if (TemporaryFiles(".") + TemporaryFiles(ReplayFolder) + TemporaryFiles(ReplayArchiveFolder) != 0)
            fault += " temporary files are left;";
        if (!fault.empty()) {
            ++failures;
            ADD_FAILURE() << "trial " << trial << ":" << fault;
        }
    }
    std::cout << "the move to the archive: " << MoveTrials << " kills, " << failures << " failures (" << untouched
              << " before the archive grew, " << cutShort << " between, " << whole << " after scores.dat was written)\n";
    EXPECT_EQ(failures, 0);
}
