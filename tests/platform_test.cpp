// platform_test.cpp -- the window, input, clock, random source and file services on the headless platform
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <csignal>
#include <climits>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <regex>
#include <set>

#include "platform/display.h"
#include "platform/headless_script.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/system.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Each test starts from the headless platform with no input script, no held keys or buttons, an
// empty character queue, no counted mouse presses, no pending close request and no failing display
// slot, so nothing set by an earlier test carries over.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseHeadlessPlatform();
        TestSetInputScript(nullptr);
        TestReleaseAll();
        InFlushKeys();
        // InGetChar returns 0 once the queue is empty, so this loop reads off any character still
        // queued.
        while (InGetChar() != 0) {
        }
        // Reading InMouseHit clears the press count of that button, as
        // MouseClicksCountPressesPerButton shows, so reading buttons 1 to 3 discards their counts.
        for (int b = 1; b <= 3; b++)
            InMouseHit(b);
        // A close request is reported once and then cleared, so this call throws away any request
        // that is still pending.
        VidCloseRequested();
        for (int slot = 0; slot < EngineSlotCount; slot++)
            TestFailEngine(slot, false);
    }
    void TearDown() override
    {
        // The script is cleared before anything else, because a test's lambda may capture locals
        // of a test body that has already returned.
        TestSetInputScript(nullptr);
        VidClose();
    }
};

// ---- Display -----------------------------------------------------------------------------------

TEST_F(PlatformTest, DefaultModeListOffersTheCommonShapes)
{
    // All default modes report a 60 Hz refresh.
    ASSERT_GT(VidModeCount(), 10);
    EXPECT_TRUE(VidModeExists(1366, 768, 32));
    EXPECT_TRUE(VidModeExists(1680, 1050, 32));
    EXPECT_TRUE(VidModeExists(640, 480, 16));
    // 1920x1080 exists only at other depths and 1360x768 only at other sizes, so VidModeExists
    // must match width, height and depth exactly.
    EXPECT_FALSE(VidModeExists(1920, 1080, 16));
    EXPECT_FALSE(VidModeExists(1360, 768, 32));
    for (int i = 0; i < VidModeCount(); i++)
        EXPECT_EQ(VidModeAt(i).refresh, 60);
}

TEST_F(PlatformTest, ModeListCanBeReplacedAndIsReadInOrder)
{
    // The default list is copied so it can be put back at the end; otherwise later tests would see
    // the two-mode list.
    std::vector<VidMode> defaults;
    for (int i = 0; i < VidModeCount(); i++)
        defaults.push_back(VidModeAt(i));
    // The braces give width, height, depth and refresh, as the reads of width and refresh below
    // show.
    TestSetDisplayModes({{1024, 768, 16, 60}, {800, 600, 32, 75}});
    ASSERT_EQ(VidModeCount(), 2);
    EXPECT_EQ(VidModeAt(0).width, 1024);
    EXPECT_EQ(VidModeAt(1).refresh, 75);
    EXPECT_TRUE(VidModeExists(1024, 768, 16));
    // The same size at another depth is not a match.
    EXPECT_FALSE(VidModeExists(1024, 768, 32));
    EXPECT_EQ(VidModeAt(2).width, 0);   // out of range reads as an empty mode
    EXPECT_EQ(VidModeAt(-1).width, 0);
    // If one of the ASSERTs above fails, the test returns before this line and the replaced list
    // stays in place.
    TestSetDisplayModes(defaults);
}

