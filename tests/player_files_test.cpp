// player_files_test.cpp -- Setup.ini and scores.dat that are missing, unreadable, damaged, huge, folders
// or links: after a run's save and after the farewell's save, what the player had is still there and
// the log and a notice say why
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "frame/frame_routine.h"
#include "platform/system.h"
#include "platform/headless_script.h"
#include "scores/score_file.h"
#include "util/settings.h"
#include "util/debug_log.h"
#include "shell/setup_file.h"
#include "shell/startup.h"
#include "test_support.h"
#include "util/game_identity.h"
#include "util/settings.h"

namespace fs = std::filesystem;

namespace {

enum class Damage { Absent, Unreadable, ReadError, Oversized, Folder, Link };
enum class Moment { EndOfRun, Quit };

const char* DamageName(Damage d)
{
    switch (d) {
    case Damage::Absent: return "Absent";
    case Damage::Unreadable: return "Unreadable";
    case Damage::ReadError: return "ReadError";
    case Damage::Oversized: return "Oversized";
    case Damage::Folder: return "Folder";
    case Damage::Link: return "Link";
    }
    return "?";
}

Scores MakeRun(int64_t score, int64_t stamp, const std::string& name)
{
    Scores record;
    record.Score = score;
    record.Timestamp = stamp;
    record.Name = name;
    return record;
}

const std::string PlayerSetup = "[Graphics]\r\nWidth=1024\r\nHeight=768\r\n\r\n[Audio]\r\nMaster = 77\r\n";

std::string PlayerScores()
{
    Scores kept = MakeRun(4242, 700, "Keeper");
    return ScoreLine1(kept) + "\r\n" + ScoreLine2(kept) + "\r\n";
}

// Lines that match no key and no record, to make a file larger than its cap.
std::string Padding(size_t bytes)
{
    std::string line = "; " + std::string(1000, 'x') + "\r\n";
    std::string out;
    while (out.size() < bytes)
        out += line;
    return out;
}

class PlayerFilesTest : public ::testing::TestWithParam<std::tuple<Damage, bool, Moment>> {
protected:
    std::string root, files, game;

    void SetUp() override
    {
        UseHeadlessPlatform();
        root = MakeScratchDir("player_files");
        files = root + "/Files";
        game = files + "/252";
        fs::create_directories(game);
        SysChangeDir(files);
        OpenDebugLog();
        CreateTables();
        AudioDriverList = {"Silent"};
        PlayerName = "Player";
        NoticeList.clear();
    }

    void TearDown() override
    {
        TestSetFileFault(nullptr);
        CloseDebugLog();
    }

    std::string LogText() { return ReadFile(files + "/Debug.txt"); }

    bool NoticeHas(const std::string& text)
    {
        return std::any_of(NoticeList.begin(), NoticeList.end(),
                           [&](const ment& m) { return m.txt.find(text) != std::string::npos; });
    }
};

}  // namespace

