// screenshot_test.cpp -- the screenshot's name, its folder, its file, its picture, its notices and a failed write
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/system.h"
#include "platform/headless_script.h"
#include "shell/common_assets.h"
#include "util/debug_log.h"
#include "shell/display_setup.h"
#include "shell/startup.h"
#include "test_support.h"
#include "util/game_identity.h"
#include "frame/screenshot.h"

namespace fs = std::filesystem;

namespace {


// A started game on an 800 x 600 window: data folder with its log, game folder current.
class Screenshot : public ::testing::Test {
protected:
    // Path of this test's own Files folder. Shots and Log read from it, and the game folder the
    // tests return to lies beneath it as 252.
    std::string files;

    // The order matters. The log is opened while Files is the current folder, so LogLines(files)
    // finds it there, and only then does EnterGameFolder move into the game folder. The display is
    // closed before it is opened, so none from an earlier test is reused.
    void SetUp() override
    {
        UseHeadlessPlatform();
        // The tree is named after the running test, so no two tests share a folder, its
        // screenshots or its log.
        files = MakeGameTree(std::string("screenshot_") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/Files";
        TestReleaseAll();
        TestSetInputScript(nullptr);
        SysChangeDir(files);
        OpenDebugLog();
        EnterGameFolder();
        VidClose();
        // The window is 800 x 600 and the second pair is 1280 x 960. An ASSERT here ends the test
        // before its body runs.
        ASSERT_TRUE(OpenTestDisplay(800, 600, 1280, 960));
        // Notices are cleared so that a test counting NoticeList sees only the notices made by its
        // own shot.
        OverlayOn = 0;
        NoticeList.clear();
    }
    void TearDown() override
    {
        // Closing the log, releasing and closing the display undo SetUp, so the next test starts
        // the same way.
        CloseDebugLog();
        TestReleaseAll();
        VidClose();
    }

    // Lists only the .png names directly in Files, not in folders below it. They are sorted so
    // that shots[0] does not depend on the order the directory gives.
    std::vector<std::string> Shots()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(files))
            if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> Log() { return LogLines(files); }
    // True when any log line equals line exactly, including its leading tab.
    bool Logged(const std::string& line) { return HasLine(Log(), line); }
    // A frame with something in every corner, so a shifted or scaled picture would not match.
    static void DrawPattern()
    {
        // Coordinates here reach to 1280 x 960, the second size given to OpenTestDisplay. The two
        // large rectangles meet at 640, 480, the middle of that area.
        BeginFrame(1);
        ResetDrawState();
        SetDrawColour(200, 30, 30, 1);
        GfxDrawRect(0, 0, 640, 480);
        SetDrawColour(30, 200, 30, 1);
        GfxDrawRect(640, 480, 640, 480);
        SetDrawColour(30, 30, 200, 1);
        GfxDrawRect(100, 700, 300, 50);
    }
};

TEST(ScreenshotName, FixedDateAndTimeAndEveryRemovedCharacter)
{
    UseHeadlessPlatform();
    // The date text keeps its spaces while the colons of the time are dropped, as the expected
    // name shows.
    EXPECT_EQ(ScreenshotFileName("09 Dec 2010", "16:05:33"),
              "Vodod Pilko devuze the Vornspires (Screenshot_09 Dec 2010_160533).png");
    // Each of the twelve characters between the letters is removed and the letters stay in order,
    // so thirteen letters remain.
    EXPECT_EQ(CleanFileName("a#b'c,d`e.f\\g/h:i|j*k?l\"m"), "abcdefghijklm");
    // A string made only of removed characters gives an empty name.
    EXPECT_EQ(CleanFileName("#',`.\\/:|*?\""), "");
    // Odd platform texts cannot put a folder or a second dot into the name.
    EXPECT_EQ(ScreenshotFileName("09/12.2010", "16.05:33"),
              "Vodod Pilko devuze the Vornspires (Screenshot_09122010_160533).png");
}

TEST_F(Screenshot, SavesTheFrameOnScreenAtTheWindowSizeInTheDataFolder)
{
    DrawPattern();
    // The expected picture is grabbed before any key is sent, so it holds the drawn frame alone.
    Pixmap expected = GfxGrabPixmap(0, 0, 800, 600);
    // F11 is pressed and released within the frame, and the check below expects the file to exist
    // once FinishFrame(0) has run.
    TestKeyDown(KeyF11);
    TestKeyUp(KeyF11);
    FinishFrame(0);

    std::vector<std::string> shots = Shots();
    ASSERT_EQ(shots.size(), 1u);
    // rfind with start 0 can only match at position 0, so this is a starts-with check on the name.
    EXPECT_EQ(shots[0].rfind("Vodod Pilko devuze the Vornspires (Screenshot_", 0), 0u) << shots[0];
    Pixmap saved;
    ASSERT_TRUE(LoadPixmapPNG(files + "/" + shots[0], saved));
    ASSERT_EQ(saved.width, 800);
    ASSERT_EQ(saved.height, 600);
    int differing = 0;
    for (size_t i = 0; i < saved.pixels.size(); i++)
        if ((saved.pixels[i] | 0xFF000000) != (expected.pixels[i] | 0xFF000000)) differing++;
    EXPECT_EQ(differing, 0);

    // The frame shown after it is the frame itself, without the saving notice.
    Pixmap shown = GfxGrabPixmap(0, 0, 800, 600);
    // Index 300 * 800 + 400 is the pixel at x 400, y 300, the centre of the 800-wide window.
    EXPECT_EQ(shown.pixels[300 * 800 + 400] | 0xFF000000, expected.pixels[300 * 800 + 400] | 0xFF000000);

    // After saving, the current folder is the game folder again.
    EXPECT_TRUE(fs::equivalent(SysCurrentDir(), files + "/252"));
    ASSERT_EQ(NoticeList.size(), 1u);
    EXPECT_EQ(NoticeList.front().txt, "Saved Screenshot");
    EXPECT_TRUE(Logged("\tScreenshot"));
    EXPECT_TRUE(Logged("\tGrabbing Screenshot"));
    EXPECT_TRUE(Logged("\tSaving Screenshot : " + shots[0]));
    // The trailing 1 marks a write that worked. The failed-write test expects 0 instead.
    EXPECT_TRUE(Logged("\tSaved Screenshot 1"));
}

TEST_F(Screenshot, ASecondShotInTheSameSecondGetsANameOfItsOwn)
{
    // The files below are made in the current folder and removed by paths under Files, so the test
    // steps up from the game folder to Files first.
    SysChangeDir("..");
    const std::string name = ScreenshotFileName("09 Dec 2010", "16:05:33");
    // With no such file yet, the name comes back unchanged.
    EXPECT_EQ(UnusedScreenshotName(name), name);
    ASSERT_TRUE(SysCreateFile(name));
    // Once the plain name exists, " 2" goes before .png. With that taken too, the next answer is "
    // 3".
    EXPECT_EQ(UnusedScreenshotName(name), "Vodod Pilko devuze the Vornspires (Screenshot_09 Dec 2010_160533) 2.png");
    ASSERT_TRUE(SysCreateFile(UnusedScreenshotName(name)));
    EXPECT_EQ(UnusedScreenshotName(name), "Vodod Pilko devuze the Vornspires (Screenshot_09 Dec 2010_160533) 3.png");
    fs::remove(files + "/" + name);
    fs::remove(files + "/Vodod Pilko devuze the Vornspires (Screenshot_09 Dec 2010_160533) 2.png");
    SysChangeDir("252/");

    // Two shots at once: neither replaces the other.
    DrawPattern();
    // Two shots are taken back to back with nothing drawn between them, and both files must be
    // kept.
    TakeScreenshot();
    TakeScreenshot();
    EXPECT_EQ(Shots().size(), 2u);
    EXPECT_TRUE(fs::equivalent(SysCurrentDir(), files + "/252"));
}

TEST(ScreenshotFolder, BesideTheDataFromABuildElseThePicturesFolderElseThePlayersFolder)
{
    // Each case gives the game trees, a pictures folder and the answer. An empty answer means the
    // current folder, and every other answer ends in a slash.
    struct Case {
        const char* what;
        GameTrees trees;
        std::string pictures, expected;
    } cases[] = {
        {"no trees: the current folder", {}, "/home/ann/Pictures", ""},
        {"a build copy writes beside its data", {"/src/build/game/Files", ""}, "/home/ann/Pictures",
         "/src/build/game/Files/"},
        {"installed, with a pictures folder", {"/usr/share/games/vodod-pilko", "/home/ann/.local/share/vodod-pilko"},
         "/home/ann/Bilder", "/home/ann/Bilder/vodod-pilko/"},
        {"installed, without one: the player's folder",
         {"/usr/share/games/vodod-pilko", "/home/ann/.local/share/vodod-pilko"}, "",
         "/home/ann/.local/share/vodod-pilko/"},
    };
    // c.what names the failing case in the message.
    for (const Case& c : cases)
        EXPECT_EQ(ScreenshotFolder(c.trees, c.pictures), c.expected) << c.what;
}

// Sets an environment variable for the length of a test and puts the old value back.
class EnvironmentVariable {
public:
    // The old value is copied into a string at once, because the pointer getenv returns may not
    // stay valid after setenv or unsetenv.
    explicit EnvironmentVariable(const char* name) : name_(name)
    {
        if (const char* value = getenv(name))
            saved_ = value;
    }
    // A variable that was unset at construction is unset again, not set to an empty value.
    ~EnvironmentVariable()
    {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }
    void Set(const std::string& value) { setenv(name_, value.c_str(), 1); }
    void Unset() { unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object. The tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(PicturesFolder, FromTheVariableElseTheUserDirsFile)
{
    // HOME and XDG_CONFIG_HOME point into a scratch folder, so the user-dirs.dirs file that is
    // read is the one this test writes.
    EnvironmentVariable pictures("XDG_PICTURES_DIR"), config("XDG_CONFIG_HOME"), home("HOME");
    const std::string root = MakeScratchDir("pictures_folder");
    home.Set(root + "/home");
    config.Set(root + "/config");
    fs::create_directories(root + "/config");
    // The variable wins over the file and loses its trailing slash. $HOME in the file is replaced
    // by HOME, and spaces before the key are allowed. A folder equal to home, a relative variable
    // with no file, or a file without the key each give an empty answer.
    struct Case {
        const char* what;
        const char* variable;       // nullptr: unset
        const char* userDirsLine;   // nullptr: no user-dirs.dirs file
        std::string expected;
    } cases[] = {
        {"the variable", "/data/Pics/", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", "/data/Pics"},
        {"the file, relative to home", nullptr, "XDG_PICTURES_DIR=\"$HOME/Bilder\"", root + "/home/Bilder"},
        {"the file, absolute", nullptr, "  XDG_PICTURES_DIR=\"/srv/pics\"", "/srv/pics"},
        {"the file says home itself: none", nullptr, "XDG_PICTURES_DIR=\"$HOME/\"", ""},
        {"a relative variable and no file", "Pictures", nullptr, ""},
        {"neither", nullptr, nullptr, ""},
        {"a file without the line", nullptr, "XDG_MUSIC_DIR=\"$HOME/Music\"", ""},
    };
    for (const Case& c : cases) {
        if (c.variable)
            pictures.Set(c.variable);
        else
            pictures.Unset();
        // The file is removed every round, so a case without one does not see the previous case's
        // file.
        fs::remove(root + "/config/user-dirs.dirs");
        if (c.userDirsLine)
            std::ofstream(root + "/config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                           << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                           << c.userDirsLine << "\n";
        EXPECT_EQ(SysPicturesFolder(), c.expected) << c.what;
    }
}

// An installed game: the shot goes into vodod-pilko/ of the pictures folder, made at need, and the
// log names the whole path.
TEST_F(Screenshot, AnInstalledGameSavesInThePicturesFolder)
{
    // Only the pictures variable is changed, and it is restored when the test ends.
    EnvironmentVariable pictures("XDG_PICTURES_DIR");
    const std::string root = MakeScratchDir("screenshot_installed");
    pictures.Set(root + "/Pictures");
    std::string problem;
    // Files is the data tree and a scratch folder is the player's tree. If the call fails, problem
    // holds the reason.
    ASSERT_TRUE(SysUseTrees(GameTrees{files, root + "/vodod-pilko"}, problem)) << problem;
    // The game folder is entered again under the new trees before drawing.
    SysChangeDir("252/");
    DrawPattern();
    TakeScreenshot();
    std::vector<std::string> saved;
    // The folder is checked first because directory_iterator throws on a missing path. A save that
    // made nothing then shows as a count of 0.
    if (fs::is_directory(root + "/Pictures/vodod-pilko"))
        for (const auto& entry : fs::directory_iterator(root + "/Pictures/vodod-pilko"))
            saved.push_back(entry.path().string());
    // The trees are reset before any ASSERT, so a failing check cannot leave them set for later
    // tests.
    SysUseTrees(GameTrees{}, problem);
    ASSERT_EQ(saved.size(), 1u);
    // Nothing lands in Files.
    EXPECT_TRUE(Shots().empty());
    // Here the log line holds the full path, while the first shot test logs only the file name.
    EXPECT_TRUE(Logged("\tSaving Screenshot : " + saved[0]));
    EXPECT_TRUE(Logged("\tSaved Screenshot 1"));
}

// The data folder gone from under the game: the write fails, the log says 0 and the notice says so.
TEST_F(Screenshot, AFailedWriteIsLoggedAndToldAsFailed)
{
    // The log is kept elsewhere, so it survives the data folder.
    std::string logFolder = MakeScratchDir("screenshot_failed_write_log");
    CloseDebugLog();
    // The log is reopened while logFolder is current, so the new log is written there.
    SysChangeDir(logFolder);
    OpenDebugLog();
    SysChangeDir(files + "/252");
    DrawPattern();
    // After drawing and before the shot, the whole tree is deleted, including the current folder.
    fs::remove_all(files);
    TakeScreenshot();
    ASSERT_EQ(NoticeList.size(), 1u);
    EXPECT_EQ(NoticeList.front().txt, "Screenshot Failed");
    // The failed shot did not create the tree again.
    EXPECT_FALSE(fs::exists(files));
    std::vector<std::string> log = LogLines(logFolder);
    EXPECT_TRUE(HasLine(log, "\tSaved Screenshot 0"));
    EXPECT_FALSE(HasLine(log, "\tSaved Screenshot 1"));
}

}  // namespace
