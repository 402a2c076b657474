// farewell.h -- the thank-you window and the only way the program ends
#pragma once
#include <string>

[[noreturn]] void Farewell();

// The logos of the thank-you window, drawn by their top-left corners at this scale: the maker's at
// (0, 0), the site's in the lower half, clear of the thank-you lines.
constexpr float FarewellLogoScale = 0.5f;
constexpr int FarewellSiteLogoX = 215, FarewellSiteLogoY = 372;

// Records a finished run still waiting (the frame routine's pending work), then saves the settings and
// the scores; "" when all was saved, else what failed, in one line.
std::string SaveEverything();
