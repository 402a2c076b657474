// screenshot.cpp -- the back buffer saved as a PNG file where the player keeps pictures
#include "frame/screenshot.h"

#include "frame/asset_handles.h"
#include "frame/display_state.h"
#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "platform/display.h"
#include "platform/render.h"
#include "platform/system.h"
#include "util/debug_log.h"
#include "util/game_identity.h"

namespace {

constexpr int PngCompression = 9;
constexpr int MaxSameSecond = 999;   // screenshots of one second that get a name of their own

}  // namespace

std::string CleanFileName(const std::string& text)
{
    static const char Removed[] = {'#', '\'', ',', '`', '.', '\\', '/', ':', '|', '*', '?', '"'};
    std::string out = text;
    for (char c : Removed) {
        std::string kept;
        for (char t : out)
            if (t != c) kept += t;
        out = kept;
    }
    return out;
}

std::string ScreenshotFileName(const std::string& date, const std::string& time)
{
    return CleanFileName(GameName + " " + GameSubtitle + " (Screenshot_" + date + "_" + time + ")") + ".png";
}

std::string UnusedScreenshotName(const std::string& name)
{
    if (!SysFileExists(name)) return name;
    std::string stem = name.substr(0, name.size() - 4);
    for (int n = 2; n <= MaxSameSecond; n++) {
        std::string numbered = stem + " " + std::to_string(n) + ".png";
        if (!SysFileExists(numbered)) return numbered;
    }
    return name;
}

std::string ScreenshotFolder(const GameTrees& trees, const std::string& picturesFolder)
{
    if (trees.data.empty())
        return "";
    if (trees.user.empty())
        return trees.data + "/";
    if (!picturesFolder.empty())
        return picturesFolder + "/" + UserFolderName + "/";
    return trees.user + "/";
}

void TakeScreenshot()
{
    LogLine("");
    LogLine("\tScreenshot");
    std::string folder = ScreenshotFolder(SysCurrentTrees(), SysPicturesFolder());
    if (!folder.empty() && !SysMakeFolderPath(folder.substr(0, folder.size() - 1))) {
        LogLine("\tCould not make " + folder + ": saving in the player's folder");
        folder = ScreenshotFolder(SysCurrentTrees(), "");
    }
    FolderTrip dataFolder;   // without trees, screenshots go beside Setup.ini
    LogLine("\tGrabbing Screenshot");
    Pixmap shot = GfxGrabPixmap(0, 0, VidWidth(), VidHeight());

    // The player sees this while the file is written; the grab above does not contain it.
    const int W = VirtualWidth, H = VirtualHeight;
    ResetDrawState();
    GfxSetFont(FontTable[5]);
    DrawTextAligned(W / 2, H / 2 - 30, "Saving Screenshot", 1, 1);
    GfxSetFont(FontTable[6]);
    DrawTextAligned(W / 2, H / 2 + 30, "Sometimes, this takes a while!", 1, 1);
    VidPresent(false);

    std::string name = UnusedScreenshotName(folder + ScreenshotFileName(SysDateText(), SysTimeText()));
    LogLine("\tSaving Screenshot : " + name);
    bool saved = SavePixmapPNG(shot, name, PngCompression);
    LogLine(std::string("\tSaved Screenshot ") + (saved ? "1" : "0"));
    // In a page the picture goes to the browser's downloads; the copy in memory then goes.
    if (saved && SysOfferDownload(name, name.substr(name.rfind('/') + 1), "image/png")) {
        LogLine("\tOffered as a download");
        SysDeleteFile(name);
    }
    LogLine("");
    // The frame goes on as it was, without the notice (a flip chain may have lost it at the present).
    GfxPutPixmap(shot);
    PostNotice(saved ? "Saved Screenshot" : "Screenshot Failed", 1);
}
