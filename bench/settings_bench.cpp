// settings_bench.cpp -- what the settings panel costs: the game's own work per frame of a run with the
// panel open (against the same frames with it closed), and the time of one Apply
//
//   settings_bench [--frames N] [--applies N] [--window] [--engine 0|1|2] [--data FILES_DIR]
//
// Frames run headless with a renderer that draws nothing, as frame_bench does, so the times are the
// game's own work (logic, panel, text layout and the renderer's front end). The pointer rests on a
// binding cell, so the capture scan runs every frame too.
//
// Apply is timed as the player's Apply does it, less the engine test: close the display, build the
// size list, reopen it, load the common assets and the score file, load the game's pictures and music.
// Headless by default (software renderer into memory); with --window on the real platform, in a real
// window on the chosen engine slot (needs DISPLAY).
//
// Prints: RESULT bench=settings_panel frames=<n> us_closed_med=<..> us_open_med=<..> us_panel_med=<..>
//         RESULT bench=settings_apply applies=<n> ms_med=<..> ms_max=<..>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "input/controls.h"
#include "platform/display.h"
#include "platform/headless_script.h"
#include "platform/input.h"
#include "run_setup.h"
#include "settings_menu/settings_menu.h"
#include "util/game_identity.h"

namespace {


struct Options {
    int frames = 2000;
    int applies = 5;
    bool window = false;
    int engine = EngineOpenGL;
    std::string data;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--frames" && hasValue) options.frames = std::max(1, atoi(argv[++i]));
        else if (arg == "--applies" && hasValue) options.applies = std::max(1, atoi(argv[++i]));
        else if (arg == "--engine" && hasValue) options.engine = std::clamp(atoi(argv[++i]), 0, 2);
        else if (arg == "--data" && hasValue) options.data = argv[++i];
        else if (arg == "--window") options.window = true;
        else {
            fprintf(stderr, "usage: settings_bench [--frames N] [--applies N] [--window] [--engine 0|1|2] "
                            "[--data FILES_DIR]\n");
            return false;
        }
    }
    return true;
}

double Micros(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::micro>(b - a).count();
}

void HoldKey(int key, bool held)
{
    if (held) TestKeyDown(key);
    else TestKeyUp(key);
}

// Frames of play with the panel closed or open; returns the per-frame times in microseconds and, with
// the panel open, the time of the panel's own call in each frame.
std::vector<double> PlayFrames(int count, bool panelOpen, std::vector<double>* panelTimes)
{
    HeadlessSetClock(12345);
    PlayState = 1;
    StartRun();
    run_setup::Climber climber;
    SettingsOpen = panelOpen ? 1 : 0;
    SettingsPanelOffset = panelOpen ? PanelOpenOffset : PanelClosedOffset;
    std::vector<double> times;
    for (int frame = 0; frame < count; frame++) {
        run_setup::Climber::Keys keys = climber.Next();
        HoldKey(KeyLeft, keys.left);
        HoldKey(KeyRight, keys.right);
        HoldKey(KeyUp, keys.jump);
        TestMouseMove(324, 54);    // player 1's jump cell, so the capture scan runs
        auto start = std::chrono::steady_clock::now();
        int endCode = PlayRunFrame();
        auto end = std::chrono::steady_clock::now();
        times.push_back(Micros(start, end));
        if (panelTimes) {
            // The panel's own call, timed again outside the frame on the same state.
            auto a = std::chrono::steady_clock::now();
            SettingsMenu();
            auto b = std::chrono::steady_clock::now();
            panelTimes->push_back(Micros(a, b));
            SetDefaultBindings();   // the climber's held keys were captured into the cell: undo it
        }
        if (endCode != 0) {
            TestReleaseAll();
            StartRun();
            climber = run_setup::Climber{};
        }
    }
    TestReleaseAll();
    PlayState = 0;
    return times;
}

double TimeOneApply()
{
    auto start = std::chrono::steady_clock::now();
    BuildDisplayModeList();
    OpenConfiguredDisplay();
    LoadCommonAssets();
    LoadGamePicturesAndMusic();
    SysDeleteFile(CrashMarkerFile);
    auto end = std::chrono::steady_clock::now();
    return Micros(start, end) / 1000.0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) return 2;
    std::string root = run_setup::StartHeadless("settings_bench", options.data);
    if (root.empty()) return 1;
    OverlayOn = 0;
    PlayFrames(120, false, nullptr);   // warm-up
    std::vector<double> closed = PlayFrames(options.frames, false, nullptr);
    std::vector<double> panel;
    std::vector<double> open = PlayFrames(options.frames, true, &panel);
    printf("# settings_bench: %d frames of a scripted run each way, the renderer draws nothing, overlay off\n",
           options.frames);
    printf("RESULT bench=settings_panel frames=%d us_closed_med=%.1f us_open_med=%.1f us_panel_med=%.1f\n",
           options.frames, run_setup::Percentile(closed, 0.5), run_setup::Percentile(open, 0.5),
           run_setup::Percentile(panel, 0.5));
    VidClose();

    // Apply, engine test excluded.
    std::vector<double> applies;
    if (options.window) {
        PlatformStart();
        CreateTables();
        VidSetTitle(GameTitleText);
    } else {
        HeadlessUseNullRenderer(false);
        CreateTables();
    }
    if (!run_setup::OpenDisplayAndLoadAssets(root, options.engine)) {
        fprintf(stderr, "settings_bench: no display for the Apply timing\n");
        run_setup::RemoveDataCopy(root);
        return 1;
    }
    for (int i = 0; i < options.applies; i++) applies.push_back(TimeOneApply());
    printf("# Apply on %s, slot %d (%s): close, size list, reopen, common assets and scores, game pictures "
           "and music; no engine test\n",
           options.window ? "a real window" : "the headless software renderer", VidEngine(),
           VidEngineName(VidEngine()));
    printf("RESULT bench=settings_apply applies=%d ms_med=%.1f ms_max=%.1f\n", int(applies.size()),
           run_setup::Percentile(applies, 0.5), *std::max_element(applies.begin(), applies.end()));
    VidClose();
    run_setup::RemoveDataCopy(root);
    return 0;
}
