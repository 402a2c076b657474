// display_state.cpp -- the display's size, the usable sizes and the virtual area every screen draws in
#include "frame/display_state.h"

#include <algorithm>
#include <iterator>

#include "platform/display.h"
#include "util/settings.h"

// ---- Display state -----------------------------------------------------------
int DisplayModeWidths[DisplayModeTableSize];
int DisplayModeHeights[DisplayModeTableSize];
int DisplayModeCount = 0;
int DisplayWidth = 800, DisplayHeight = 600;
int VirtualWidth = 1280, VirtualHeight = 960;

void ResetDisplayState()
{
    DisplayModeCount = 0;
    std::fill(std::begin(DisplayModeWidths), std::end(DisplayModeWidths), 0);
    std::fill(std::begin(DisplayModeHeights), std::end(DisplayModeHeights), 0);
    DisplayWidth = 800;
    DisplayHeight = 600;
    VirtualWidth = 1280;
    VirtualHeight = 960;
}

int ListedIndexOf(int w, int h)
{
    for (int i = 1; i <= DisplayModeCount; i++) {
        if (DisplayModeWidths[i] == w && DisplayModeHeights[i] == h) {
            return i;
        }
    }
    return 0;
}

bool IsUsableDisplaySize(int w, int h)
{
    return h == (w * 10) / 16 || h == (w * 9) / 16 || h == (w * 3) / 4;
}

namespace {

bool AlreadyListed(int w, int h)
{
    return ListedIndexOf(w, h) > 0;
}

// Sizes offered for a window, smallest first: the common ones of the three shapes the game draws.
constexpr int UsualWindowSizes[][2] = {
    {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},  {1280, 800},  {1280, 960},  {1366, 768},
    {1440, 900},  {1600, 900},  {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1440},
    {2560, 1600}, {3840, 2160},
};
// The work area does not leave room for a window's title bar and frame; this much is kept for them.
constexpr int WindowFrameRoom = 48;

void ListSize(int w, int h)
{
    if (!IsUsableDisplaySize(w, h) || AlreadyListed(w, h) || DisplayModeCount >= DisplayModeTableSize - 1)
        return;
    DisplayModeCount++;
    DisplayModeWidths[DisplayModeCount] = w;
    DisplayModeHeights[DisplayModeCount] = h;
}

bool FitsWorkArea(int w, int h, const VidRect& area)
{
    return w >= 800 && h >= 600 && w <= area.width && h + WindowFrameRoom <= area.height;
}

}  // namespace

int LargestListedWithin(int w, int h)
{
    int best = 0;
    for (int i = 1; i <= DisplayModeCount; i++) {
        const int lw = DisplayModeWidths[i], lh = DisplayModeHeights[i];
        if (lw > w || lh > h)
            continue;
        if (best == 0 || lw * lh > DisplayModeWidths[best] * DisplayModeHeights[best])
            best = i;
    }
    return best != 0 || DisplayModeCount == 0 ? best : 1;
}

void FillDisplayModeList()
{
    DisplayModeCount = 0;
    const VidRect area = VidWorkArea();
    if (EngineSettings[SettingFullScreen] != 1 && area.width > 0 && area.height > 0) {
        // A window: the usual sizes that fit the desktop with the window's title bar, and the size asked
        // for when it fits too, in order of size.
        const int askedW = EngineSettings[SettingWidth], askedH = EngineSettings[SettingHeight];
        const bool keepAsked = FitsWorkArea(askedW, askedH, area);
        bool askedListed = false;
        for (const auto& size : UsualWindowSizes) {
            if (keepAsked && !askedListed && (askedW < size[0] || (askedW == size[0] && askedH < size[1]))) {
                ListSize(askedW, askedH);
                askedListed = true;
            }
            if (FitsWorkArea(size[0], size[1], area))
                ListSize(size[0], size[1]);
        }
        if (keepAsked)
            ListSize(askedW, askedH);
        if (DisplayModeCount == 0)
            ListSize(800, 600);   // a desktop too small for any: the smallest still opens
    } else {
        // Full screen (or a desktop that does not tell its work area): the display's own modes.
        const int modes = VidModeCount();
        for (int i = 0; i < modes; i++) {
            const VidMode mode = VidModeAt(i);
            ListSize(mode.width, mode.height);
        }
    }
    EngineSettings[SettingResolution] = ListedIndexOf(EngineSettings[SettingWidth], EngineSettings[SettingHeight]);
}