TEST_P(PlayerFilesTest, WhatThePlayerHadSurvivesTheSave)
{
    const auto [damage, scoresFile, moment] = GetParam();
    const std::string name = scoresFile ? "scores.dat" : "Setup.ini";
    const std::string path = (scoresFile ? game : files) + "/" + name;
    const size_t cap = scoresFile ? 4 * 1024 * 1024 : 64 * 1024;
    std::string original = scoresFile ? PlayerScores() : PlayerSetup;
    std::string reason;   // what the log and the notice must name
    const std::string linkTarget = root + "/elsewhere/" + name + ".real";

    switch (damage) {
    case Damage::Absent:
        original.clear();
        break;
    case Damage::Unreadable:
    case Damage::ReadError: {
        WriteFile(path, original);
        const int step = damage == Damage::Unreadable ? 0 : 1;
        const int error = damage == Damage::Unreadable ? EACCES : EIO;
        reason = std::strerror(error);
        TestSetFileFault([name, step, error](const std::string& p, int s) {
            return p == name && s == step ? error : 0;
        });
        break;
    }
    case Damage::Oversized:
        original += Padding(cap + 1000);
        WriteFile(path, original);
        reason = scoresFile ? "over 4 MB" : "over 64 kB";
        break;
    case Damage::Folder:
        fs::create_directory(path);
        WriteFile(path + "/inside.txt", "keep me");
        reason = "is a folder";
        break;
    case Damage::Link:
        fs::create_directories(root + "/elsewhere");
        WriteFile(linkTarget, original);
        fs::create_symlink(linkTarget, path);
        break;
    }

    // Start-up reads both files; then a run ends, or the player leaves through the farewell screen.
    SysChangeDir(files);
    LoadSetup();
    EnterGameFolder();
    LoadScores();
    TestSetFileFault(nullptr);
    if (moment == Moment::EndOfRun) {
        AddScoreRecord(MakeRun(99, 900, "Newcomer"));
    } else {
        SaveSetup();
        SaveScores();
    }

    SCOPED_TRACE(std::string(DamageName(damage)) + " " + name);
    const std::string shown = scoresFile ? "|Keeper|" : "Width=1024";
    const bool saved = scoresFile || moment == Moment::Quit;
    switch (damage) {
    case Damage::Absent:
        EXPECT_EQ(fs::exists(path), saved);
        break;
    case Damage::Unreadable:
    case Damage::ReadError:
        EXPECT_EQ(ReadFile(path + ".bad"), original);
        EXPECT_EQ(fs::exists(path), saved);
        break;
    case Damage::Oversized:
        // Kept whole aside; what lay within the cap was read and is saved anew.
        EXPECT_EQ(ReadFile(path + ".bad"), original);
        if (saved) {
            EXPECT_NE(ReadFile(path).find(shown), std::string::npos);
            EXPECT_LT(fs::file_size(path), 4096u);
        }
        break;
    case Damage::Folder:
        EXPECT_TRUE(fs::is_directory(path));
        EXPECT_EQ(ReadFile(path + "/inside.txt"), "keep me");
        if (saved) {
            EXPECT_NE(LogText().find("Not saving " + name), std::string::npos);
        }
        break;
    case Damage::Link:
        EXPECT_TRUE(fs::is_symlink(path));
        EXPECT_EQ(fs::read_symlink(path), linkTarget);
        if (saved) {
            EXPECT_NE(ReadFile(linkTarget).find(shown), std::string::npos);
        } else {
            EXPECT_EQ(ReadFile(linkTarget), original);
        }
        break;
    }
    if (scoresFile && damage != Damage::Folder) {
        const std::string now = ReadFile(damage == Damage::Link ? linkTarget : path);
        EXPECT_EQ(now.find("|Newcomer|") != std::string::npos, moment == Moment::EndOfRun);
    }
    if (!reason.empty()) {
        EXPECT_NE(LogText().find(name), std::string::npos);
        EXPECT_NE(LogText().find(reason), std::string::npos) << LogText();
        EXPECT_TRUE(NoticeHas(reason));
    } else {
        EXPECT_TRUE(NoticeList.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlayerFilesTest,
    ::testing::Combine(::testing::Values(Damage::Absent, Damage::Unreadable, Damage::ReadError, Damage::Oversized,
                                         Damage::Folder, Damage::Link),
                       ::testing::Bool(), ::testing::Values(Moment::EndOfRun, Moment::Quit)),
    [](const ::testing::TestParamInfo<std::tuple<Damage, bool, Moment>>& info) {
        return std::string(DamageName(std::get<0>(info.param))) + (std::get<1>(info.param) ? "_Scores" : "_Setup") +
               (std::get<2>(info.param) == Moment::EndOfRun ? "_EndOfRun" : "_Quit");
    });

// When no name is free for the copy, the unreadable file stays as it is and nothing is written over it.
TEST_F(PlayerFilesTest, AFileThatCannotBeMovedAsideIsLeftAloneAndNotSaved)
{
    SysChangeDir(game);
    const std::string original = PlayerScores();
    WriteFile("scores.dat", original);
    WriteFile("scores.dat.bad", "older copy");
    for (int n = 2; n <= 9; ++n)
        WriteFile("scores.dat.bad" + std::to_string(n), "older copy");
    TestSetFileFault([](const std::string& p, int s) { return p == "scores.dat" && s == 0 ? EACCES : 0; });
    LoadScores();
    TestSetFileFault(nullptr);
    AddScoreRecord(MakeRun(99, 900, "Newcomer"));
    SaveScores();

    EXPECT_EQ(ReadFile("scores.dat"), original);
    EXPECT_EQ(ReadFile("scores.dat.bad"), "older copy");
    EXPECT_EQ(ReadFile("scores.dat.bad9"), "older copy");
    EXPECT_NE(LogText().find("could not be moved aside"), std::string::npos);
    EXPECT_NE(LogText().find("Not saving scores.dat"), std::string::npos);
    EXPECT_TRUE(NoticeHas("not saved this session"));
}

// A second damaged file finds the first copy's name taken and takes the next one.
TEST_F(PlayerFilesTest, AnEarlierCopyIsNeverReplaced)
{
    SysChangeDir(files);
    WriteFile("Setup.ini.bad", "an earlier copy");
    WriteFile("Setup.ini", "Width=1024\r\n" + Padding(70 * 1024));
    LoadSetup();
    EXPECT_EQ(ReadFile("Setup.ini.bad"), "an earlier copy");
    EXPECT_EQ(ReadFile("Setup.ini.bad2").substr(0, 12), "Width=1024\r\n");
    EXPECT_EQ(EngineSettings[SettingWidth], 1024);
}

// A save that fails says why, in the log and to the player, and keeps the runs in memory.
TEST_F(PlayerFilesTest, AFailedSaveIsLoggedWithItsReason)
{
    fs::create_directories(root + "/gone");
    SysChangeDir(root + "/gone");
    fs::remove(root + "/gone");
    LoadScores();
    EXPECT_FALSE(SaveScores());
    const std::string reason = std::strerror(ENOENT);
    EXPECT_NE(LogText().find("Could not save scores.dat (" + reason + ")"), std::string::npos) << LogText();
    EXPECT_TRUE(NoticeHas("Could not save scores.dat"));
}

// A file of a few million "|" lines or line feeds costs no more than its cap allows.
TEST_F(PlayerFilesTest, HostileScoreFilesAreReadOnlyUpToTheirCaps)
{
    SysChangeDir(game);
    for (const std::string line : {"|\n", "\n", "||||||||||||||||||||||||||||||||||||||||\r\n"}) {
        std::string bytes;
        while (bytes.size() < 6 * 1024 * 1024)
            bytes += line;
        WriteFile("scores.dat", bytes);
        fs::remove("scores.dat.bad");
        ScoreList.clear();
        LoadScores();
        EXPECT_LE(ScoreList.size(), 50000u);
        EXPECT_EQ(ReadFile("scores.dat.bad").size(), bytes.size());
        EXPECT_FALSE(fs::exists("scores.dat"));
    }
}

// One lock per player's folder: a second taker is turned away while the first holds it; a folder where
// no lock file can be made gives none, and neither does a folder in the lock file's place.
TEST(PlayerFolderLock, ASecondTakerIsTurnedAway)
{
    UseHeadlessPlatform();
    const std::string folder = MakeScratchDir("player_folder_lock");
    const std::string path = folder + "/running.lock";
    EXPECT_EQ(SysLockFile(path), SysLockResult::Locked);
    EXPECT_EQ(SysLockFile(path), SysLockResult::Busy);
    EXPECT_EQ(SysLockFile(folder + "/no/such/folder/running.lock"), SysLockResult::Unavailable);
    fs::create_directory(folder + "/taken");
    std::string reason;
    EXPECT_EQ(SysLockFile(folder + "/taken", &reason), SysLockResult::Unavailable);
    EXPECT_EQ(reason, "it is a folder");
}

// A lock that cannot be taken keeps no second copy out: the game does not start, and says why.
TEST(PlayerFolderLock, ALockThatCannotBeTakenStopsTheStart)
{
    UseHeadlessPlatform();
    const std::string folder = MakeScratchDir("player_folder_lock_folder");
    fs::create_directory(folder + "/" + LockFileName);
    SysChangeDir(folder);
    int code = -1;
    try {
        LockPlayerFolder();
    } catch (const ProgramExit& exit) {
        code = exit.code;
    }
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(fs::is_directory(folder + "/" + LockFileName));
}
