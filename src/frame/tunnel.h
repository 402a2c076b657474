// tunnel.h -- the streaming tunnel of coloured rings behind the title screen and the name entry
#pragma once

// ---- Tunnel state -------------------------------------------------------------------
constexpr int TunnelRingSpacing = 48;
extern float BackdropPhases[3];   // red, green and blue phases, shared by every screen that draws the tunnel

// What one screen's tunnel carries from frame to frame.
struct TunnelState {
    int ring = 0;                 // 0..47, moves the rings outward
    int colour[3] = {0, 0, 0};    // red, green, blue carried from ring to ring and frame to frame
};

void ResetTunnel();   // the phases' start values
// Moves the phases and the rings on by one frame, then draws the rings over the whole area w x h.
void DrawTunnel(TunnelState& state, int w, int h);