TEST_F(PlatformTest, OpenReportsSizeSlotAndDrawsIntoMemory)
{
    // The SDL slot is chosen here and OpenGL is selected again at the end, so later tests open
    // with the OpenGL slot.
    VidSelectEngine(EngineSdl);
    ASSERT_TRUE(VidOpen(64, 48, 0, 60));
    EXPECT_TRUE(VidIsOpen());
    EXPECT_EQ(VidEngine(), EngineSdl);
    EXPECT_STREQ(VidEngineName(VidEngine()), "SDL Renderer");
    EXPECT_EQ(VidWidth(), 64);
    EXPECT_EQ(VidHeight(), 48);
    EXPECT_EQ(VidVirtualWidth(), 64);  // a new display draws in its own pixels
    EXPECT_EQ(VidVirtualHeight(), 48);

    // The clear colour 10, 200, 30 packs as 0x0A, 0xC8, 0x1E. The grab below checks it at x 7, y
    // 5, index 5 * 64 + 7 = 327, and masks off the top byte.
    GfxSetClsColor(10, 200, 30);
    GfxCls();
    int presents = TestPresentCount();
    // Each present adds one to TestPresentCount. The pause tests rely on this counter to tell
    // whether frames were shown.
    VidPresent(false);
    EXPECT_EQ(TestPresentCount(), presents + 1);
    // Grabbing the whole 64x48 display gives 3072 pixels, stored row by row.
    Pixmap grab = GfxGrabPixmap(0, 0, 64, 48);
    ASSERT_EQ(grab.pixels.size(), size_t(64 * 48));
    EXPECT_EQ(grab.pixels[5 * 64 + 7] & 0xFFFFFF, 0x0AC81Eu);

    VidClose();
    EXPECT_FALSE(VidIsOpen());
    VidSelectEngine(EngineOpenGL);
}

TEST_F(PlatformTest, FailingEngineLeavesNoDisplayAndOthersStillOpen)
{
    // SetUp clears this failure again for every slot.
    TestFailEngine(EngineOpenGL, true);
    VidSelectEngine(EngineOpenGL);
    EXPECT_FALSE(VidOpen(800, 600, 0, 60));
    EXPECT_FALSE(VidIsOpen());

    // SDL still opens after OpenGL has failed, so a failure affects only its own slot.
    VidSelectEngine(EngineSdl);
    EXPECT_TRUE(VidOpen(800, 600, 0, 60));
    EXPECT_EQ(VidEngine(), EngineSdl);

    // Reopening with the failing slot closes the running display first and leaves none.
    VidSelectEngine(EngineOpenGL);
    EXPECT_FALSE(VidOpen(800, 600, 0, 60));
    EXPECT_FALSE(VidIsOpen());
    // VidEngine still reports the selected slot, even though no display is open.
    EXPECT_EQ(VidEngine(), EngineOpenGL);
}

TEST_F(PlatformTest, EngineNames)
{
    EXPECT_STREQ(VidEngineName(EngineOpenGL), "OpenGL");
    EXPECT_STREQ(VidEngineName(EngineSdl), "SDL Renderer");
    EXPECT_STREQ(VidEngineName(EngineSoftware), "Software");
    // An unknown slot gives an empty string, not a null pointer, which EXPECT_STREQ would not
    // accept as equal to "".
    EXPECT_STREQ(VidEngineName(7), "");
}

TEST_F(PlatformTest, OpeningAndClosingForgetHeldKeysAndButtons)
{
    // Key 27 and button 1 are held before opening; VidOpen forgets both, so they no longer read as
    // held on the new display.
    TestKeyDown(27);
    TestMouseButton(1, true);
    ASSERT_TRUE(VidOpen(640, 480, 0, 60));
    EXPECT_FALSE(InKeyDown(27));
    EXPECT_FALSE(InMouseDown(1));

    // 164 is the left key of the pair whose generic code is 18, so after closing, the generic
    // modifier must read released as well.
    TestKeyDown(115);
    TestKeyDown(164);
    VidClose();
    EXPECT_FALSE(InKeyDown(115));
    EXPECT_FALSE(InKeyDown(164));
    EXPECT_FALSE(InKeyDown(18));
}

TEST_F(PlatformTest, CloseRequestIsReportedOnce)
{
    EXPECT_FALSE(VidCloseRequested());
    TestRequestClose();
    EXPECT_TRUE(VidCloseRequested());
    EXPECT_FALSE(VidCloseRequested());
}

// ---- Keyboard ----------------------------------------------------------------------------------

