// common_assets.cpp -- fonts, icons, logos, badges and sound effects every screen shares, and the splash
#include "shell/common_assets.h"

#include <string>

#include "frame/asset_handles.h"
#include "frame/draw_helpers.h"
#include "input/input_names.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/render.h"
#include "platform/system.h"
#include "scores/score_file.h"
#include "shell/display_setup.h"
#include "util/debug_log.h"
#include "util/game_identity.h"
#include "util/settings.h"
#include "util/volume.h"

namespace {

const std::string BodyFontFile = "SVBasicManual.ttf";
const std::string HeadlineFontFile = "Blue Highway.ttf";
const std::string DisplayFontFile = "Acknowledge TT QYV.ttf";

// The index in ChannelTable where the splash keeps the channel its badge jingle plays on.
constexpr int BadgeJingleChannel = 256;
constexpr int SoundEffectSlots = 200;
constexpr int SizedFontSteps = 9;
// Base sizes of the nine sized fonts, smallest first, each scaled by FontScaleA when loaded.
constexpr int SizedFontBases[SizedFontSteps] = {8, 12, 18, 24, 32, 40, 52, 64, 96};

// The size passed to GfxLoadFont is truncated, not rounded: base 24 at scale 1.2 loads size 28.
int LoadFontScaled(const std::string& file, int baseSize, float scale)
{
    return GfxLoadFont(file, ScaledFontSize(baseSize, scale), true);
}

void LoadFonts()
{
    // The scales must be chosen before any font below is loaded, since every scaled load reads
    // them.
    ChooseFontScales(DisplayWidth);
    FontTable[1] = LoadFontScaled(BodyFontFile, 24, FontScaleA);
    // FontScaleB is never smaller than FontScaleA, so the panel's fonts grow more on narrow
    // displays.
    FontTable[2] = LoadFontScaled(BodyFontFile, 20, FontScaleB);   // the settings panel's, read on small screens
    FontTable[3] = LoadFontScaled(BodyFontFile, 16, FontScaleB);
    FontTable[4] = LoadFontScaled(BodyFontFile, 20, FontScaleA);
    FontTable[5] = LoadFontScaled(HeadlineFontFile, 96, FontScaleA);
    FontTable[6] = LoadFontScaled(HeadlineFontFile, 72, FontScaleA);
    FontTable[7] = LoadFontScaled(HeadlineFontFile, 32, FontScaleA);
    FontTable[8] = LoadFontScaled(BodyFontFile, 32, FontScaleA);
    FontTable[9] = LoadFontScaled(BodyFontFile, 14, FontScaleA);
    // The display face's four sizes ignore the scales and load at fixed sizes.
    FontTable[10] = GfxLoadFont(DisplayFontFile, 112, true);
    FontTable[11] = GfxLoadFont(DisplayFontFile, 96, true);
    FontTable[12] = GfxLoadFont(DisplayFontFile, 32, true);
    FontTable[13] = GfxLoadFont(DisplayFontFile, 20, true);

    const std::string* families[] = {&BodyFontFile, &HeadlineFontFile, &DisplayFontFile};
    for (int family = 0; family < 3; family++) {
        for (int step = 0; step < SizedFontSteps; step++) {
            // Each family's sizes start at a multiple of ten: body at 0..8, headline at 10..18,
            // display at 20..28, leaving 9 and 19 unset.
            SizedFontTable[family * 10 + step] = LoadFontScaled(*families[family], SizedFontBases[step], FontScaleA);
        }
    }
}

// The first display of a run shows blue bands and both logos while the badge jingle plays.
void ShowSplash()
{
    BeginFrame(1);
    ResetDrawState();
    DrawLoadingBands();
    ResetDrawState();
    SetDrawScale(1.5f, 1.5f);
    GfxDrawImage(MakerLogoImage, 0.4f * VirtualHeight, 0.3f * VirtualHeight);
    GfxDrawImage(SiteLogoImage, VirtualWidth - 0.4f * VirtualHeight, 0.7f * VirtualHeight);
    SetDrawScale(1, 1);

    // A channel of 0 skips the jingle, but the splash is still presented and marked as shown.
    int channel = SndAllocChannel();
    ChannelTable[BadgeJingleChannel] = channel;
    if (channel != 0) {
        SndCue(BadgeSound, channel);
        SndSetVolume(channel, VolumeLevel(EngineSettings[SettingMasterVolume], EngineSettings[SettingSoundVolume]));
        SndResume(channel);
    }
    VidPresent(true);
    // This flag stops LoadCommonAssets from showing the splash again on later loads.
    CommonLoaded = 1;
}

}  // namespace

