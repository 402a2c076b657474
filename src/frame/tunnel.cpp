// tunnel.cpp -- the streaming tunnel of coloured rings behind the title screen and the name entry
#include "frame/tunnel.h"

#include <cmath>

#include "frame/draw_helpers.h"
#include "platform/render.h"

// ---- Tunnel state -------------------------------------------------------------------
float BackdropPhases[3] = {0, 85, 170};

namespace {
constexpr float BackdropPhaseStep = 0.8f;
}

void ResetTunnel()
{
    BackdropPhases[0] = 0;
    BackdropPhases[1] = 85;
    BackdropPhases[2] = 170;
}

// Nested rectangles 48 units apart whose colours chase the three backdrop phases; the first ring
// moves outward one unit per frame, so the tunnel streams towards the viewer. Rings off screen
// are not drawn but still move the colour, so it blends smoothly from ring to ring.
void DrawTunnel(TunnelState& state, int w, int h)
{
    for (float& phase : BackdropPhases)
        phase += BackdropPhaseStep;
    state.ring = (state.ring + 1) % TunnelRingSpacing;
    const float aspect = static_cast<float>(h) / static_cast<float>(w);
    for (int y = -96 - state.ring; y <= w / 2; y += TunnelRingSpacing) {
        for (int k = 0; k < 3; ++k) {
            float target = std::fmod(BackdropPhases[k] + static_cast<float>(y / 4), 256.0f);
            double eased = state.colour[k] - (state.colour[k] - static_cast<double>(target)) / 6.0;
            state.colour[k] = static_cast<int>(eased);
        }
        SetDrawColour(static_cast<float>(state.colour[0]), static_cast<float>(state.colour[1]),
                      static_cast<float>(state.colour[2]), 1.0f);
        if (y > -TunnelRingSpacing) {
            float fy = static_cast<float>(y);
            GfxDrawRect(fy, fy * aspect, static_cast<float>(w) - 2.0f * fy, static_cast<float>(h) - 2.0f * fy * aspect);
        }
    }
}