TEST_F(PlatformTest, KeyHitsCountPressesAndClearWhenRead)
{
    // The second TestKeyDown with no release in between is not counted again, so one hit is read
    // back.
    TestKeyDown(65);
    EXPECT_TRUE(InKeyDown(65));
    TestKeyDown(65);  // still held: not a new press
    EXPECT_EQ(InKeyHit(65), 1);
    EXPECT_EQ(InKeyHit(65), 0);
    EXPECT_TRUE(InKeyDown(65));

    // After the first hit has been read, two release-and-press cycles follow, giving a count of 2
    // even though the key ends up released.
    TestKeyUp(65);
    TestKeyDown(65);
    TestKeyUp(65);
    TestKeyDown(65);
    TestKeyUp(65);
    EXPECT_FALSE(InKeyDown(65));
    EXPECT_EQ(InKeyHit(65), 2);  // released presses still count

    // Codes below 0 or from 256 upward read as not held and as having zero hits.
    EXPECT_FALSE(InKeyDown(-1));
    EXPECT_FALSE(InKeyDown(256));
    EXPECT_EQ(InKeyHit(999), 0);
}

TEST_F(PlatformTest, EitherSideHoldsTheGenericModifier)
{
    struct Case {
        int left, right, generic;
    };
    // The left and right codes map to one generic code: 160 and 161 to 16, 162 and 163 to 17, 164
    // and 165 to 18.
    for (Case c : {Case{160, 161, 16}, Case{162, 163, 17}, Case{164, 165, 18}}) {
        // SCOPED_TRACE labels any failure with the generic code of the current case.
        SCOPED_TRACE(c.generic);
        EXPECT_FALSE(InKeyDown(c.generic));
        TestKeyDown(c.left);
        EXPECT_TRUE(InKeyDown(c.generic));
        TestKeyDown(c.right);
        TestKeyUp(c.left);
        EXPECT_TRUE(InKeyDown(c.generic));  // the right one still holds it
        TestKeyUp(c.right);
        EXPECT_FALSE(InKeyDown(c.generic));
        EXPECT_EQ(InKeyHit(c.generic), 1);  // pressing the second side was not a new press
    }
}

TEST_F(PlatformTest, FlushForgetsHitsAndTypedCharactersButNotHeldKeys)
{
    // Key 13 is held and 'a' typed before the flush; only the held state should survive it.
    TestKeyDown(13);
    TestTypeChar('a');
    InFlushKeys();
    EXPECT_TRUE(InKeyDown(13));   // a screen that waits for the key's release still sees it held
    EXPECT_EQ(InKeyHit(13), 0);
    EXPECT_EQ(InGetChar(), 0);
}

TEST_F(PlatformTest, TypedCharactersComeOutInOrderAndStayLatin1)
{
    // 0xE9 lies inside Latin-1 and is kept. 13 and 8 pass through the queue as ordinary
    // characters.
    for (int ch : {int('H'), int('i'), 0xE9, 13, 8})
        TestTypeChar(ch);
    TestTypeChar(0x263A);  // not Latin-1: dropped
    // A typed 0 could not be told apart from the 0 that InGetChar returns when the queue is empty.
    TestTypeChar(0);
    EXPECT_EQ(InGetChar(), 'H');
    EXPECT_EQ(InGetChar(), 'i');
    EXPECT_EQ(InGetChar(), 0xE9);
    EXPECT_EQ(InGetChar(), 13);
    EXPECT_EQ(InGetChar(), 8);
    EXPECT_EQ(InGetChar(), 0);
}

TEST_F(PlatformTest, TypingFasterThanReadingLosesNothingUpToTheQueueSize)
{
    // All 200 characters are typed before any is read, and all come back in order, so the queue
    // holds at least 200.
    for (int i = 0; i < 200; i++)
        TestTypeChar('a' + i % 26);
    for (int i = 0; i < 200; i++)
        ASSERT_EQ(InGetChar(), 'a' + i % 26) << i;
    EXPECT_EQ(InGetChar(), 0);
}

// ---- Mouse -------------------------------------------------------------------------------------

TEST_F(PlatformTest, MouseIsReportedInVirtualUnits)
{
    // With an 800x600 display and a 1600x900 drawing area, one display pixel is 2 units across and
    // 1.5 units down. The move to (400, 450) in virtual units therefore lands on display pixel
    // (200, 300).
    ASSERT_TRUE(VidOpen(800, 600, 0, 60));
    VidSetVirtualResolution(1600, 900);
    TestMouseMove(400, 450);
    EXPECT_FLOAT_EQ(InMouseX(), 400);
    EXPECT_FLOAT_EQ(InMouseY(), 450);

    // The pointer stays where it is on the display when the drawing area changes.
    VidSetVirtualResolution(800, 600);
    EXPECT_FLOAT_EQ(InMouseX(), 200);
    EXPECT_FLOAT_EQ(InMouseY(), 300);

    // With the drawing area now equal to the display, InMoveMouse's coordinates read back
    // unchanged.
    InMoveMouse(10, 20);
    EXPECT_FLOAT_EQ(InMouseX(), 10);
    EXPECT_FLOAT_EQ(InMouseY(), 20);
}