void ChooseFontScales(int displayWidth)
{
    // For example, a width of 800 falls in the middle band and gives FontScaleA 1.2 and FontScaleB
    // 1.4.
    if (displayWidth >= 900) {
        FontScaleA = 1;
        FontScaleB = 1;
    } else if (displayWidth >= 600) {
        FontScaleA = 1.2f;
        FontScaleB = 1.4f;
    } else {
        FontScaleA = 1.5f;
        FontScaleB = 2;
    }
}

int ScaledFontSize(int baseSize, float scale)
{
    return static_cast<int>(static_cast<float>(baseSize) * scale);
}

std::string SoundEffectFileName(int n)
{
    // This pads to at least three digits and keeps the last three: 7 gives "0007" and then
    // "007.wav", and 42 gives "042.wav".
    std::string digits = "000" + std::to_string(n);
    return digits.substr(digits.size() - 3) + ".wav";
}

void LoadCommonAssets()
{
    GfxAutoMidHandle(true);
    LogLine("");
    LogLine("Loading : Common Objects");
    LogLine("");
    LogLine("Switching to Default Folder");
    LogLine("");
    {
        // Everything in this block loads while commonFolder lives. The badges, sound effects and
        // score charts come after the block ends, as the "Switching to Game Folder" line marks.
        FolderTrip commonFolder("Common/");

        LogLine("\tDefault Fonts");
        LoadFonts();

        LogLine("\tDefault Icons");
        // The icon sheet is loaded twice, as 64 frames of 16 by 16: once filtered, as the glow's
        // source, and once unfiltered as IconsImageSharp for crisp icons.
        IconsImage = GfxLoadAnimImage("icons.png", 16, 16, 0, 64, ImageMasked | ImageFiltered);
        IconsImageSharp = GfxLoadAnimImage("icons.png", 16, 16, 0, 64, ImageMasked);
        // The pad's button glyphs go with the icons, under their log line.
        PadGlyphsImage = GfxLoadAnimImage("padglyphs.png", PadGlyphSize, PadGlyphSize, 0, PadGlyphCount,
                                          ImageMasked | ImageFiltered);

        LogLine("\tLogos");
        MakerLogoImage = GfxLoadImage("logo.png", ImageMasked | ImageFiltered);
        SiteLogoImage = GfxLoadImage("Velmont.png", ImageMasked | ImageFiltered);

        LogLine("\tBadgeGet");
        BadgeSound = SndLoad("badgeget.wav");

        if (CommonLoaded == 0) {
            ShowSplash();
        }

        LogLine("");
        LogLine("Switching to Game Folder");
    }

    BadgesImage = GfxLoadAnimImage("badges.png", 64, 64, 0, 16, ImageMasked | ImageFiltered);

    LogLine("");
    LogLine("Loading Sound effects");
    // Each number from 1 to 200 is tried. A missing file leaves its SoundEffects slot untouched,
    // so gaps in the numbering are allowed.
    for (int n = 1; n <= SoundEffectSlots; n++) {
        std::string file = SoundEffectFileName(n);
        if (SysFileExists(file)) {
            LogLine("\tSFX(" + std::to_string(n) + ")");
            SoundEffects[n] = SndLoad(file);
        }
    }
    LogLine("Sounds loaded");
    LogLine("");

    LoadScoreCharts();
}
