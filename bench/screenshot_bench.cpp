// screenshot_bench.cpp -- how long a screenshot holds up the game, in a real window on one slot
//
//   screenshot_bench [--engine 0|1|2] [--width W] [--height H] [--shots N] [--data FILES_DIR]
//
// Plays a scripted run (as run_bench does) and presses F11 through the platform's event queue every
// 60 frames. The stall of a shot is the real time from the return of the frame before the F11 frame
// to the return of the F11 frame, that is until the next presented frame; a normal frame takes 16.7 ms.
//
// Prints: RESULT bench=screenshot peer=<slot> size=<W>x<H> shots=<n> stall_ms_med=<..> stall_ms_max=<..>
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display.h"
#include "run_setup.h"
#include "util/game_identity.h"

namespace {

void PushKey(SDL_Keycode sym, SDL_Scancode scancode, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
}

}  // namespace

int main(int argc, char** argv)
{
    int engine = EngineOpenGL, width = 800, height = 600, shots = 5;
    std::string data;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string arg = argv[i];
        if (arg == "--engine") engine = atoi(argv[i + 1]);
        else if (arg == "--width") width = atoi(argv[i + 1]);
        else if (arg == "--height") height = atoi(argv[i + 1]);
        else if (arg == "--shots") shots = atoi(argv[i + 1]);
        else if (arg == "--data") data = argv[i + 1];
        else {
            fprintf(stderr, "screenshot_bench: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    if (!getenv("DISPLAY")) {
        fprintf(stderr, "screenshot_bench: needs a display (DISPLAY is not set)\n");
        return 1;
    }
    std::string files = run_setup::FindDataTree(data);
    if (files.empty()) {
        fprintf(stderr, "screenshot_bench: no data tree found (give --data path/to/Files)\n");
        return 1;
    }
    std::string root = run_setup::CopyDataTree(files);
    if (root.empty()) return 1;

    PlatformStart();
    CreateTables();
    VidSetTitle(GameTitleText);
    if (!run_setup::OpenDisplayAndLoadAssets(root, engine, width, height)) {
        fprintf(stderr, "screenshot_bench: the display or the game's pictures could not be set up\n");
        run_setup::RemoveDataCopy(root);
        return 1;
    }
    PlayState = 1;
    StartRun();

    using Clock = std::chrono::steady_clock;
    std::vector<double> stalls;
    Clock::time_point previous = Clock::now();
    int frame = 0;
    while (int(stalls.size()) < shots) {
        bool shotFrame = frame > 0 && frame % 60 == 0;
        if (shotFrame) {
            PushKey(SDLK_F11, SDL_SCANCODE_F11, true);
            PushKey(SDLK_F11, SDL_SCANCODE_F11, false);
        }
        if (PlayRunFrame() != 0) StartRun();
        Clock::time_point now = Clock::now();
        if (shotFrame) stalls.push_back(std::chrono::duration<double, std::milli>(now - previous).count());
        previous = now;
        frame++;
    }
    std::sort(stalls.begin(), stalls.end());
    printf("RESULT bench=screenshot peer=%d size=%dx%d shots=%d stall_ms_med=%.1f stall_ms_max=%.1f\n", VidEngine(),
           VidWidth(), VidHeight(), shots, stalls[stalls.size() / 2], stalls.back());
    VidClose();
    run_setup::RemoveDataCopy(root);
    return 0;
}
