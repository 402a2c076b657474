// game_trees_test.cpp -- the data tree and the per-user tree: where reads and writes go, folder changes
// that never leave the trees, finding the trees, and the saves a termination signal makes
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/system.h"
#include "scores/score_file.h"
#include "util/debug_log.h"
#include "shell/setup_file.h"
#include "shell/signals.h"
#include "shell/startup.h"
#include "test_support.h"
#include "util/game_identity.h"
#include "util/settings.h"

namespace fs = std::filesystem;

namespace {

void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::string FirstLine(const std::string& path)
{
    std::vector<std::string> lines;
    return SysReadLines(path, lines) && !lines.empty() ? lines[0] : "";
}

// A data tree with a settings file, a game folder and a common folder; the trees are left in use
// only for the length of one test.
class GameTreesTest : public ::testing::Test {
protected:
    std::string root, data, user, startFolder;

    void SetUp() override
    {
        UseHeadlessPlatform();
        startFolder = SysCurrentDir();
        root = MakeScratchDir(std::string("trees_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        data = root + "/data";
        user = root + "/home/.local/share/vodod-pilko";
        WriteText(data + "/Setup.ini", "Width=1024\n");
        WriteText(data + "/252/scores.dat", "1|Data|0|0|0|0|0|0\n");
        WriteText(data + "/252/music/song.txt", "tune\n");
        WriteText(data + "/Common/logo.txt", "logo\n");
    }

    void TearDown() override
    {
        std::string problem;
        SysUseTrees(GameTrees{}, problem);
        SysChangeDir(startFolder);
        unsetenv(DataTreeVariable);
    }

    void UseTrees(const std::string& userTree)
    {
        std::string problem;
        ASSERT_TRUE(SysUseTrees(GameTrees{data, userTree}, problem)) << problem;
    }
};

TEST_F(GameTreesTest, BesideTheProgramFolderChangesStayInsideTheDataTree)
{
    UseTrees("");
    std::string top = fs::canonical(data).string();
    EXPECT_EQ(SysCurrentDir(), top);
    SysChangeDir("..");   // the root of the trees has no parent
    EXPECT_EQ(SysCurrentDir(), top);
    SysChangeDir("252/");
    EXPECT_EQ(SysCurrentDir(), top + "/252");
    SysChangeDir("../..");   // one step too many: the whole change is refused
    EXPECT_EQ(SysCurrentDir(), top + "/252");
    SysChangeDir(root);   // an absolute folder outside the trees
    EXPECT_EQ(SysCurrentDir(), top + "/252");
    SysChangeDir("no-such-folder");
    EXPECT_EQ(SysCurrentDir(), top + "/252");
    SysChangeDir("../Common/");
    EXPECT_EQ(SysCurrentDir(), top + "/Common");
    EXPECT_TRUE(SysEnterTreeRoot());
    EXPECT_EQ(SysCurrentDir(), top);

    // Beside the program the game writes into its own data tree, as the build folder always has.
    ASSERT_TRUE(SysWriteLinesSafely("Setup.ini", {"Width=800"}));
    EXPECT_EQ(FirstLine(data + "/Setup.ini"), "Width=800");
    EXPECT_FALSE(fs::exists(root + "/home"));
}

TEST_F(GameTreesTest, ThePlayersTreeIsReadFirstAndTakesEveryWrite)
{
    UseTrees(user);
    std::string home = fs::canonical(user).string();
    EXPECT_EQ(SysCurrentDir(), home);

    // Reads fall through to the data tree until the player's tree has the file.
    EXPECT_TRUE(SysFileExists("Setup.ini"));
    EXPECT_EQ(FirstLine("Setup.ini"), "Width=1024");
    ASSERT_TRUE(SysWriteLinesSafely("Setup.ini", {"Width=640"}));
    EXPECT_EQ(FirstLine("Setup.ini"), "Width=640");
    EXPECT_EQ(FirstLine(data + "/Setup.ini"), "Width=1024");
    EXPECT_EQ(FirstLine(user + "/Setup.ini"), "Width=640");

    // The player's tree grows the data tree's folders as the game enters them, and only those.
    SysChangeDir("252/");
    EXPECT_EQ(SysCurrentDir(), home + "/252");
    EXPECT_EQ(FirstLine("scores.dat"), "1|Data|0|0|0|0|0|0");
    EXPECT_EQ(SysReadPath("music/song.txt"), fs::canonical(data).string() + "/252/music/song.txt");
    EXPECT_EQ(SysReadPath("../Common/logo.txt"), fs::canonical(data).string() + "/Common/logo.txt");
    EXPECT_TRUE(SysCreateFile("crash.dat"));
    EXPECT_TRUE(fs::exists(user + "/252/crash.dat"));
    EXPECT_FALSE(fs::exists(data + "/252/crash.dat"));
    EXPECT_TRUE(SysDeleteFile("crash.dat"));
    SysChangeDir("../nowhere/");
    EXPECT_EQ(SysCurrentDir(), home + "/252");
    EXPECT_FALSE(fs::exists(user + "/nowhere"));
    SysChangeDir("../../..");
    EXPECT_EQ(SysCurrentDir(), home + "/252");

    int log = SysOpenLog("../Debug.txt");
    ASSERT_NE(log, 0);
    SysLogLine(log, "hello");
    SysCloseLog(log);
    EXPECT_EQ(FirstLine(user + "/Debug.txt"), "hello");
    EXPECT_FALSE(fs::exists(data + "/Debug.txt"));

    // Absolute paths are the caller's own business.
    EXPECT_EQ(SysReadPath(root + "/x.txt"), root + "/x.txt");
}

// A game folder that can no longer be written sends the player's files to their own folder: on that
// first start the runs and settings the game folder holds are read, and the saves keep them there.
TEST_F(GameTreesTest, ThePlayersFolderStartsWithTheGameFoldersRunsAndSettings)
{
    UseTrees(user);
    CreateTables();
    OpenDebugLog();
    LoadSetup();
    EXPECT_EQ(EngineSettings[SettingWidth], 1024);
    EnterGameFolder();
    ScoreList.clear();
    LoadScores();
    ASSERT_EQ(ScoreList.size(), 1u);
    EXPECT_EQ(ScoreList.front().Name, "Data");

    Scores run;
    run.Score = 5;
    run.Name = "New";
    run.Timestamp = 9;
    AddScoreRecord(run);
    SaveSetup();
    std::vector<std::string> lines;
    ASSERT_TRUE(SysReadLines(user + "/252/scores.dat", lines));
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "1|Data|0|0|0|0|0|0");
    ASSERT_TRUE(SysReadLines(user + "/Setup.ini", lines));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Width=1024"), lines.end());
    EXPECT_EQ(FirstLine(data + "/252/scores.dat"), "1|Data|0|0|0|0|0|0");
    CloseDebugLog();
}

TEST_F(GameTreesTest, FindingTheTrees)
{
    GameTrees trees;
    std::string problem;
    // The test program has no data tree beside it or at the installed place.
    unsetenv(DataTreeVariable);
    EXPECT_FALSE(SysFindTrees("vodod-pilko", trees, problem));
    EXPECT_NE(problem.find(DataTreeVariable), std::string::npos) << problem;

    setenv(DataTreeVariable, data.c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
    ASSERT_TRUE(SysFindTrees("vodod-pilko", trees, problem)) << problem;
    EXPECT_EQ(trees.data, fs::canonical(data).string());
    EXPECT_EQ(trees.user, root + "/xdg/vodod-pilko");
    EXPECT_FALSE(fs::exists(root + "/xdg"));   // finding makes nothing

    // A relative XDG_DATA_HOME is not valid and falls back to the home folder.
    const char* oldHome = getenv("HOME");
    std::string savedHome = oldHome ? oldHome : "";
    setenv("XDG_DATA_HOME", "relative/place", 1);
    setenv("HOME", (root + "/home").c_str(), 1);
    ASSERT_TRUE(SysFindTrees("vodod-pilko", trees, problem));
    EXPECT_EQ(trees.user, root + "/home/.local/share/vodod-pilko");
    unsetenv("XDG_DATA_HOME");
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);

    setenv(DataTreeVariable, (root + "/missing").c_str(), 1);
    EXPECT_FALSE(SysFindTrees("vodod-pilko", trees, problem));
    EXPECT_NE(problem.find(root + "/missing"), std::string::npos) << problem;
}

TEST_F(GameTreesTest, ADataTreeWithoutItsFoldersIsRefused)
{
    std::string problem;
    EXPECT_TRUE(SysCheckDataTree(data, {"Common", "252/"}, problem)) << problem;
    EXPECT_FALSE(SysCheckDataTree(data, {"Common", "253/"}, problem));
    EXPECT_NE(problem.find("253"), std::string::npos) << problem;
    EXPECT_FALSE(SysCheckDataTree(root + "/missing", {}, problem));
    if (geteuid() != 0) {   // root reads any folder
        chmod((data + "/Common").c_str(), 0);
        EXPECT_FALSE(SysCheckDataTree(data, {"Common"}, problem));
        EXPECT_NE(problem.find("cannot be read"), std::string::npos) << problem;
        chmod((data + "/Common").c_str(), 0755);
    }
    // A user tree that cannot be made (a file stands in its way) is refused before anything is entered.
    WriteText(root + "/blocked", "x");
    EXPECT_FALSE(SysUseTrees(GameTrees{data, root + "/blocked/vodod-pilko"}, problem));
    EXPECT_NE(problem.find("blocked"), std::string::npos) << problem;
}

TEST_F(GameTreesTest, ASignalSavesTheSettingsAndScoresAndEndsWithZero)
{
    UseTrees(user);
    OpenDebugLog();
    EnterGameFolder();
    ScoreList.clear();
    Scores run;
    run.Score = 777;
    run.Name = "Kept";
    run.Timestamp = 5;
    ScoreList.push_back(run);
    ArmQuitSignalSaves();
    SysCatchQuitSignals(QuitOnSignal);
    SysChangeDir("../Common/");   // wherever the signal finds the game, the saves go to their places
    SysRaiseQuitSignal();
    int code = -1;
    try {
        SysAnswerQuitSignal();
    } catch (const ProgramExit& exit) {
        code = exit.code;
    }
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(fs::exists(user + "/Setup.ini"));
    EXPECT_EQ(FirstLine(user + "/252/scores.dat").substr(0, 9), "777|Kept|");
    EXPECT_FALSE(fs::exists(user + "/Common/Setup.ini"));
    EXPECT_EQ(FirstLine(data + "/252/scores.dat"), "1|Data|0|0|0|0|0|0");
    SysCatchQuitSignals(nullptr);
}

}  // namespace
