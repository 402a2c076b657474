// pause_menu_test.cpp -- the pause menu frame by frame: latch, moves, choices, the swarm, the random source
#include <filesystem>
#include <functional>
#include <initializer_list>

#include "frame/frame_routine.h"
#include "frame/pause_menu.h"
#include "game_fixture.h"
#include "input/controls.h"
#include "platform/input.h"
#include "platform/system.h"

using namespace game_fixture;

namespace {

constexpr int KeyK = 75;
const std::string StartFolder = std::filesystem::current_path().string();

class PauseMenuTest : public ::testing::Test {
protected:
    PauseMenuState state;

    void SetUp() override
    {
        // A settings panel closed over the menu saves Setup.ini: into a scratch data folder, not the build's.
        const std::string dataFolder = MakeScratchDir("pause_menu") + "/Files/252";
        std::filesystem::create_directories(dataFolder);
        SysChangeDir(dataFolder);
        OpenGameDisplay(320, 240);
        OverlayOn = 0;
        PlayState = 2;
        SetDefaultBindings();
        TestReleaseAll();
        TestSetInputScript(nullptr);
    }
    void TearDown() override
    {
        TestSetInputScript(nullptr);
        TestReleaseAll();
        PlayState = 0;
        VidClose();
        SysChangeDir(StartFolder);
    }

