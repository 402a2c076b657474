// real_window_test.cpp -- every renderer back end in a real window: full screen keeps the picture inside
// its area with black bars around it, and a run's end banner goes over the run's last picture
//
// Needs an X display with GL (Xvfb with Mesa will do); without DISPLAY the tests are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "frame/frame_routine.h"
#include "game/tower.h"
#include "game_fixture.h"
#include "shell/startup.h"
#include "util/settings.h"

using namespace game_fixture;

namespace {

const std::string FontPath = std::string(SOURCE_DIR) + "/data/Files/Common/Blue Highway.ttf";

std::string SlotName(int slot)
{
    return slot == EngineOpenGL ? "OpenGL" : slot == EngineSdl ? "SdlRenderer" : "Software";
}

bool Near(Pixel p, Pixel want, int tolerance = 24)
{
    for (int shift : {0, 8, 16}) {
        int a = int((p >> shift) & 255), b = int((want >> shift) & 255);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

int CountNear(const Pixmap& p, Pixel want)
{
    int n = 0;
    for (Pixel px : p.pixels) n += Near(px, want) ? 1 : 0;
    return n;
}

class RealWindowTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        const char* display = getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no DISPLAY: the back ends need a real window";
        static bool started = false;
        if (!started) {
            started = true;
            CreateTables();
            PlatformStart();
            VidSetTitle("real window test");
        }
        VidSelectEngine(GetParam());
    }
    void TearDown() override { VidClose(); }
};

// Where the picture of the open full-screen display lies in its window, and the window's pixels.
struct Shot {
    Pixmap window;
    VidRect picture;
    bool InPicture(int x, int y) const
    {
        return x >= picture.x && x < picture.x + picture.width && y >= picture.y && y < picture.y + picture.height;
    }
    int BarPixelsNotBlack() const
    {
        int n = 0;
        for (int y = 0; y < window.height; y++)
            for (int x = 0; x < window.width; x++)
                if (!InPicture(x, y) && (window.pixels[size_t(y) * window.width + x] & 0xFFFFFF) != 0) n++;
        return n;
    }
    Pixel At(int x, int y) const { return window.pixels[size_t(picture.y + y) * window.width + picture.x + x]; }
};

}  // namespace

// Full screen on a desktop of another shape: a wide picture gets bars above and below, a tall one
// beside it. Shapes and sprites reaching past the drawing area, a clear in colour and a kept picture
// all stay inside it.
TEST_P(RealWindowTest, FullScreenDrawsOnlyInsideItsAreaAndTheBarsStayBlack)
{
    constexpr Pixel Red = 0xFFFF0000, Cls = 0xFF1E3CC8, Green = 0xFF00FF00;
    struct Case {
        const char* what;
        int width, height;
    };
    int checked = 0;
    for (Case c : {Case{"wide", 1600, 900}, Case{"tall", 600, 800}}) {
        SCOPED_TRACE(c.what);
        VidSelectEngine(GetParam());
        if (!VidOpen(c.width, c.height, 32, 60)) GTEST_SKIP() << SlotName(GetParam()) << " could not start here";
        Shot shot;
        shot.window = VidGrabWindow();
        shot.picture = VidPictureRect(shot.window.width, shot.window.height, c.width, c.height);
        ASSERT_EQ(shot.picture.width, VidWidth());
        ASSERT_EQ(shot.picture.height, VidHeight());
        if (shot.picture.width == shot.window.width && shot.picture.height == shot.window.height) {
            VidClose();
            continue;   // the desktop has this shape: no bars
        }
        checked++;
        VidSetVirtualResolution(640, 480);
        GfxAutoMidHandle(true);
        Pixmap square;
        square.width = square.height = 64;
        square.pixels.assign(64 * 64, Green);
        int sprite = GfxImageFromPixmap(square, 0);

        GfxSetClsColor(30, 60, 200);
        GfxCls();
        GfxSetBlend(BlendSolid);
        GfxSetRotation(0);
        GfxSetScale(1, 1);
        GfxSetColor(255, 0, 0);
        GfxDrawRect(-100, -100, 840, 680);   // well past every edge
        GfxSetColor(255, 255, 255);
        GfxSetRotation(30);
        GfxSetScale(3, 3);
        GfxDrawImage(sprite, 630, 470);      // over the bottom-right corner
        GfxDrawImage(sprite, 5, 5);          // over the top-left corner
        GfxSetRotation(0);
        GfxSetScale(1, 1);
        shot.window = VidGrabWindow();
        EXPECT_EQ(shot.BarPixelsNotBlack(), 0) << "drawing reached the bars";
        EXPECT_EQ(shot.At(shot.picture.width / 2, shot.picture.height / 2), Red);
        EXPECT_EQ(shot.At(1, shot.picture.height - 2), Red) << "the picture is drawn up to its edge";
        EXPECT_TRUE(Near(shot.At(shot.picture.width - 2, shot.picture.height - 2), Green));

        // The next frame's clear paints its colour inside and leaves the bars black.
        VidPresent(false);
        GfxCls();
        shot.window = VidGrabWindow();
        EXPECT_EQ(shot.BarPixelsNotBlack(), 0) << "after a clear";
        EXPECT_EQ(shot.At(0, 0), Cls);
        EXPECT_EQ(shot.At(shot.picture.width - 1, shot.picture.height - 1), Cls);

        // A picture kept over a present comes back to its own place, not shifted into a bar.
        GfxSetBlend(BlendSolid);
        GfxSetColor(255, 0, 0);
        GfxDrawRect(0, 0, 320, 480);   // the left half red, the right half the clear colour
        VidKeepPresentedPicture(true);
        VidPresent(false);
        VidKeepPresentedPicture(false);
        shot.window = VidGrabWindow();
        EXPECT_EQ(shot.BarPixelsNotBlack(), 0) << "after a kept present";
        EXPECT_EQ(shot.At(2, shot.picture.height / 2), Red);
        EXPECT_EQ(shot.At(shot.picture.width - 3, shot.picture.height / 2), Cls);
        VidClose();
    }
    if (checked == 0) GTEST_SKIP() << "the desktop has the shape of both pictures";
}

