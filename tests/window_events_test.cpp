// window_events_test.cpp -- SDL's keyboard, text, mouse and window events as the game's polled input
//
// Runs on the real platform (needs DISPLAY; skipped without one) and feeds events through SDL's
// own queue, so the translation from SDL to our key codes, characters and virtual units is what runs.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/display.h"
#include "platform/input.h"
#include "test_support.h"

namespace {

// Each test opens an 800 by 600 test display, pushes hand-built SDL events onto SDL's queue and
// reads the result back through the game's polled input calls.
class WindowEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no DISPLAY";
        // The static flag keeps PlatformStart to one call per process, though gtest builds a new
        // fixture for every test.
        static bool started = false;
        if (!started) {
            started = true;
            PlatformStart();
        }
        ASSERT_TRUE(OpenTestDisplay(800, 600));
        // Pumping, then flushing keys, draining queued characters until InGetChar returns 0 and
        // reading the close request once, clears whatever opening the display left behind, so each
        // test sees only its own events.
        InPump();
        InFlushKeys();
        while (InGetChar() != 0) {
        }
        VidCloseRequested();
    }
    void TearDown() override { VidClose(); }

    // Pumping straight after the push means the key state is already updated when the caller
    // asserts on it.
    static void Key(bool down, SDL_Keycode sym, SDL_Scancode scancode, bool repeat = false)
    {
        SDL_Event e = {};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        SDL_PushEvent(&e);
        InPump();
    }
};

TEST_F(WindowEventsTest, KeysOfAUkKeyboardGetTheirCodes)
{
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        int code;
    };
    // Expected codes follow the layout's keysym for letters (SDLK_z on scancode Y gives 90), but
    // both backslash rows share SDLK_BACKSLASH and differ only by scancode (220 against 226).
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 65},
        {SDLK_z, SDL_SCANCODE_Y, 90},  // a German layout: the letter follows the layout
        {SDLK_7, SDL_SCANCODE_7, 55},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, 103},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 110},
        {SDLK_F11, SDL_SCANCODE_F11, 122},
        {SDLK_RALT, SDL_SCANCODE_RALT, 165},
        {SDLK_UP, SDL_SCANCODE_UP, 38},
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 192},
        {SDLK_HASH, SDL_SCANCODE_BACKSLASH, 222},
        {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 223},
        {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, 220},
        {SDLK_BACKSLASH, SDL_SCANCODE_NONUSBACKSLASH, 226},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
        {SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, 144},
        {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, 175},
        {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, 93},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Key(true, c.sym, c.scancode);
        EXPECT_TRUE(InKeyDown(c.code));
        // After the repeat, InKeyHit must still be 1, so a repeat event counts as held and never
        // adds a hit.
        Key(true, c.sym, c.scancode, true);  // auto-repeat: held, but no new hit
        EXPECT_EQ(InKeyHit(c.code), 1);
        Key(false, c.sym, c.scancode);
        EXPECT_FALSE(InKeyDown(c.code));
    }
}

TEST_F(WindowEventsTest, ModifiersHoldTheirGenericCodes)
{
    Key(true, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT);
    Key(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL);
    // Right shift is held under its own code, 161, and under the generic shift code, 16; left
    // control gives 17; 18 stays up.
    EXPECT_TRUE(InKeyDown(161));
    EXPECT_TRUE(InKeyDown(16));
    EXPECT_TRUE(InKeyDown(17));
    EXPECT_FALSE(InKeyDown(18));
    Key(false, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT);
    // Releasing right shift clears the generic shift code, while control, pressed separately,
    // stays held.
    EXPECT_FALSE(InKeyDown(16));
    EXPECT_TRUE(InKeyDown(17));
}

TEST_F(WindowEventsTest, TypedTextBecomesLatin1CharactersWithReturnAndBackspace)
{
    SDL_Event e = {};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, "a\xC3\xA9\xE2\x98\xBA" "b", sizeof(e.text.text));  // a, e acute, a smiley, b
    SDL_PushEvent(&e);
    InPump();
    Key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
    // Characters come out in push order: the three text characters, then backspace as 8 and return
    // as 13, then 0 once the queue is empty.
    EXPECT_EQ(InGetChar(), 'a');
    EXPECT_EQ(InGetChar(), 0xE9);
    EXPECT_EQ(InGetChar(), 'b');  // the smiley has no Latin-1 code
    EXPECT_EQ(InGetChar(), 8);
    EXPECT_EQ(InGetChar(), 13);
    EXPECT_EQ(InGetChar(), 0);
}

TEST_F(WindowEventsTest, MouseEventsInVirtualUnits)
{
    // With a virtual 1600 by 1200 on an 800 by 600 window both axes scale by 2, so window point
    // (400, 150) reads as (800, 300).
    VidSetVirtualResolution(1600, 1200);
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 400;
    e.motion.y = 150;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.state = SDL_PRESSED;
    e.button.x = 400;
    e.button.y = 150;
    SDL_PushEvent(&e);
    InPump();
    EXPECT_FLOAT_EQ(InMouseX(), 800);
    EXPECT_FLOAT_EQ(InMouseY(), 300);
    // SDL's right button is read as the game's button 2.
    EXPECT_TRUE(InMouseDown(2));
    EXPECT_FALSE(InMouseDown(1));
    EXPECT_EQ(InMouseHit(2), 1);
}

TEST_F(WindowEventsTest, ClosingTheWindowIsRequestedOnce)
{
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    InPump();
    // The close request is consumed by reading it, so the second call returns false.
    EXPECT_TRUE(VidCloseRequested());
    EXPECT_FALSE(VidCloseRequested());
}

}  // namespace
