// game_fixture.h -- a display, test pictures and sounds for the game's tests
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/asset_handles.h"
#include "frame/draw_helpers.h"
#include "game/backdrop.h"
#include "game/game_assets.h"
#include "game/game_loop.h"
#include "input/controls.h"
#include "input/input_names.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/headless_script.h"
#include "platform/input.h"
#include "platform/render.h"
#include "shell/common_assets.h"
#include "shell/display_setup.h"
#include "shell/setup_file.h"
#include "test_support.h"

namespace game_fixture {

constexpr Pixel Solid = 0xFFC0C0C0;

// A 1280 x 960 software display with one virtual unit per pixel, as the game runs on a 4:3 screen.
// A smaller display keeps the same virtual area and only draws fewer pixels.
inline void OpenGameDisplay(int width = 1280, int height = 960, int virtualWidth = 1280, int virtualHeight = 960)
{
    UseHeadlessPlatform();
    ASSERT_TRUE(OpenTestDisplay(width, height, virtualWidth, virtualHeight));
    GfxAutoMidHandle(true);
    DrawLimits[1] = 1000;   // what the engine test leaves on any machine
    DrawLimits[3] = 250;
}

// Saves a strip of frames (each w x h) and loads it with centred handles; fill(frame, x, y) gives each
// pixel, 0 for a clear one (a bool true paints it grey).
template <typename Fill>
int MakeStrip(const std::string& name, int w, int h, int frames, Fill fill)
{
    Pixmap picture;
    picture.width = w * frames;
    picture.height = h;
    picture.pixels.assign(picture.width * h, 0);
    for (int f = 0; f < frames; f++)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (Pixel p = Pixel(fill(f, x, y))) picture.pixels[y * picture.width + f * w + x] = p == 1 ? Solid : p;
    std::string path = MakeScratchDir("game_fixture_" + name) + "/" + name + ".png";
    EXPECT_TRUE(SavePixmapPNG(picture, path, 1));
    int image = GfxLoadAnimImage(path, w, h, 0, frames);
    EXPECT_NE(image, 0);
    return image;
}

// The hero: 13 frames of 128 x 128, solid in the right half of each frame except the falling picture
// (frame 12), which is empty. The rock: a solid 256-pixel square.
inline void MakeHeroAndRock()
{
    HeroImage = MakeStrip("hero", 128, 128, 13, [](int f, int x, int) { return f != 12 && x >= 64; });
    RockImage = MakeStrip("rock", 256, 256, 1, [](int, int, int) { return true; });
}

// A rock on the hero's solid half, for a scripted run that must end: should none have come down
// within a minute of the run's start, one is dropped on him.
inline void DropARockIfNoneCame(int ms, int runStart)
{
    if (ms <= runStart + 60000 || !RockList.empty())
        return;
    ck rock;
    rock.x = 64 * ::Run.column + ::Run.offsetX + 32 + 64;
    rock.y = 64 * ::Run.row + ::Run.offsetY;
    RockList.push_front(rock);
}

// The sound effects the game plays, loaded from the game's data folder.
inline void LoadEffects()
{
    const std::string folder = std::string(SOURCE_DIR) + "/data/Files/252/";
    for (int n : {2, 3, 4}) {
        char file[16];
        std::snprintf(file, sizeof file, "%03d.wav", n);
        SoundEffects[n] = SndLoad(folder + file);
        ASSERT_NE(SoundEffects[n], 0) << file;
    }
    SoundEffects[5] = SndLoad(folder + "004.wav");   // a handle of its own
}

inline int CountOps(const std::string& op, int sound = -1)
{
    int count = 0;
    for (const TestSoundCall& call : TestSoundLog())
        if (call.op == op && (sound < 0 || call.sound == sound)) count++;
    return count;
}

// A pad glyph sheet whose frames are squares of one colour each, in place of the game's: a test finds
// a glyph on the screen by its colour (never pure black, which the loader makes clear).
inline Pixel GlyphColour(int glyph)
{
    return 0xFFF00000u | static_cast<Pixel>(0x11 + 13 * glyph) << 8 | 0xE1u;
}
inline void UseColouredGlyphs()
{
    PadGlyphsImage = MakeStrip("glyphs", PadGlyphSize, PadGlyphSize, PadGlyphCount,
                               [](int f, int, int) { return GlyphColour(f); });
}

// Where the display's pixels of one colour lie; count 0 when there are none.
struct ColourBox {
    int count = 0, left = 0, top = 0, right = 0, bottom = 0;   // right and bottom one past the last
    int Height() const { return bottom - top; }
    float Middle() const { return (top + bottom) / 2.0f; }
};
inline ColourBox FindColour(Pixel colour)
{
    const Pixmap screen = GfxGrabPixmap(0, 0, VidWidth(), VidHeight());
    ColourBox box;
    for (int y = 0; y < screen.height; y++)
        for (int x = 0; x < screen.width; x++) {
            if ((screen.pixels[y * screen.width + x] | 0xFF000000u) != colour)
                continue;
            if (box.count++ == 0) {
                box.left = x, box.top = y, box.right = x + 1, box.bottom = y + 1;
                continue;
            }
            box.left = std::min(box.left, x), box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1), box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
}

// Tests with pads: SDL's virtual game controllers read through SDL's own joystick, hot-plug and
// game-controller code (TestUseSdlJoysticks), on the headless platform. The pads a test plugged in are
// pulled out after it, and the game's pads and bindings are as at start again.
class VirtualPads : public ::testing::Test {
protected:
    std::vector<int> attached;

    void SetUp() override
    {
        UseHeadlessPlatform();
        if (!TestUseSdlJoysticks()) GTEST_SKIP() << "SDL's joystick layer does not start";
        DiscoverJoysticks();
        SetDefaultBindings();
        TestReleaseAll();
    }
    void TearDown() override
    {
        TestSetInputScript(nullptr);
        TestReleaseAll();
        InFlushKeys();   // the keys a test pressed are no presses for the next
        for (int pad : attached) TestDetachVirtualPad(pad);
        attached.clear();
        InPump();
        TestUseSdlJoysticks();
        DiscoverJoysticks();
        SetDefaultBindings();
        VidClose();
    }

    // A virtual pad (known: in SDL's game-controller layer), plugged in now; the game sees it at once.
    int Attach(const std::string& name, bool known, int product)
    {
        int pad = TestAttachVirtualPad(name, known, 0x1209, product);
        EXPECT_GE(pad, 0);
        attached.push_back(pad);
        SyncJoysticks();
        return pad;
    }
    void Detach(int pad)
    {
        TestDetachVirtualPad(pad);
        attached.erase(std::remove(attached.begin(), attached.end(), pad), attached.end());
    }
};

}  // namespace game_fixture
