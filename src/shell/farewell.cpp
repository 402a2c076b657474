// farewell.cpp -- saves everything, shows the thank-you window until any input, and ends the program
#include "shell/farewell.h"

#include <cstdio>
#include <string>

#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "frame/text_fit.h"
#include "input/controls.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/system.h"
#include "scores/score_file.h"
#include "shell/common_assets.h"
#include "shell/display_setup.h"
#include "shell/setup_file.h"
#include "util/debug_log.h"
#include "util/game_identity.h"
#include "util/player_file.h"

namespace {

constexpr int FarewellWidth = 640, FarewellHeight = 480;
constexpr int FailureLineY = 348, FailureLineHeight = 20;   // between the thank-you lines and the site logo

struct FarewellText {
    int font;              // FontTable entry
    int r, g, b;
    float alpha;
    int x, y;              // top-left of the text's box
    int w, h;              // the box; a text too large for it shrinks
    const char* text;
};


// Drawn in this order: the two shadows first, then the texts over them. The boxes keep every text
// inside the window and off both logos.
constexpr FarewellText FarewellTexts[] = {
    {6, 0, 0, 0, 0.8f, 10, 222, 620, 74, "Thanks for Playing"},
    {7, 0, 0, 0, 0.8f, 52, 306, 540, 40, "Send Feedback!"},
    {6, 255, 255, 255, 1.0f, 8, 220, 620, 74, "Thanks for Playing"},
    {7, 255, 255, 255, 1.0f, 50, 304, 540, 40, "Send Feedback!"},
    {8, 180, 255, 255, 1.0f, 160, 4, 472, 38, "This Game is Free"},
    {9, 180, 255, 255, 1.0f, 160, 48, 472, 19, "I do not ask for money."},
    {9, 180, 255, 255, 1.0f, 160, 68, 472, 19, "I create these games for fun."},
    {9, 180, 255, 255, 1.0f, 160, 88, 472, 19, "All I ask is that players send some feedback."},
    {9, 180, 255, 255, 1.0f, 160, 108, 472, 19, "A comment, an email, a vote."},
    {9, 180, 255, 255, 1.0f, 160, 138, 472, 19, "Do the right thing."},
    {9, 180, 255, 255, 1.0f, 160, 168, 472, 19, "Support Homebrew games by"},
    {9, 180, 255, 255, 1.0f, 160, 188, 472, 19, "saying thanks to their developers."},
};

// Closing the game's display took its fonts with it. The thank-you fonts are loaded again from the
// common folder at sizes made for this window, whatever size the game's display had, so the texts
// keep their proportion to the window and the logos.
void ReloadFarewellFonts()
{
    FontTable[6] = GfxLoadFont("Blue Highway.ttf", 84);
    FontTable[7] = GfxLoadFont("Blue Highway.ttf", 44);
    FontTable[8] = GfxLoadFont("SVBasicManual.ttf", 36);
    FontTable[9] = GfxLoadFont("SVBasicManual.ttf", 18);
}

void DrawFarewellScreen(const std::string& failures)
{
    GfxSetClsColor(0, 0, 0);
    GfxCls();
    SetDrawColour(0, 0, 80, 1.0f);
    GfxDrawRect(0, 0, FarewellWidth, FarewellHeight);

    FolderTrip commonFolder("Common/");
    SetBlendCode(1);
    SetDrawColour(255, 255, 255, 1.0f);

    // Placed by their top-left corners, unlike every other image of the game.
    GfxAutoMidHandle(false);
    MakerLogoImage = GfxLoadImage("logo.png", ImageMasked | ImageFiltered);
    SiteLogoImage = GfxLoadImage("Velmont.png", ImageMasked | ImageFiltered);
    GfxSetImageHandle(MakerLogoImage, 0, 0);
    GfxSetImageHandle(SiteLogoImage, 0, 0);
    ReloadFarewellFonts();

    SetDrawScale(FarewellLogoScale, FarewellLogoScale);
    GfxDrawImage(MakerLogoImage, 0, 0, 0);
    GfxDrawImage(SiteLogoImage, FarewellSiteLogoX, FarewellSiteLogoY, 0);
    SetDrawScale(1.0f, 1.0f);

    for (const FarewellText& line : FarewellTexts) {
        GfxSetFont(FontTable[line.font]);
        SetDrawColour(static_cast<float>(line.r), static_cast<float>(line.g), static_cast<float>(line.b), line.alpha);
        DrawTextInBox(line.text, static_cast<float>(line.x), static_cast<float>(line.y), static_cast<float>(line.w),
                      static_cast<float>(line.h), 0, 0);
    }
    if (!failures.empty()) {
        // One line along the foot of the window, on a dark band so it reads over the background.
        GfxSetFont(FontTable[9]);
        SetDrawColour(0, 0, 0, 0.75f);
        GfxDrawRect(0, FailureLineY - 2, FarewellWidth, FailureLineHeight + 4);
        SetDrawColour(255, 120, 100, 1.0f);
        DrawTextInBox(failures, 8, FailureLineY, FarewellWidth - 16, FailureLineHeight, 1, 0);
    }
    VidPresent(true);
}

bool FarewellInputArrived()
{
    if (CaptureInput() > 0)
        return true;
    if (InMouseDown(1) || InMouseDown(2))
        return true;
    if (InAltF4Held())
        return true;
    return VidCloseRequested();
}

}  // namespace

std::string SaveEverything()
{
    FailedSaves.clear();
    DoFarewellPendingWork();   // a finished run waiting for its name is recorded
    SaveSetup();
    SaveScores();
    std::string failures;
    for (const std::string& failure : FailedSaves)
        failures += (failures.empty() ? "" : "; ") + failure;
    return failures;
}

void Farewell()
{
    InShowPointer();
    // A marker still here belongs to a display set-up this farewell interrupts (a finished set-up
    // removes its own): leaving is no crash, so the next start keeps its engine.
    SysDeleteFile(CrashMarkerFile);
    // Saved before anything is drawn, so they are kept even if the window below cannot open. A save
    // that failed is the player's last chance to hear of it: on stderr and in the window.
    const std::string failures = SaveEverything();
    if (!failures.empty())
        std::fprintf(stderr, "%s: %s\n", GameName.c_str(), failures.c_str());
    LogLine("Closing Up");
    LogLine("");
    LogLine("Bye!");
    LogLine("");
    LogLine("Play again, soon!!");

    VidClose();
    if (VidOpen(FarewellWidth, FarewellHeight, 0, 60)) {
        VidSetVirtualResolution(FarewellWidth, FarewellHeight);
        DrawFarewellScreen(failures);
        // Opening the window forgot the keys held until now, so the press that led here does not
        // end the wait at once. A short sleep per poll keeps the wait from burning a core.
        while (!FarewellInputArrived())
            SysSleep(1);
        VidClose();
    }
    CloseDebugLog();
    SysExit(0);
}
