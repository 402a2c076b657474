// xdg_places_test.cpp -- an installed game's Setup.ini and Debug.txt in the XDG config and state
// folders: moved there once from an older player folder, never lost, and used from there
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/system.h"
#include "platform/xdg_folders.h"
#include "shell/setup_file.h"
#include "shell/startup.h"
#include "shell/xdg_places.h"
#include "test_support.h"
#include "util/debug_log.h"
#include "util/settings.h"

namespace fs = std::filesystem;

namespace {

void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

const std::string OldSetup = "[Graphics]\r\nWidth=1024\r\nHeight=768\r\n";
const std::string OldLog = "Loading\r\nthe last start of an older version\r\n";

// A player's folder of an older version beside empty XDG config and state homes.
class XdgPlacesTest : public ::testing::Test {
protected:
    std::string root, data, user, config, state;

    void SetUp() override
    {
        UseHeadlessPlatform();
        root = MakeScratchDir(std::string("xdg_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        data = root + "/data";
        user = root + "/share/vodod-pilko";
        config = root + "/config/vodod-pilko";
        state = root + "/state/vodod-pilko";
        fs::create_directories(data);
        fs::create_directories(user);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    }

    void TearDown() override
    {
        CloseDebugLog();
        PlaceSetupAndLog(GameTrees{});   // back to the data folder's files for the other tests
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_STATE_HOME");
    }

    GameTrees Installed() const { return GameTrees{data, user}; }
};

TEST_F(XdgPlacesTest, AnOldPlayersFilesMoveOnceAndAreUsedThere)
{
    WriteText(user + "/Setup.ini", OldSetup);
    WriteText(user + "/Debug.txt", OldLog);

    const std::vector<std::string> notes = PlaceSetupAndLog(Installed());
    EXPECT_EQ(ReadText(config + "/Setup.ini"), OldSetup);
    EXPECT_EQ(ReadText(state + "/Debug.txt"), OldLog);
    EXPECT_FALSE(fs::exists(user + "/Setup.ini"));
    EXPECT_FALSE(fs::exists(user + "/Debug.txt"));
    EXPECT_TRUE(Has(notes, "\tMoved Setup.ini from " + user + "/ to " + config + "/")) << ::testing::PrintToString(notes);
    EXPECT_TRUE(Has(notes, "\tMoved Debug.txt from " + user + "/ to " + state + "/")) << ::testing::PrintToString(notes);

    // The settings are read from and saved to the new place, the log written there.
    CreateTables();
    LoadSetup();
    EXPECT_EQ(EngineSettings[SettingWidth], 1024);
    EngineSettings[SettingWidth] = 1280;
    EngineSettings[SettingHeight] = 960;
    SaveSetup();
    EXPECT_NE(ReadText(config + "/Setup.ini").find("Width=1280"), std::string::npos);
    OpenDebugLog();
    LogLine("this start");
    CloseDebugLog();
    EXPECT_NE(ReadText(state + "/Debug.txt").find("this start"), std::string::npos);
    EXPECT_FALSE(fs::exists(user + "/Setup.ini"));
    EXPECT_FALSE(fs::exists(user + "/Debug.txt"));

    // The next start finds nothing to move and says nothing about it.
    const std::string saved = ReadText(config + "/Setup.ini");
    EXPECT_TRUE(PlaceSetupAndLog(Installed()).empty());
    EXPECT_EQ(ReadText(config + "/Setup.ini"), saved);
}

// Whatever stands in the way, each file is kept whole, and the game uses one it can write.
TEST_F(XdgPlacesTest, NothingIsLostWhenTheMoveCannotBeMade)
{
    // Both places have a Setup.ini: the new one is used, the old one left alone.
    WriteText(user + "/Setup.ini", OldSetup);
    WriteText(config + "/Setup.ini", "[Graphics]\r\nWidth=1600\r\n");
    std::vector<std::string> notes = PlaceSetupAndLog(Installed());
    EXPECT_EQ(ReadText(user + "/Setup.ini"), OldSetup);
    EXPECT_EQ(ReadText(config + "/Setup.ini"), "[Graphics]\r\nWidth=1600\r\n");
    EXPECT_TRUE(Has(notes, "\tUsing " + config + "/Setup.ini; the older " + user + "/Setup.ini is left as it was"))
        << ::testing::PrintToString(notes);
    CreateTables();
    LoadSetup();
    EXPECT_EQ(EngineSettings[SettingWidth], 1600);

    // The state home cannot hold a folder (a file stands there): the log stays in the player's folder.
    fs::remove_all(root + "/state");
    WriteText(root + "/state", "not a folder");
    WriteText(user + "/Debug.txt", OldLog);
    notes = PlaceSetupAndLog(Installed());
    EXPECT_EQ(ReadText(user + "/Debug.txt"), OldLog);
    EXPECT_EQ(ReadText(root + "/state"), "not a folder");
    EXPECT_EQ(DebugLogPath, user + "/Debug.txt");
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const std::string& line) {
        return line.rfind("\tDebug.txt could not be moved to ", 0) == 0;
    })) << ::testing::PrintToString(notes);
}

