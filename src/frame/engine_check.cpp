// engine_check.cpp -- measuring how many sprites the machine draws at its frame rate, and the budgets from it
#include "frame/engine_check.h"

#include <string>

#include "frame/asset_handles.h"
#include "frame/display_state.h"
#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "platform/render.h"
#include "platform/system.h"
#include "util/debug_log.h"
#include "util/settings.h"

namespace {

constexpr int CountStep = 500;
constexpr int CountMax = 20000;
constexpr int FramesPerBatch = 8;
constexpr int BatchAttempts = 3;   // a missed batch is measured again at most twice
constexpr int SlowTarget = 30;

// One frame of the test: the loading bands and logos, then count + 1 invisible sprites.
void DrawTestFrame(int count, int scale)
{
    int w = VirtualWidth, h = VirtualHeight;
    BeginFrame(1);
    ResetDrawState();
    DrawLoadingBands();

    ResetDrawState();
    SetDrawScale(1.5f, 1.5f);
    GfxDrawImage(MakerLogoImage, 0.3f * w, 0.3f * h);
    GfxDrawImage(SiteLogoImage, 0.7f * w, 0.7f * h);
    SetDrawScale(1, 1);

    // Alpha 0 leaves no mark but costs the renderer the full work of each sprite.
    for (int i = 0; i <= count; i++) {
        SetDrawRotation(static_cast<float>(SysRandInt(1, 360)));
        SetDrawColour(0, 0, 0, 0);
        SetDrawScale(static_cast<float>(scale), static_cast<float>(scale));
        int x = SysRandInt(1, w);
        int y = SysRandInt(1, h);
        GfxDrawImage(IconsImageSharp, static_cast<float>(x), static_cast<float>(y), 0);
    }
    FinishFrame(0);
}

}  // namespace

void ApplyEngineTestLimits(int best, int target)
{
    DrawLimits[1] = static_cast<int>(best * 0.4);
    DrawLimits[2] = static_cast<int>(best * 0.4);
    DrawLimits[3] = static_cast<int>(best * 0.2);

    LogLine("");
    LogLine("Engine Test Results");
    LogLine("");
    LogLine("\tMaximum Sprites Allowed for " + std::to_string(target) + " Frames Per Second");
    LogLine("\tMain sprites : " + std::to_string(DrawLimits[1]));
    LogLine("\tGlowy Sprites : " + std::to_string(DrawLimits[2]));
    LogLine("\tParticles : " + std::to_string(DrawLimits[3]));
    LogLine("");

    bool slow = DrawLimits[1] < 1000;
    if (slow) {
        DrawLimits[1] = 1000;
    }
    // A player who chose to draw every frame keeps that choice; the finding is only told.
    if (slow && EngineSettings[SettingSlowSystem] == 0 && EngineSettings[SettingAllFramesChosen] == 1) {
        LogLine("\tSlow system found, but every frame is drawn as chosen in the settings.");
        PostNotice("This machine seems slow: Frameskip in the settings (Tab) may help.", 1);
    } else if (slow) {
        TargetFrameRate = SlowTarget;
        EngineSettings[SettingSlowSystem] = 1;
    }
    if (DrawLimits[2] < 500) {
        DrawLimits[2] = 500;
    }
    if (DrawLimits[3] < 250) {
        DrawLimits[3] = 250;
    }
    if (TargetFrameRate == SlowTarget) {
        LogLine("Settings Overwritten, Set to Default Lower Limits at 30fps.");
    }
}

void RunEngineTest(int target, int scale)
{
    OverlayOn = 0;
    if (EngineSettings[SettingSlowSystem] == 1) {
        target = SlowTarget;
    }
    TargetFrameRate = target;
    DrawLimits[1] = 500;
    DrawLimits[2] = 500;
    DrawLimits[3] = 250;
    int best = 0;

    LogLine("Starting Engine Test");
    LogLine("Aiming for " + std::to_string(target) + "," + std::to_string(scale));

    // The first batch warms the renderer up; its figure is never used. A batch that misses the target
    // is measured again, twice at most, so that one stall of the system cannot end the test: only a
    // count the machine misses every time does.
    for (int count = CountStep; count <= CountMax; count += CountStep) {
        bool kept = false;
        for (int attempt = 0; attempt < BatchAttempts && !kept; attempt++) {
            for (int frame = 0; frame < FramesPerBatch; frame++) {
                DrawTestFrame(count, scale);
            }
            if (count == CountStep) {
                kept = true;
                break;
            }
            int measured = SmoothedFps;
            if (measured >= target - 2) {
                best = count;
            }
            kept = measured > target - 2;
        }
        if (!kept) {
            break;
        }
    }

    LogLine("Test Complete");
    ApplyEngineTestLimits(best, target);
    LogLine("");
    OverlayOn = 0;
}
