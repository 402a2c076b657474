// pace_marks.cpp -- the best run's marker, the end banner's comparison and the ghost, drawn in runs
#include "game/pace_marks.h"

#include <algorithm>
#include <cstdlib>

#include "frame/display_state.h"
#include "frame/draw_helpers.h"
#include "game/backdrop.h"
#include "game/replay.h"
#include "game/run_state.h"
#include "game/tower.h"
#include "platform/render.h"
#include "scores/score_table.h"
#include "util/settings.h"

// ---- Pace state -----------------------------------------------------------------------
PaceTrack PaceBest;
PaceArea PaceBestArea;
PaceTrack RunGhost;

namespace {

constexpr int FloorHeight = 64;   // a row of the tower: the unit the banner counts in
constexpr float MarkerSize = 14;
constexpr float MarkerEdgeMargin = 30;
constexpr float MarkerAboveHead = 18;
constexpr float HeroHeight = 64;
constexpr float HeroMiddle = 32;   // from the hero's place to the middle of his picture, as the rocks aim
constexpr float GhostAlpha = 0.45f;

int HeightOf(const PacePoint& point) { return TowerHeight - point.y; }

bool PaceOn() { return EngineSettings[SettingPaceMarker] == 0; }

// The marker: a small golden diamond with a dark rim, and its word beside it.
void DrawMarkerAt(float x, float y, const std::string& label)
{
    SetDrawRotation(45);
    SetDrawColour(20, 20, 20, 0.9f);
    GfxDrawRect(x, y - (MarkerSize + 4) * 0.7071f, MarkerSize + 4, MarkerSize + 4);
    SetDrawColour(255, 210, 40, 1.0f);
    GfxDrawRect(x, y - MarkerSize * 0.7071f, MarkerSize, MarkerSize);
    SetDrawRotation(0);
    SelectFont(2, 3);
    const bool rightSide = x < VirtualWidth - 160;
    const int textX = static_cast<int>(rightSide ? x + MarkerSize + 4 : x - MarkerSize - 4);
    DrawOutlined([&](int dx, int dy) { DrawTextAligned(textX + dx, static_cast<int>(y) + dy, label, rightSide ? 0 : 2, 1); });
}

}  // namespace

void SetRunGhost(const PaceTrack& track) { RunGhost = track; }

void ClearRunGhost() { RunGhost = PaceTrack{}; }

bool PaceShownInRun()
{
    return PaceOn() && !RunUnseen && !PlaybackActive() && !PaceBest.Empty() &&
           PaceBestArea.gameMode == CurrentGameMode && PaceBestArea.level == CurrentLevel &&
           PaceBestArea.gameFlags == CurrentGameFlags;
}

void DrawRunGhost(int frame)
{
    if (!PaceOn() || RunUnseen || PlaybackActive() || RunGhost.Empty())
        return;
    const PacePoint& ghost = RunGhost.At(frame);
    ResetDrawState();
    SetDrawColour(150, 210, 255, GhostAlpha);
    DrawHeroAt(ghost.x, ghost.y, ghost.picture, ghost.facing);
    ResetDrawState();
}

void DrawPaceMarker(int frame)
{
    if (!PaceShownInRun())
        return;
    const PacePoint& best = PaceBest.At(frame);
    const float w = static_cast<float>(VirtualWidth), h = static_cast<float>(VirtualHeight);
    float x = static_cast<float>(best.x) + HeroMiddle - Run.cameraX;
    float y = static_cast<float>(best.y) - HeroHeight - MarkerAboveHead - Run.cameraY;
    const int floors = (HeightOf(best) - RunHeight()) / FloorHeight;
    std::string label = "Best";
    // Off screen it waits at the edge it lies beyond, saying how many floors away.
    if (y < MarkerEdgeMargin) {
        y = MarkerEdgeMargin;
        label = "Best +" + std::to_string(std::abs(floors));
    } else if (y > h - 2 * MarkerEdgeMargin - 40) {
        y = h - 2 * MarkerEdgeMargin - 40;   // above the scores along the foot
        label = "Best -" + std::to_string(std::abs(floors));
    }
    x = std::clamp(x, MarkerEdgeMargin, w - MarkerEdgeMargin);
    ResetDrawState();
    DrawMarkerAt(x, y, label);
    ResetDrawState();
}

std::string PaceBannerText(int score, int frames)
{
    if (!PaceShownInRun())
        return "";
    int bestSoFar = 0;
    const size_t last = std::min(PaceBest.points.size() - 1, static_cast<size_t>(std::max(frames, 0)));
    for (size_t k = 0; k <= last; k++)
        bestSoFar = std::max(bestSoFar, HeightOf(PaceBest.points[k]));
    const int floors = score / FloorHeight - bestSoFar / FloorHeight;
    const int n = std::abs(floors);
    return std::to_string(n) + (n == 1 ? " floor " : " floors ") + (floors >= 0 ? "ahead of" : "behind") + " your best";
}
