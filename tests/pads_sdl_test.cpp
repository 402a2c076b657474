// pads_sdl_test.cpp -- pads plugged in and out on the real platform, in the order SDL's events come
//
// Starts the real platform (SDL's dummy video driver unless another is chosen) and plugs SDL's
// virtual pads into it, so the window's event loop meets the pads' events as it does in play.
#include <gtest/gtest.h>

#include <cstdlib>

#include "input/controls.h"
#include "platform/display.h"
#include "platform/headless_script.h"
#include "platform/input.h"

namespace {

class PadsOnTheRealPlatform : public ::testing::Test {
protected:
    void SetUp() override
    {
        static bool started = false;
        if (!started) {
            started = true;
            setenv("SDL_VIDEODRIVER", "dummy", 0);
            PlatformStart();
        }
        InPump();
        DiscoverJoysticks();
        SetDefaultBindings();
    }
};

}  // namespace

// A pad that is gone before the game reads its arrival takes no number.
TEST_F(PadsOnTheRealPlatform, PadGoneBeforeItsArrivalIsReadTakesNoNumber)
{
    int before = JoyCount();
    int pad = TestAttachVirtualPad("Brief Pad", false, 0x1209, 100);
    ASSERT_GE(pad, 0);
    TestDetachVirtualPad(pad);
    InPump();
    EXPECT_EQ(JoyCount(), before);
    SyncJoysticks();
    EXPECT_EQ(PadUnplugged(), 0);
}

// Unplugged while its button and a stick pushed off its rest are held: nothing stays held, the game
// is told once, and the pad back gets its number again.
TEST_F(PadsOnTheRealPlatform, PadPulledWhileHeldReleasesEverything)
{
    int pad = TestAttachVirtualPad("Held Pad", false, 0x1209, 101);
    ASSERT_GE(pad, 0);
    TestVirtualPadAxis(pad, JoyAxisZ, -32768);   // a raw trigger rests at one end
    InPump();
    SyncJoysticks();
    int j = 0;
    for (int k = 1; k <= JoystickCount; k++)
        if (JoystickTable[k].Name == "Held Pad" && JoystickTable[k].Attached == 1) j = k;
    ASSERT_GT(j, 0);
    EXPECT_FLOAT_EQ(JoystickTable[j].RestZ, -1.0f);
    const int base = 250 + 50 * j;

    TestVirtualPadButton(pad, 0, true);
    TestVirtualPadAxis(pad, JoyAxisX, 32767);
    InPump();
    EXPECT_EQ(InputDown(base + 30), 1);
    EXPECT_EQ(InputDown(base + 3), 1);

    TestDetachVirtualPad(pad);
    InPump();
    EXPECT_FALSE(JoyAttached(j - 1));
    for (int code : {base + 30, base + 3, base + 5, base + 4})
        EXPECT_EQ(InputDown(code), 0) << code;
    EXPECT_EQ(CaptureInput(), 0);
    EXPECT_EQ(PadUnplugged(), 1);

    pad = TestAttachVirtualPad("Held Pad", false, 0x1209, 101);
    InPump();
    EXPECT_TRUE(JoyAttached(j - 1)) << "the same pad, the same number";
    TestDetachVirtualPad(pad);
    InPump();
}