TEST_F(PlatformTest, MouseClicksCountPressesPerButton)
{
    // The repeated press of button 1 while it is held does not count; the release and press after
    // it do, so button 1 reads back 2 hits.
    TestMouseButton(1, true);
    TestMouseButton(1, true);  // still held
    TestMouseButton(1, false);
    TestMouseButton(1, true);
    TestMouseButton(2, true);
    EXPECT_TRUE(InMouseDown(1));
    EXPECT_TRUE(InMouseDown(2));
    EXPECT_FALSE(InMouseDown(3));
    EXPECT_EQ(InMouseHit(1), 2);
    EXPECT_EQ(InMouseHit(1), 0);
    EXPECT_EQ(InMouseHit(2), 1);
    EXPECT_EQ(InMouseHit(3), 0);
    // Buttons 0 and 9 lie outside 1 to 3 and read as not held with no hits.
    EXPECT_FALSE(InMouseDown(0));
    EXPECT_EQ(InMouseHit(9), 0);
}

// ---- Joysticks ---------------------------------------------------------------------------------

TEST_F(PlatformTest, ScriptedJoystickReadings)
{
    int before = JoyCount();
    // The new joystick's port equals the count before it was added. Mask 0x0F enables buttons 0 to
    // 3, and false gives it no hat.
    int port = TestAddJoystick("Pad", 0x0F, false);
    ASSERT_EQ(port, before);
    EXPECT_EQ(JoyCount(), before + 1);
    EXPECT_EQ(JoyName(port), "Pad");
    EXPECT_EQ(JoyButtonMask(port), 0x0F);

    // 2.5 is clamped to 1.0. An axis index of 6 reads as 0.
    TestJoyAxis(port, JoyAxisV, 2.5f);
    TestJoyAxis(port, JoyAxisX, -0.4f);
    EXPECT_FLOAT_EQ(JoyAxis(port, JoyAxisV), 1.0f);  // clamped
    EXPECT_FLOAT_EQ(JoyAxis(port, JoyAxisX), -0.4f);
    EXPECT_FLOAT_EQ(JoyAxis(port, 6), 0.0f);

    TestJoyHat(port, 0.25f);
    EXPECT_FLOAT_EQ(JoyHat(port), -1.0f);  // it has no hat

    TestJoyButton(port, 2, true);
    // Button 5 lies outside mask 0x0F, so pressing it has no effect.
    TestJoyButton(port, 5, true);  // outside its mask
    EXPECT_TRUE(JoyButton(port, 2));
    EXPECT_FALSE(JoyButton(port, 5));
    TestJoyButton(port, 2, false);
    EXPECT_FALSE(JoyButton(port, 2));

    // A hat reads -1 while centred, the same value a joystick without a hat always returns.
    int withHat = TestAddJoystick("Stick", 1, true);
    EXPECT_FLOAT_EQ(JoyHat(withHat), -1.0f);  // centred
    TestJoyHat(withHat, 0.75f);
    EXPECT_FLOAT_EQ(JoyHat(withHat), 0.75f);

    // Ports that do not exist give an empty name, a hat of -1 and no buttons.
    EXPECT_EQ(JoyName(99), "");
    EXPECT_FLOAT_EQ(JoyHat(-1), -1.0f);
    EXPECT_FALSE(JoyButton(99, 0));
}

// ---- Clock and input script --------------------------------------------------------------------

TEST_F(PlatformTest, VirtualClockMovesOnlyBySleepAndTheTest)
{
    // Starting at 1000: sleeping 1 and then 15 gives 1016, sleeping -5 leaves it at 1016, and
    // advancing by 84 gives 1100.
    HeadlessSetClock(1000);
    EXPECT_EQ(SysClock(), 1000);
    SysSleep(1);
    SysSleep(15);
    EXPECT_EQ(SysClock(), 1016);
    SysSleep(-5);
    EXPECT_EQ(SysClock(), 1016);
    HeadlessAdvanceClock(84);
    EXPECT_EQ(SysClock(), 1100);
}

