// frame_hooks_test.cpp -- what FinishFrame sets off in the layers above, through counting fakes in its hook table
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/display_state.h"
#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "util/settings.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/headless_script.h"
#include "shell/setup_file.h"
#include "test_support.h"

namespace {

// How often each hook ran, and the presents made before the farewell.
struct HookCounts {
    // Field order is the order the cases below use in their brace lists: save, screenshot, panel,
    // music, apply, farewell, then presentsAtFarewell.
    int save = 0, screenshot = 0, panel = 0, music = 0, apply = 0, farewell = 0;
    int presentsAtFarewell = -1;   // -1: no farewell

    // The defaulted comparison checks all seven fields, so one EXPECT_EQ covers a whole frame, and
    // PrintTo below names each field when it fails.
    bool operator==(const HookCounts&) const = default;
};

// A global, because the fake hooks are lambdas that capture nothing; SetUp and each case reset it.
HookCounts Counts;
// Baseline for presentsAtFarewell, so a farewell after the frame's single present reads 1.
int PresentsAtStart = 0;

void PrintTo(const HookCounts& c, std::ostream* out)
{
    *out << "save " << c.save << ", screenshot " << c.screenshot << ", panel " << c.panel << ", music " << c.music
         << ", apply " << c.apply << ", farewell " << c.farewell << " after " << c.presentsAtFarewell << " presents";
}

struct HookFrame {
    std::function<void()> input;   // given before the frame
    HookCounts after;              // the counts once the frame has finished
};

struct HookCase {
    const char* name;
    int slowSystem;   // EngineSettings entry 7
    int phase;        // FramePhase of the first frame
    std::vector<HookFrame> frames;
};

// Down then up before the frame: the frame sees a hit even though the key is no longer held.
void Press(int key)
{
    TestKeyDown(key);
    TestKeyUp(key);
}

class FrameHooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseHeadlessPlatform();
        TestReleaseAll();
        ASSERT_TRUE(OpenTestDisplay(320, 240, 320, 240));
        OverlayOn = 0;
        HeadlessSetClock(1000);
        FrameStartTime = 1000;
        // Keeps the real hooks so TearDown can put them back; otherwise later tests would run
        // these counting fakes.
        saved = FrameHooks;
        Counts = HookCounts{};
        FrameHooks.SaveSetup = [] { Counts.save++; };
        FrameHooks.TakeScreenshot = [] { Counts.screenshot++; };
        FrameHooks.SettingsMenu = [] { Counts.panel++; };
        FrameHooks.UpdateMusic = [] { Counts.music++; };
        FrameHooks.ApplyGraphics = [] { Counts.apply++; };
        // The fake only counts and returns, so the case goes on to its checks instead of ending
        // the program.
        FrameHooks.Farewell = [] {
            Counts.farewell++;
            Counts.presentsAtFarewell = TestPresentCount() - PresentsAtStart;
        };
    }
    void TearDown() override
    {
        FrameHooks = saved;
        TestReleaseAll();
        VidClose();
    }

    FrameHookTable saved;
};

}  // namespace

TEST_F(FrameHooksTest, EachFrameSetsOffItsHooks)
{
    // The slow-system F11 case starts on phase 1, a skipped frame, so the shot waits for the next
    // frame; the other cases start on phase 0 or present every frame.
    const std::vector<HookCase> cases = {
        {"a quiet frame: the panel and the music once each", 0, 0, {{[] {}, {0, 0, 1, 1, 0, 0, -1}}}},
        {"Tab: the settings saved once, the panel flipped", 0, 0,
         {{[] { Press(KeyTab); }, {1, 0, 1, 1, 0, 0, -1}}, {[] {}, {1, 0, 2, 2, 0, 0, -1}}}},
        {"F11 on a skipped frame of a slow system: the shot one frame later", 1, 1,
         {{[] { Press(KeyF11); }, {0, 0, 1, 1, 0, 0, -1}}, {[] {}, {0, 1, 2, 2, 0, 0, -1}}}},
        {"F11 on a normal frame: the shot at once", 0, 1, {{[] { Press(KeyF11); }, {0, 1, 1, 1, 0, 0, -1}}}},
        {"a close request: the farewell after the frame's present", 0, 0,
         {{[] { TestRequestClose(); }, {0, 0, 1, 1, 0, 1, 1}}}},
    };
    for (const HookCase& c : cases) {
        SCOPED_TRACE(c.name);
        Counts = HookCounts{};
        EngineSettings[SettingSlowSystem] = c.slowSystem;
        FramePhase = c.phase;
        SettingsOpen = 0;
        PresentsAtStart = TestPresentCount();
        int frame = 0;
        for (const HookFrame& f : c.frames) {
            SCOPED_TRACE("frame " + std::to_string(++frame));
            f.input();
            BeginFrame(1);
            FinishFrame(0);
            EXPECT_EQ(Counts, f.after);
        }
        // Each Tab saves once and flips the menu, so after n saves SettingsOpen is n % 2; in the
        // Tab case, 1 save leaves it open.
        const int tabs = Counts.save;
        EXPECT_EQ(SettingsOpen, tabs % 2);
        TestReleaseAll();
    }
    // EngineSettings is global and TearDown does not restore it, so the slow-system case must not
    // leak into later tests.
    EngineSettings[SettingSlowSystem] = 0;
}
