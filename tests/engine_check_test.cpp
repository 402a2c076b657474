// engine_check_test.cpp -- the sprite budgets from a best count, and whole engine tests on fast and slow machines
#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <memory>

#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "platform/display.h"
#include "platform/render.h"
#include "platform/system.h"
#include "platform/headless_script.h"
#include "shell/common_assets.h"
#include "util/debug_log.h"
#include "shell/display_setup.h"
#include "shell/startup.h"
#include "test_support.h"
#include "frame/engine_check.h"
#include "util/settings.h"

namespace {

// The tests move between folders; every scratch folder is made from where the program started.
const std::string StartFolder = std::filesystem::current_path().string();

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseHeadlessPlatform();
        SysChangeDir(StartFolder);
        TestSetInputScript(nullptr);
        folder = MakeScratchDir(std::string("engine_test_") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        SysChangeDir(folder);
        OpenDebugLog();
    }
    void TearDown() override
    {
        TestSetInputScript(nullptr);
        CloseDebugLog();
        VidClose();
    }

    std::vector<std::string> Log() { return LogLines(folder); }
    bool Logged(const std::string& line) { return HasLine(Log(), line); }

    // A small display keeps the many test sprites cheap; the test sprite is a real 16 x 16 picture.
    void OpenSmallDisplay()
    {
        ASSERT_TRUE(OpenTestDisplay(160, 120, 1280, 960));
        Pixmap strip;
        strip.width = 16 * 64;
        strip.height = 16;
        strip.pixels.assign(strip.width * strip.height, 0xFF4080FF);
        ASSERT_TRUE(SavePixmapPNG(strip, folder + "/icons.png", 1));
        GfxAutoMidHandle(true);
        IconsImageSharp = GfxLoadAnimImage(folder + "/icons.png", 16, 16, 0, 64, ImageMasked);
        ASSERT_NE(IconsImageSharp, 0);
    }

    std::string folder;
};

TEST_F(EngineTest, LimitsFromTheBestCount)
{
    struct Case {
        int best;
        int slowBefore;
        int main, glow, particles;
        int slowAfter, rate;
    } cases[] = {
        {2500, 0, 1000, 1000, 500, 0, 60},
        {2000, 0, 1000, 800, 400, 1, 30},
        {1000, 0, 1000, 500, 250, 1, 30},
        {0, 0, 1000, 500, 250, 1, 30},
        {20000, 0, 8000, 8000, 4000, 0, 60},
        {20000, 1, 8000, 8000, 4000, 1, 30},
    };
    for (const Case& c : cases) {
        CreateTables();
        OpenDebugLog();
        EngineSettings[SettingSlowSystem] = c.slowBefore;
        int target = c.slowBefore ? 30 : 60;
        TargetFrameRate = target;
        ApplyEngineTestLimits(c.best, target);
        EXPECT_EQ(DrawLimits[1], c.main) << c.best;
        EXPECT_EQ(DrawLimits[2], c.glow) << c.best;
        EXPECT_EQ(DrawLimits[3], c.particles) << c.best;
        EXPECT_EQ(EngineSettings[SettingSlowSystem], c.slowAfter) << c.best;
        EXPECT_EQ(TargetFrameRate, c.rate) << c.best;
        EXPECT_EQ(Logged("Settings Overwritten, Set to Default Lower Limits at 30fps."), c.rate == 30) << c.best;
        EXPECT_TRUE(Logged("\tMaximum Sprites Allowed for " + std::to_string(target) + " Frames Per Second"));
    }
}

TEST_F(EngineTest, ReportShowsTheMeasuredLimitsBeforeTheLowerLimits)
{
    ApplyEngineTestLimits(2000, 60);
    std::vector<std::string> expected = {"",
                                         "Engine Test Results",
                                         "",
                                         "\tMaximum Sprites Allowed for 60 Frames Per Second",
                                         "\tMain sprites : 800",
                                         "\tGlowy Sprites : 800",
                                         "\tParticles : 400",
                                         "",
                                         "Settings Overwritten, Set to Default Lower Limits at 30fps."};
    std::vector<std::string> lines = Log();
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - expected.size(), lines.end()), expected);
}

TEST_F(EngineTest, AFastMachineReachesTheTopCount)
{
    OpenSmallDisplay();
    OverlayOn = 1;
    int presents = TestPresentCount();
    RunEngineTest(60, 2);
    EXPECT_EQ(TestPresentCount() - presents, 40 * 8);   // every batch of 500 .. 20000 ran
    EXPECT_EQ(DrawLimits[1], 8000);
    EXPECT_EQ(DrawLimits[2], 8000);
    EXPECT_EQ(DrawLimits[3], 4000);
    EXPECT_EQ(TargetFrameRate, 60);
    EXPECT_EQ(EngineSettings[SettingSlowSystem], 0);
    EXPECT_EQ(OverlayOn, 0);

    std::vector<std::string> lines = Log();
    auto start = std::find(lines.begin(), lines.end(), "Starting Engine Test");
    ASSERT_NE(start, lines.end());
    ASSERT_NE(start + 1, lines.end());
    EXPECT_EQ(*(start + 1), "Aiming for 60,2");
    EXPECT_TRUE(Logged("Test Complete"));
    EXPECT_FALSE(Logged("Settings Overwritten, Set to Default Lower Limits at 30fps."));
}