TEST_F(PlatformTest, InputScriptDrivesAPollingLoop)
{
    HeadlessSetClock(0);
    // The script is called with the virtual clock each time the platform pumps input; here it
    // holds key 32 from 100 ms on.
    TestSetInputScript([](int clockMs) {
        if (clockMs >= 100)
            TestKeyDown(32);
    });
    // A wait like the game's: sleep a millisecond, poll, repeat.
    int guard = 0;
    // Each SysSleep(1) moves the clock by exactly 1 ms, so the loop ends at 100. The guard stops
    // the loop if the script never fires.
    while (!InKeyDown(32) && guard++ < 10000)
        SysSleep(1);
    EXPECT_EQ(SysClock(), 100);
    EXPECT_EQ(InKeyHit(32), 1);

    // A tight loop that never sleeps still sees the script, since every query pumps.
    int calls = 0;
    // This script counts pumps and releases key 32 during the 50th.
    TestSetInputScript([&calls](int) {
        if (++calls == 50)
            TestKeyUp(32);
    });
    guard = 0;
    // Nothing else pumps in this loop, so calls equals the number of InKeyDown calls. The 50th
    // call releases the key and returns false, which ends the loop.
    while (InKeyDown(32) && guard++ < 10000) {
    }
    EXPECT_EQ(calls, 50);

    // Presenting pumps too.
    calls = 0;
    VidPresent(false);
    EXPECT_EQ(calls, 1);
}

// ---- Random source -----------------------------------------------------------------------------

TEST_F(PlatformTest, SameSeedSameSequence)
{
    // Each draw reseeds, then takes 20 integers and one real scaled to an integer.
    auto draw = [](int seed) {
        SysSeedRandom(seed);
        std::vector<int> values;
        for (int i = 0; i < 20; i++)
            values.push_back(SysRandInt(0, 1000000));
        values.push_back(int(SysRandReal(0, 1) * 1e6f));
        return values;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
    // Seeds 0 and 1 give different sequences.
    EXPECT_NE(draw(0), draw(1));
}

TEST_F(PlatformTest, RandomDrawsStayInTheirRanges)
{
    SysSeedRandom(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; i++) {
        // With the bounds given the wrong way round, the draws still span 1 to 5 with both ends
        // included.
        int v = SysRandInt(5, 1);  // swapped bounds
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 5);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);  // every value turns up, both ends included
    EXPECT_EQ(SysRandInt(3, 3), 3);

    bool low = false, high = false;
    for (int i = 0; i < 2000; i++) {
        // The span from INT_MIN to INT_MAX does not fit in an int, yet draws must still reach
        // below -1e9 and above 1e9.
        int v = SysRandInt(INT_MIN, INT_MAX);
        low |= v < -1000000000;
        high |= v > 1000000000;
    }
    EXPECT_TRUE(low && high);

    // A range so narrow that rounding could land on its end, which is excluded.
    float a = 1.0f, b = std::nextafter(1.0f, 2.0f);
    for (int i = 0; i < 1000; i++) {
        float r = SysRandReal(a, b);
        ASSERT_GE(r, a);
        ASSERT_LT(r, b);
        float s = SysRandReal(-3.5f, 2.0f);
        ASSERT_GE(s, -3.5f);
        ASSERT_LT(s, 2.0f);
    }
}

// ---- Text files --------------------------------------------------------------------------------

TEST_F(PlatformTest, ReadingLinesEndsAtLfAndDropsCr)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"crlf", "one\r\ntwo\r\n", {"one", "two"}},
        {"lf", "one\ntwo\n", {"one", "two"}},
        {"no final lf", "one\r\ntwo", {"one", "two"}},
        {"empty lines kept", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"one empty line", "\r\n", {""}},
        {"empty file", "", {}},
        {"high bytes stay bytes", "caf\xE9|\xFF\r\n", {"caf\xE9|\xFF"}},
    };
    std::string dir = MakeScratchDir("platform_read_lines");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir + "/f.txt";
        WriteFile(path, c.bytes);
        // "stale" is put in first to show that SysReadLines replaces the vector's contents rather
        // than appending to them.
        std::vector<std::string> lines = {"stale"};
        ASSERT_TRUE(SysReadLines(path, lines));
        EXPECT_EQ(lines, c.lines);
    }
    std::vector<std::string> lines = {"stale"};
    // A missing file returns false and still empties the vector.
    EXPECT_FALSE(SysReadLines(dir + "/missing.txt", lines));
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(SysReadLines(dir, lines));  // a folder is not a text file
}

