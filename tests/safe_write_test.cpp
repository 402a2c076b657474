// safe_write_test.cpp -- the platform's saving and capped reading of the player's files: links written
// through, modes kept, copies kept aside, stale temporary files of killed saves removed
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/system.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// These tests check the platform's file helpers from a fresh scratch folder. They cover saves that
// write through links and keep the file's mode, removal of a named file's leftover temporary
// copies, reads capped to whole lines, line splitting, and moving a file aside under a free name.
// Each test uses relative names, so all of them depend on the scratch folder that SetUp makes
// current.
class SafeWriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseHeadlessPlatform();
        dir = MakeScratchDir("safe_write");
        // Every relative path in the tests resolves here, so no test touches the folder the runner
        // started in.
        SysChangeDir(dir);
    }
    std::string dir;
};

}  // namespace

TEST_F(SafeWriteTest, ALinkIsWrittenThroughAndKeepsPointingAtItsTarget)
{
    fs::create_directories("real");
    WriteFile("real/scores.dat", "old\r\n");
    // The link's target is read relative to the link's own folder, which is the scratch folder
    // here.
    fs::create_symlink("real/scores.dat", "scores.dat");   // relative, as a player would make it
    ASSERT_TRUE(SysWriteLinesSafely("scores.dat", {"new"}));
    EXPECT_TRUE(fs::is_symlink("scores.dat"));
    // The target holds the new text with a CRLF added while the name stays a link, so the save
    // replaced the target's contents and not the link itself.
    EXPECT_EQ(ReadFile("real/scores.dat"), "new\r\n");

    // A dangling link gets its target made.
    fs::create_symlink("real/later.dat", "later.dat");
    ASSERT_TRUE(SysWriteLinesSafely("later.dat", {"made"}));
    EXPECT_TRUE(fs::is_symlink("later.dat"));
    EXPECT_EQ(ReadFile("real/later.dat"), "made\r\n");

    // A loop of links is refused, and the links stay.
    fs::create_symlink("loop2", "loop1");
    fs::create_symlink("loop1", "loop2");
    std::string reason;
    // The failing call must also fill the reason string.
    EXPECT_FALSE(SysWriteLinesSafely("loop1", {"x"}, &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(fs::is_symlink("loop1") && fs::is_symlink("loop2"));
}

TEST_F(SafeWriteTest, TheFileKeepsItsMode)
{
    for (mode_t mode : {0600, 0640, 0664}) {
        WriteFile("scores.dat", "old\r\n");
        // Each pass rewrites the file and sets the mode again, so each mode is checked on its own;
        // the mask below drops the file-type bits.
        chmod("scores.dat", mode);
        ASSERT_TRUE(SysWriteLinesSafely("scores.dat", {"new"}));
        struct stat st;
        ASSERT_EQ(stat("scores.dat", &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
}

TEST_F(SafeWriteTest, StaleTemporaryFilesOfKilledSavesAreRemoved)
{
    // A process that has ended: a child we start and wait for.
    pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        _exit(0);
    // Reaping the child means its pid names no running process, so its temporary file counts as
    // stale.
    waitpid(gone, nullptr, 0);
    const std::string stale = "scores.dat.tmp" + std::to_string(gone);
    // The test's own parent is alive while the test runs, so a temporary file carrying its pid
    // stands for a save under way.
    const std::string running = "scores.dat.tmp" + std::to_string(getppid());
    WriteFile(stale, "half a save");
    WriteFile(running, "a save under way");
    // A suffix that is not a process number is not taken as a temporary file.
    WriteFile("scores.dat.tmpnotes", "not ours");
    // A dead pid on another file's name is left alone, because only temporary files of the given
    // name are looked at.
    WriteFile("Setup.ini.tmp" + std::to_string(gone), "another file's");
    SysRemoveStaleTemporaryFiles("scores.dat");
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists("scores.dat.tmpnotes"));
    EXPECT_TRUE(fs::exists("Setup.ini.tmp" + std::to_string(gone)));
}

TEST_F(SafeWriteTest, CappedReadingKeepsWholeLinesAndTellsWhatItFound)
{
    struct Case {
        std::string bytes;
        size_t cap;
        bool oversized;
        std::string text;
    } cases[] = {
        {"a\r\nb\r\n", 100, false, "a\r\nb\r\n"},
        {"a\r\nb\r\n", 6, false, "a\r\nb\r\n"},    // exactly at the cap
        {"a\r\nb\r\nc", 6, true, "a\r\nb\r\n"},    // one byte over
        {"a\r\nbbbbbbbb", 6, true, "a\r\n"},       // the cut line is dropped
        {"aaaaaaaaaa", 6, true, ""},
        {"", 6, false, ""},
    };
    // For "a\r\nbbbbbbbb" with cap 6, the first six bytes end inside "bbb", so only "a\r\n" is
    // kept and oversized is set.
    for (const Case& c : cases) {
        WriteFile("file.txt", c.bytes);
        SysTextFile read = SysReadTextCapped("file.txt", c.cap);
        EXPECT_TRUE(read.exists && read.readable);
        EXPECT_EQ(read.oversized, c.oversized) << c.bytes;
        EXPECT_EQ(read.text, c.text) << c.bytes;
    }
    SysTextFile none = SysReadTextCapped("missing.txt", 10);
    EXPECT_FALSE(none.exists);
    fs::create_directory("folder");
    SysTextFile folder = SysReadTextCapped("folder", 10);
    // A folder counts as existing but not readable.
    EXPECT_TRUE(folder.exists && folder.folder && !folder.readable);
}

TEST_F(SafeWriteTest, LinesEndAtLineFeedsAndLoseEveryCarriageReturn)
{
    std::vector<std::string> lines;
    // "tw\ro" gives "two" because a carriage return is dropped anywhere in a line, and "last"
    // still counts as a line without a final line feed.
    SysForEachLine("one\r\n\r\ntw\ro\nlast", [&](const std::string& line) {
        lines.push_back(line);
        return true;
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "two", "last"}));
}

TEST_F(SafeWriteTest, MovingAsideTakesTheFirstFreeName)
{
    WriteFile("Setup.ini", "first");
    std::string movedTo, reason;
    ASSERT_TRUE(SysMoveAside("Setup.ini", movedTo, reason));
    EXPECT_EQ(movedTo, "Setup.ini.bad");
    WriteFile("Setup.ini", "second");
    ASSERT_TRUE(SysMoveAside("Setup.ini", movedTo, reason));
    // ".bad" is already taken, so the second move gets ".bad2".
    EXPECT_EQ(movedTo, "Setup.ini.bad2");
    EXPECT_EQ(ReadFile("Setup.ini.bad"), "first");
    EXPECT_EQ(ReadFile("Setup.ini.bad2"), "second");
    EXPECT_FALSE(SysMoveAside("Setup.ini", movedTo, reason));   // nothing left to move
}