// A game run from its build folder keeps both files in its data folder, whatever the XDG folders hold.
TEST_F(XdgPlacesTest, ABuildFolderKeepsItsFilesBesideTheData)
{
    WriteText(config + "/Setup.ini", OldSetup);
    const SetupAndLogPaths paths = SetupAndLogPathsFor(GameTrees{data, ""});
    EXPECT_EQ(paths.setup, "Setup.ini");
    EXPECT_EQ(paths.log, "Debug.txt");
    EXPECT_TRUE(PlaceSetupAndLog(GameTrees{data, ""}).empty());
    EXPECT_EQ(DebugLogPath, "Debug.txt");
    EXPECT_EQ(ReadText(config + "/Setup.ini"), OldSetup);

    // Without XDG variables (or with ones that are not absolute), the homes are below HOME.
    const std::string home = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", "relative", 1);
    unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(SysConfigFolder("vodod-pilko"), root + "/.config/vodod-pilko");
    EXPECT_EQ(SysStateFolder("vodod-pilko"), root + "/.local/state/vodod-pilko");
    setenv("HOME", home.c_str(), 1);
}

// A link is copied through (its target stays), and a move to another file system is a checked copy.
TEST_F(XdgPlacesTest, LinksAndOtherFileSystemsAreCopiedBeforeTheOldIsRemoved)
{
    WriteText(root + "/dotfiles/Setup.ini", OldSetup);
    fs::create_symlink(root + "/dotfiles/Setup.ini", user + "/Setup.ini");
    std::string reason;
    EXPECT_EQ(SysMoveFileOnce(user + "/Setup.ini", config + "/Setup.ini", reason), SysMoveOutcome::Moved) << reason;
    EXPECT_FALSE(fs::is_symlink(config + "/Setup.ini"));
    EXPECT_EQ(ReadText(config + "/Setup.ini"), OldSetup);
    EXPECT_FALSE(fs::exists(fs::symlink_status(user + "/Setup.ini")));
    EXPECT_EQ(ReadText(root + "/dotfiles/Setup.ini"), OldSetup);

    struct stat here, shm;
    if (stat(root.c_str(), &here) != 0 || stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    const std::string other = "/dev/shm/vodod-xdg-test-" + std::to_string(getpid());
    WriteText(other + "/Debug.txt", OldLog);
    EXPECT_EQ(SysMoveFileOnce(other + "/Debug.txt", state + "/Debug.txt", reason), SysMoveOutcome::Moved) << reason;
    EXPECT_EQ(ReadText(state + "/Debug.txt"), OldLog);
    EXPECT_FALSE(fs::exists(other + "/Debug.txt"));
    fs::remove_all(other);
}

}  // namespace