TEST_F(PlatformTest, SafeWriteReplacesTheFileWithCrLfLines)
{
    std::string dir = MakeScratchDir("platform_safe_write");
    std::string path = dir + "/scores.dat";
    // The old contents are longer than the new lines, so any leftover tail would show in the
    // comparison.
    WriteFile(path, "old contents that are longer than the new ones\r\n");
    // Every line ends in CRLF, including the last and any empty one; an empty list gives an empty
    // file.
    ASSERT_TRUE(SysWriteLinesSafely(path, {"first", "", "third"}));
    EXPECT_EQ(ReadFile(path), "first\r\n\r\nthird\r\n");
    ASSERT_TRUE(SysWriteLinesSafely(path, {}));
    EXPECT_EQ(ReadFile(path), "");
    // Only the file itself is left in the folder: no temporary file lingers.
    int entries = 0;
    for (auto& e : fs::directory_iterator(dir)) {
        (void)e;
        entries++;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(PlatformTest, FailedSafeWriteKeepsTheOldFile)
{
    std::string dir = MakeScratchDir("platform_safe_write_fail");

    // The target name is taken by a folder: the rename fails, the folder and its content stay.
    fs::create_directories(dir + "/taken/inner");
    WriteFile(dir + "/taken/inner/keep.txt", "keep");
    // The final rename onto a folder fails, so the call returns false.
    EXPECT_FALSE(SysWriteLinesSafely(dir + "/taken", {"x"}));
    EXPECT_EQ(ReadFile(dir + "/taken/inner/keep.txt"), "keep");
    int entries = 0;
    for (auto& e : fs::directory_iterator(dir)) {
        (void)e;
        entries++;
    }
    EXPECT_EQ(entries, 1);  // the temporary file was removed again

    // A folder that does not exist.
    EXPECT_FALSE(SysWriteLinesSafely(dir + "/nowhere/file.txt", {"x"}));
    EXPECT_FALSE(fs::exists(dir + "/nowhere"));

    // The disk fills up in the middle of writing: the old file stays whole.
    {
        std::string path = dir + "/scores.dat";
        std::string old(5000, 'o');
        WriteFile(path, old);
        // The file size limit is lowered to 1000 bytes so that writing 3000 fails. SIGXFSZ is
        // ignored, so the write returns an error instead of the signal's default action ending the
        // process.
        struct rlimit saved;
        getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit small = saved;
        small.rlim_cur = 1000;
        auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        bool written = SysWriteLinesSafely(path, {std::string(3000, 'n')});
        // The limit and the handler are restored straight away, so the writes that follow are not
        // capped.
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(written);
        EXPECT_EQ(ReadFile(path), old);
        // Only the folder and the untouched old file remain, so no temporary file is left behind.
        for (auto& e : fs::directory_iterator(dir))
            EXPECT_TRUE(e.path().filename() == "taken" || e.path().filename() == "scores.dat") << e.path();
    }

    // A read-only folder (root may write anywhere, so this part needs an ordinary user).
    if (geteuid() != 0) {
        std::string locked = dir + "/locked";
        fs::create_directories(locked);
        WriteFile(locked + "/Setup.ini", "Old=1\r\n");
        // Mode 0555 takes away write permission on the folder; 0755 gives it back before the file
        // is read.
        chmod(locked.c_str(), 0555);
        EXPECT_FALSE(SysWriteLinesSafely(locked + "/Setup.ini", {"New=2"}));
        chmod(locked.c_str(), 0755);
        EXPECT_EQ(ReadFile(locked + "/Setup.ini"), "Old=1\r\n");
    }
}

TEST_F(PlatformTest, LogLinesReachTheFileAtOnce)
{
    std::string dir = MakeScratchDir("platform_log");
    std::string path = dir + "/Debug.txt";
    WriteFile(path, "from the last run\r\n");
    int log = SysOpenLog(path);
    // Success returns a positive handle; a failure returns 0, as the last line shows.
    ASSERT_GT(log, 0);
    // Opening the log empties any earlier contents.
    EXPECT_EQ(ReadFile(path), "");  // emptied
    SysLogLine(log, "Start");
    SysLogLine(log, "\tstep");
    // Each line is on disk before the log is closed.
    EXPECT_EQ(ReadFile(path), "Start\r\n\tstep\r\n");  // before closing
    SysCloseLog(log);
    // Lines sent to a closed handle or to handle 0 are dropped.
    SysLogLine(log, "after close");  // ignored
    SysLogLine(0, "no file");
    EXPECT_EQ(ReadFile(path), "Start\r\n\tstep\r\n");
    EXPECT_EQ(SysOpenLog(dir + "/nowhere/Debug.txt"), 0);
}

TEST_F(PlatformTest, FilesAndFolders)
{
    std::string dir = MakeScratchDir("platform_files");
    // The current folder is shared by the whole process, so it is saved here and restored at the
    // end.
    std::string before = SysCurrentDir();
    SysChangeDir(dir);
    EXPECT_EQ(SysCurrentDir(), dir);
    EXPECT_TRUE(SysCreateDir("sub"));
    // Creating a folder that already exists still returns true.
    EXPECT_TRUE(SysCreateDir("sub"));  // already there
    EXPECT_TRUE(SysFileExists("sub"));
    // SysCreateFile makes an empty file; it fails when the parent folder is missing.
    EXPECT_TRUE(SysCreateFile("sub/crash.dat"));
    EXPECT_TRUE(SysFileExists("sub/crash.dat"));
    EXPECT_EQ(fs::file_size(dir + "/sub/crash.dat"), 0u);
    EXPECT_TRUE(SysDeleteFile("sub/crash.dat"));
    EXPECT_FALSE(SysFileExists("sub/crash.dat"));
    EXPECT_FALSE(SysDeleteFile("sub/crash.dat"));
    EXPECT_FALSE(SysCreateFile("missing/crash.dat"));
    SysChangeDir("missing");  // leaves the folder
    EXPECT_EQ(SysCurrentDir(), dir);
    SysChangeDir(before);
}

TEST_F(PlatformTest, ProgramFolderIsWhereTheExecutableLies)
{
    std::string before = SysCurrentDir();
    SysEnterProgramFolder();
    // /proc/self/exe is the Linux link to the running executable.
    EXPECT_EQ(fs::path(SysCurrentDir()), fs::canonical("/proc/self/exe").parent_path());
    SysChangeDir(before);
}

// ---- Dates, memory, exit -----------------------------------------------------------------------

TEST_F(PlatformTest, DateAndTimeTextsKeepTheirFormInAnyLocale)
{
    // LC_TIME is saved before trying locales whose month names are not English; the first one
    // available is used, with "C" last.
    std::string saved = setlocale(LC_TIME, nullptr);
    const char* locales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR", "C"};
    for (const char* name : locales)
        if (setlocale(LC_TIME, name))
            break;
    std::string date = SysDateText(), time = SysTimeText();
    setlocale(LC_TIME, saved.c_str());

    // Whatever the locale, the month must be an English three-letter abbreviation.
    EXPECT_TRUE(std::regex_match(date, std::regex("[0-3][0-9] (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                                  "[0-9]{4}")))
        << date;
    // Allowing seconds up to 69 admits a leap second of 60.
    EXPECT_TRUE(std::regex_match(time, std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]"))) << time;
}

TEST_F(PlatformTest, MemoryFigureGrowsWithAllocation)
{
    int64_t before = SysMemoryAllocated();
    // 8 MiB filled with 1s, so the memory is actually written; the check allows 4096 bytes of
    // slack.
    std::vector<char>* block = new std::vector<char>(8 << 20, 1);
    EXPECT_GE(SysMemoryAllocated(), before + (8 << 20) - 4096);
    delete block;
    EXPECT_GE(SysCollectMemory(), 0);
}

TEST_F(PlatformTest, ExitCallsTheHook)
{
    try {
        // SysExit throws ProgramExit carrying the exit code instead of returning, so a return
        // reaches FAIL.
        SysExit(3);
        FAIL() << "SysExit returned";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.code, 3);
    }
}

}  // namespace
