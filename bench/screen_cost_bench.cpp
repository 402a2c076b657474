// screen_cost_bench.cpp -- what each screen costs per frame on one renderer slot, in a real window
//
//   screen_cost_bench [--engine 0|1|2] [--width W] [--height H] [--frames N] [--data FILES_DIR]
//
// Opens the display as the game does at W x H (a window), loads the real assets without the engine
// test (the sprite budgets are set as a fast machine's), and runs N paced frames of each screen: the
// title (its panels slid in), a run played by a scripted climber, the pause menu over a run, and the
// settings panel over a run. The frame routine times each frame without its wait: the game's own work
// (the screen's logic and its drawing calls) and the drawing (the renderer finishing and presenting).
//
// Prints per screen: RESULT bench=screen_cost peer=<slot> size=WxH screen=<name> work_med=.. work_p99=..
// draw_med=.. draw_p99=.. total_p99=.. (milliseconds)
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "frame/pause_menu.h"
#include "platform/display.h"
#include "platform/render.h"
#include "run_setup.h"
#include "settings_menu/settings_menu.h"
#include "shell/title_screen.h"

namespace {

struct Options {
    int engine = EngineSoftware;
    int width = 800, height = 600;
    int frames = 600;
    std::string data;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--engine" && hasValue) options.engine = std::clamp(atoi(argv[++i]), 0, EngineSlotCount - 1);
        else if (arg == "--width" && hasValue) options.width = std::max(320, atoi(argv[++i]));
        else if (arg == "--height" && hasValue) options.height = std::max(240, atoi(argv[++i]));
        else if (arg == "--frames" && hasValue) options.frames = std::max(10, atoi(argv[++i]));
        else if (arg == "--data" && hasValue) options.data = argv[++i];
        else {
            fprintf(stderr, "usage: screen_cost_bench [--engine 0|1|2] [--width W] [--height H] [--frames N] [--data FILES_DIR]\n");
            return false;
        }
    }
    return true;
}

// Runs a screen's frames and prints what they cost; the first tenth warms up and is not counted.
void Measure(const Options& options, const char* screen, const std::function<void()>& frame)
{
    std::vector<double> work, draw, total;
    int warmup = options.frames / 10;
    for (int i = 0; i < warmup + options.frames; i++) {
        frame();
        if (i < warmup) continue;
        work.push_back(LastFrameCost.workMs);
        draw.push_back(LastFrameCost.drawMs);
        total.push_back(LastFrameCost.workMs + LastFrameCost.drawMs);
    }
    printf("RESULT bench=screen_cost peer=%s size=%dx%d screen=%s work_med=%.2f work_p99=%.2f draw_med=%.2f "
           "draw_p99=%.2f total_p99=%.2f\n",
           VidEngineName(VidEngine()), options.width, options.height, screen, run_setup::Percentile(work, 0.5),
           run_setup::Percentile(work, 0.99), run_setup::Percentile(draw, 0.5), run_setup::Percentile(draw, 0.99), run_setup::Percentile(total, 0.99));
    fflush(stdout);
}

run_setup::ScriptedKey LeftKey{SDLK_LEFT, SDL_SCANCODE_LEFT}, RightKey{SDLK_RIGHT, SDL_SCANCODE_RIGHT},
    UpKey{SDLK_UP, SDL_SCANCODE_UP};

// One frame of play with the climber's keys; a run that ends starts again at once.
void RunFrame(run_setup::Climber& climber)
{
    run_setup::Climber::Keys keys = climber.Next();
    LeftKey.Set(keys.left);
    RightKey.Set(keys.right);
    UpKey.Set(keys.jump);
    if (PlayRunFrame() != 0) {
        StartRun();
        climber = run_setup::Climber{};
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) return 2;
    std::string root = run_setup::StartInRealWindow("screen_cost_bench", options.data, options.engine, options.width,
                                                    options.height);
    if (root.empty()) return 1;
    OverlayOn = 0;

    // The title with its panels in place; nothing held, so no run starts.
    PlayState = 0;
    Title.slide = 32;
    Measure(options, "title", [] { TitleScreenFrame(Title); });

    run_setup::Climber climber;
    PlayState = 1;
    StartRun();
    Measure(options, "run", [&] { RunFrame(climber); });

    // The pause menu over the run's picture, as PauseMenu sets it up.
    PlayState = 2;
    PauseMenuState pause;
    Pixmap screen = GfxGrabPixmap(0, 0, VidWidth(), VidHeight());
    pause.snapshot = GfxImageFromPixmap(screen);
    GfxMidHandleImage(pause.snapshot);
    Measure(options, "pause_menu", [&] {
        PauseMenuFrame(pause);
        FinishFrame(1);
    });
    GfxFreeImage(pause.snapshot);

    // The settings panel at rest over a run.
    PlayState = 1;
    SettingsOpen = 1;
    SettingsPanelOffset = 20;
    Measure(options, "settings_panel", [&] { RunFrame(climber); });
    SettingsOpen = 0;

    VidClose();
    run_setup::RemoveDataCopy(root);
    return 0;
}
