// quit_from_waits_test.cpp -- a close request in any of the game's waits leaves through the farewell, and
// a run that had ended is recorded on the way out
#include <functional>
#include <string>

#include "frame/frame_routine.h"
#include "frame/pause_menu.h"
#include "game_fixture.h"
#include "util/settings.h"
#include "platform/input.h"
#include "platform/system.h"
#include "scores/score_file.h"
#include "shell/farewell.h"
#include "shell/startup.h"

using namespace game_fixture;

namespace {

int Farewells = 0;
int PlayStateAtFarewell = -1;
int PresentsAtFarewell = -1;
int PresentsAtStart = 0;

// The real farewell, counted.
void CountedFarewell()
{
    Farewells++;
    PlayStateAtFarewell = PlayState;
    PresentsAtFarewell = TestPresentCount() - PresentsAtStart;
    Farewell();
}

enum class CloseBy { WindowButton, AltF4 };

struct WaitCase {
    const char* name;
    std::function<void()> wait;   // runs up to the wait and through it
    std::function<bool()> inWait;  // true once the wait is reached (the script then holds the key and asks to close)
    int key;                       // held while the close request comes
    CloseBy close;
    int playStateAtFarewell;
    size_t runsRecorded;
};

}  // namespace

TEST(QuitFromWaits, ACloseRequestWhileTheKeyIsHeldReachesTheFarewell)
{
    const WaitCase cases[] = {
        {"the pause after a run's end banner", [] { RecordRun(1); }, [] { return true; }, KeyEscape,
         CloseBy::WindowButton, 1, 1},
        {"the name entry's wait for the ending press", [] { RecordRun(1); }, [] { return PlayState == 0; }, KeyReturn,
         CloseBy::AltF4, 0, 1},
        {"the splash", [] { HoldSplash(Clock() + 2500); }, [] { return true; }, KeyReturn, CloseBy::WindowButton, 1, 0},
        {"the pause menu's wait for Escape's release", [] { PauseMenu(); }, [] { return true; }, KeyEscape,
         CloseBy::WindowButton, 1, 0},
    };
    const FrameHookTable saved = FrameHooks;
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenGameDisplay(320, 240);
        FrameHooks.Farewell = CountedFarewell;
        TestReleaseAll();
        PlayerName = "";
        ScoreList.clear();
        RunScore = 500;
        PlayState = 1;
        EngineSettings[SettingMusicVolume] = 0;   // no music
        Farewells = 0;
        PlayStateAtFarewell = PresentsAtFarewell = -1;
        PresentsAtStart = TestPresentCount();
        const std::string folder = MakeScratchDir("quit_from_waits/Files/252");
        SysChangeDir(folder);

        int farewellOpened = -1;
        TestSetInputScript([&](int ms) {
            if (Farewells > 0) {   // the thank-you window: a fresh key ends it
                if (farewellOpened < 0) farewellOpened = ms;
                if (ms > farewellOpened + 100) TestKeyDown(KeySpace);
                return;
            }
            if (!c.inWait()) return;
            TestKeyDown(c.key);
            if (c.close == CloseBy::AltF4) {
                TestKeyDown(KeyLeftAlt);
                TestKeyDown(KeyF4);
            } else {
                TestRequestClose();
            }
        });
        int exitCode = -1;
        try {
            c.wait();
        } catch (const ProgramExit& exit) {
            exitCode = exit.code;
        }
        TestSetInputScript(nullptr);
        TestReleaseAll();

        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(Farewells, 1);
        EXPECT_EQ(PlayStateAtFarewell, c.playStateAtFarewell);
        EXPECT_EQ(PresentsAtFarewell, 0);   // left inside the wait, before any frame was shown
        ASSERT_EQ(ScoreList.size(), c.runsRecorded);
        if (c.runsRecorded > 0) {
            EXPECT_EQ(ScoreList.front().Score, 500);
            EXPECT_EQ(ScoreList.front().Quit, 0);
            EXPECT_TRUE(SysFileExists(folder + "/scores.dat"));
        }
    }
    FrameHooks = saved;
}