// The banner shows the run's last picture, also when the frame that ended the run was one a slow
// system skips (its sprites not drawn, itself not presented).
TEST_P(RealWindowTest, EndBannerGoesOverTheRunsLastPicture)
{
    constexpr Pixel HeroColour = 0xFFE0A040, FloorColour = 0xFF10F010, Yellow = 0xFFFFFF00;
    for (int endPhase : {0, 1}) {
        SCOPED_TRACE(endPhase == 1 ? "ended on a skipped frame" : "ended on a drawn frame");
        VidSelectEngine(GetParam());
        if (!VidOpen(800, 600, 0, 60)) GTEST_SKIP() << SlotName(GetParam()) << " could not start here";
        VidSetVirtualResolution(1280, 960);
        VirtualWidth = 1280;
        VirtualHeight = 960;
        GfxAutoMidHandle(true);
        HeroImage = MakeStrip("hero", 128, 128, 13, [](int, int x, int) { return x >= 64 ? HeroColour : 0; });
        FloorImage = MakeStrip("floor", 64, 64, 1, [](int, int, int) { return FloorColour; });
        BlockImage = MakeStrip("blocks", 64, 64, 16, [](int, int, int) { return 0xFF2020F0u; });
        RockImage = StarImage = 0;
        FontTable[5] = GfxLoadFont(FontPath, 60);
        SizedFontTable[15] = GfxLoadFont(FontPath, 24);
        DrawLimits[1] = 1000;
        DrawLimits[3] = 250;
        EngineSettings[SettingSlowSystem] = 1;    // a slow system: every second frame is skipped
        EngineSettings[SettingMusicVolume] = 0;   // no music
        TargetFrameRate = 30;
        PlayState = 0;            // no pause menu should the window lose the focus
        OverlayOn = 0;

        StartRun();
        ClearTower();
        PlayRunFrame();
        PlayRunFrame();
        if (FramePhase != endPhase) PlayRunFrame();
        ASSERT_EQ(FramePhase, endPhase);
        ::Run.endCode = 1;   // as a rock does
        ASSERT_EQ(PlayRunFrame(), 1);
        ShowRunEnd(1);

        Pixmap shown = GfxGrabPixmap(0, 0, 800, 600);
        // At 800 x 600 the hero's solid half covers x 420..459, y 410..489; the floor y 490..529.
        Pixmap hero = GfxGrabPixmap(425, 415, 30, 50);
        Pixmap floor = GfxGrabPixmap(0, 495, 800, 30);
        Pixmap banner = GfxGrabPixmap(200, 250, 400, 100);
        EXPECT_GT(CountNear(hero, HeroColour), 1200) << "the hero";
        EXPECT_GT(CountNear(floor, FloorColour), 20000) << "the floor";
        EXPECT_GT(CountNear(banner, Yellow), 200) << "the banner's words";
        if (HasFailure()) SavePixmapPNG(shown, MakeScratchDir("banner") + "/shown.png", 1);
        VidClose();
    }
    EngineSettings[SettingSlowSystem] = 0;
}

INSTANTIATE_TEST_SUITE_P(Engines, RealWindowTest, ::testing::Values(EngineOpenGL, EngineSdl, EngineSoftware),
                         [](const ::testing::TestParamInfo<int>& info) { return SlotName(info.param); });