TEST_F(EngineTest, AMachineAlreadyKnownSlowAimsAtThirty)
{
    OpenSmallDisplay();
    EngineSettings[SettingSlowSystem] = 1;
    RunEngineTest(60, 2);
    EXPECT_TRUE(Logged("Aiming for 30,2"));
    EXPECT_TRUE(Logged("\tMaximum Sprites Allowed for 30 Frames Per Second"));
    EXPECT_TRUE(Logged("Settings Overwritten, Set to Default Lower Limits at 30fps."));
    EXPECT_EQ(TargetFrameRate, 30);
    EXPECT_EQ(EngineSettings[SettingSlowSystem], 1);
}

// The machine is slow for a span of frames: each of them takes 25 ms longer (a stall of the system
// when the span is short, a slow machine when it never ends).
void SlowFrames(int firstSlowFrame, int lastSlowFrame = 1 << 30)
{
    int base = TestPresentCount();
    auto seen = std::make_shared<int>(base);
    TestSetInputScript([base, seen, firstSlowFrame, lastSlowFrame](int) {
        int presents = TestPresentCount();
        if (presents != *seen) {
            *seen = presents;
            int frame = presents - base;
            if (frame >= firstSlowFrame && frame <= lastSlowFrame) {
                HeadlessAdvanceClock(25);
            }
        }
    });
}

TEST_F(EngineTest, ABatchTheMachineMissesEveryTimeEndsTheTest)
{
    OpenSmallDisplay();
    // Batches of 500 .. 2500 sprites are the first 40 frames; the machine slows from the batch of 3000
    // on, which is measured three times before the test gives up.
    SlowFrames(41);
    int presents = TestPresentCount();
    RunEngineTest(60, 2);
    EXPECT_EQ(TestPresentCount() - presents, 5 * 8 + 3 * 8);
    EXPECT_EQ(DrawLimits[1], 1000);   // best 2500
    EXPECT_EQ(DrawLimits[2], 1000);
    EXPECT_EQ(DrawLimits[3], 500);
    EXPECT_EQ(EngineSettings[SettingSlowSystem], 0);
    EXPECT_EQ(TargetFrameRate, 60);
}

// One stall of the system during a batch is measured again and changes nothing; so do two stalls in a
// row. Only a third miss of the same batch would count.
TEST_F(EngineTest, AHiccupInABatchIsMeasuredAgainAndChangesNothing)
{
    struct Case {
        int first, last;
    } cases[] = {{45, 48}, {13, 16}, {45, 48 + 8}, {313 - 8 * 3, 320 - 8 * 3}};
    for (const Case& c : cases) {
        CreateTables();
        OpenDebugLog();
        OpenSmallDisplay();
        SlowFrames(c.first, c.last);
        RunEngineTest(60, 2);
        TestSetInputScript(nullptr);
        EXPECT_EQ(DrawLimits[1], 8000) << c.first;
        EXPECT_EQ(EngineSettings[SettingSlowSystem], 0) << c.first;
        EXPECT_EQ(TargetFrameRate, 60) << c.first;
        EXPECT_FALSE(Logged("Settings Overwritten, Set to Default Lower Limits at 30fps.")) << c.first;
    }
}

TEST_F(EngineTest, AMachineTooSlowForAThousandSpritesBecomesASlowSystem)
{
    OpenSmallDisplay();
    SlowFrames(9);   // slow from the first measured batch on; the warm-up is never counted
    int presents = TestPresentCount();
    RunEngineTest(60, 2);
    EXPECT_EQ(TestPresentCount() - presents, 8 + 3 * 8);
    EXPECT_EQ(DrawLimits[1], 1000);
    EXPECT_EQ(DrawLimits[2], 500);
    EXPECT_EQ(DrawLimits[3], 250);
    EXPECT_EQ(EngineSettings[SettingSlowSystem], 1);
    EXPECT_EQ(TargetFrameRate, 30);
    EXPECT_TRUE(Logged("Settings Overwritten, Set to Default Lower Limits at 30fps."));
}

// A player who chose "Draw all Frames" keeps it: a slow finding is told in a notice, not applied.
TEST_F(EngineTest, APlayersChoiceToDrawAllFramesIsKeptOnASlowMachine)
{
    OpenSmallDisplay();
    EngineSettings[SettingAllFramesChosen] = 1;
    NoticeList.clear();
    SlowFrames(9);
    RunEngineTest(60, 2);
    EXPECT_EQ(DrawLimits[1], 1000);
    EXPECT_EQ(EngineSettings[SettingSlowSystem], 0);
    EXPECT_EQ(TargetFrameRate, 60);
    EXPECT_FALSE(Logged("Settings Overwritten, Set to Default Lower Limits at 30fps."));
    EXPECT_TRUE(Logged("\tSlow system found, but every frame is drawn as chosen in the settings."));
    ASSERT_EQ(NoticeList.size(), 1u);
    EXPECT_EQ(NoticeList[0].txt, "This machine seems slow: Frameskip in the settings (Tab) may help.");
    EngineSettings[SettingAllFramesChosen] = 0;
}

}  // namespace