    // One menu frame with exactly these keys held.
    int Frame(std::initializer_list<int> keys = {})
    {
        TestReleaseAll();
        for (int key : keys) TestKeyDown(key);
        return PauseMenuFrame(state);
    }
};

TEST_F(PauseMenuTest, MovesWrapAndWaitForTheLatch)
{
    struct Case {
        const char* what;
        int startSelection;
        std::initializer_list<int> keys;
        int selection;
    };
    const Case cases[] = {
        {"up on Continue highlights Quit", 0, {KeyUp}, 1},
        {"down on Continue highlights Quit", 0, {KeyDown}, 1},
        {"down on Quit wraps to Continue", 1, {KeyDown}, 0},
        {"up on Quit highlights Continue", 1, {KeyUp}, 0},
        {"up and down together move up only", 0, {KeyUp, KeyDown}, 1},
        {"up and down together on Quit move up only", 1, {KeyUp, KeyDown}, 0},
        {"player 3's down moves like player 1's", 0, {KeyK}, 1},
    };
    ControlBindings[(3 - 1) * 20 + SlotDown] = KeyK;
    for (const Case& c : cases) {
        state = PauseMenuState{};
        state.selection = c.startSelection;
        Frame();   // nothing held: the latch opens
        EXPECT_EQ(Frame(c.keys), 0) << c.what;
        EXPECT_EQ(state.selection, c.selection) << c.what;
        Frame(c.keys);   // still held: no second move
        EXPECT_EQ(state.selection, c.selection) << c.what;
    }
}

TEST_F(PauseMenuTest, InputsHeldWhenTheMenuOpensDoNothingUntilReleased)
{
    // The jump (player 1's up) and the space bar held as the menu opens.
    for (int i = 0; i < 5; i++) EXPECT_EQ(Frame({KeyUp, KeySpace}), 0);
    EXPECT_EQ(state.selection, 0);
    Frame();
    Frame({KeyUp});
    EXPECT_EQ(state.selection, 1);
    // A choice in the frame of a move is ignored; the next press chooses.
    Frame({KeySpace});
    EXPECT_EQ(state.result, 0);
    Frame();
    EXPECT_EQ(Frame({KeySpace}), PauseQuit);
}

TEST_F(PauseMenuTest, ReturnChoosesAsTheSpaceBarDoes)
{
    for (int selection : {0, 1}) {
        state = PauseMenuState{};
        state.selection = selection;
        Frame();   // the latch opens
        EXPECT_EQ(Frame({KeyReturn}), selection == 0 ? PauseContinue : PauseQuit);
    }
}

TEST_F(PauseMenuTest, TheSwarmIsTheSameInEveryFrame)
{
    // The random source after a frame is where the fixed seed and the same draws leave it.
    std::vector<int> after;
    for (int i = 0; i < 3; i++) {
        Frame();
        after.push_back(SysRandInt(0, 1 << 30));
    }
    EXPECT_EQ(after[0], after[1]);
    EXPECT_EQ(after[1], after[2]);
}

// Escape held in a run opens the menu from the frame routine; the opening press does not close it.
// Scripted by the virtual clock: Escape for 100 ms, then down, then the space bar.
class PauseFromTheRun : public PauseMenuTest {
protected:
    int opened = 0;
    int frames = 0;
    void SetUp() override
    {
        PauseMenuTest::SetUp();
        PlayState = 1;
        HeadlessSetClock(10000);
        FrameStartTime = 10000;
    }
    int RunFrame()
    {
        BeginFrame(1);
        ResetDrawState();
        return FinishFrame(0);
    }
};

TEST_F(PauseFromTheRun, EscapeOpensItsReleaseKeepsItOpenAndTheNextEscapeLeavesWithTheHighlight)
{
    int start = Clock();
    int presents = TestPresentCount();
    TestSetInputScript([&](int ms) {
        int t = ms - start;
        bool escape = t < 100 || (t >= 600 && t < 700);
        escape ? TestKeyDown(KeyEscape) : TestKeyUp(KeyEscape);
    });
    EXPECT_EQ(RunFrame(), PauseContinue);
    EXPECT_EQ(PlayState, 1);
    EXPECT_GE(Clock() - start, 600) << "the opening Escape did not close it";
    EXPECT_GE(TestPresentCount() - presents, 25);

    // Quit highlighted, then Escape: Quit.
    start = Clock();
    TestSetInputScript([&](int ms) {
        int t = ms - start;
        (t < 100 || (t >= 600 && t < 700)) ? TestKeyDown(KeyEscape) : TestKeyUp(KeyEscape);
        (t >= 300 && t < 400) ? TestKeyDown(KeyDown) : TestKeyUp(KeyDown);
    });
    EXPECT_EQ(RunFrame(), PauseQuit);
}

// Tab in a run holds the run still: the settings panel opens over the pause menu, and closing the
// panel leaves the menu open until the player chooses.
TEST_F(PauseFromTheRun, TabInARunOpensThePanelOverThePauseMenu)
{
    int start = Clock();
    bool closedPanel = false, pausedWithPanel = false, pausedAfterPanel = false;
    TestSetInputScript([&](int ms) {
        int t = ms - start;
        if (PlayState == 2 && SettingsOpen == 1)
            pausedWithPanel = true;
        if (t >= 300 && !closedPanel) {
            TestKeyDown(KeyTab);
            TestKeyUp(KeyTab);
            closedPanel = true;
        }
        if (closedPanel && t >= 500 && PlayState == 2 && SettingsOpen == 0)
            pausedAfterPanel = true;
        (t >= 1000 && t < 1100) ? TestKeyDown(KeySpace) : TestKeyUp(KeySpace);
    });
    TestKeyDown(KeyTab);
    TestKeyUp(KeyTab);
    EXPECT_EQ(RunFrame(), PauseContinue);
    EXPECT_TRUE(pausedWithPanel) << "the panel did not open over the pause menu";
    EXPECT_TRUE(pausedAfterPanel) << "closing the panel let the run go on";
    EXPECT_GE(Clock() - start, 1000);
    EXPECT_EQ(PlayState, 1);
}

TEST_F(PauseFromTheRun, QuitWithTheSpaceBarReturnsNinetyNine)
{
    int start = Clock();
    TestSetInputScript([&](int ms) {
        int t = ms - start;
        t < 50 ? TestKeyDown(KeyEscape) : TestKeyUp(KeyEscape);
        (t >= 200 && t < 300) ? TestKeyDown(KeyUp) : TestKeyUp(KeyUp);
        (t >= 400 && t < 500) ? TestKeyDown(KeySpace) : TestKeyUp(KeySpace);
    });
    EXPECT_EQ(RunFrame(), PauseQuit);
}

TEST_F(PauseFromTheRun, LosingTheWindowOpensItAndAMinimisedMenuDrawsNothing)
{
    int start = Clock();
    TestLoseFocus();
    TestMinimise(true);
    int presents = TestPresentCount();
    int minimisedPresents = -1;
    TestSetInputScript([&](int ms) {
        int t = ms - start;
        if (t >= 1000 && minimisedPresents < 0) {
            minimisedPresents = TestPresentCount() - presents;
            TestMinimise(false);
        }
        (t >= 1500 && t < 1600) ? TestKeyDown(KeySpace) : TestKeyUp(KeySpace);
    });
    EXPECT_EQ(RunFrame(), PauseContinue);
    EXPECT_EQ(minimisedPresents, 0) << "nothing is shown while minimised";
    EXPECT_GE(TestPresentCount() - presents, 20) << "shown again once restored";
    // A run frame without a new loss goes on without the menu.
    start = Clock();
    RunFrame();
    EXPECT_LT(Clock() - start, 20);
}

TEST_F(PauseFromTheRun, TheGamesRandomSequenceDiffersAfterEachPause)
{
    std::vector<int> draws;
    for (int pause = 0; pause < 2; pause++) {
        int start = Clock();
        TestSetInputScript([&](int ms) {
            int t = ms - start;
            t < 50 ? TestKeyDown(KeyEscape) : TestKeyUp(KeyEscape);
            (t >= 200 + 300 * pause && t < 300 + 300 * pause) ? TestKeyDown(KeySpace) : TestKeyUp(KeySpace);
        });
        EXPECT_EQ(RunFrame(), PauseContinue);
        TestSetInputScript(nullptr);
        draws.push_back(SysRandInt(0, 1 << 30));
    }
    EXPECT_NE(draws[0], draws[1]);
}

}  // namespace
