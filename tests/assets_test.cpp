// assets_test.cpp -- common asset loading (font sizes, the sound effect scan, the splash jingle) and the
// real data tree checked file by file through the game's own loaders
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "frame/frame_routine.h"
#include "input/input_names.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/render.h"
#include "platform/system.h"
#include "platform/headless_script.h"
#include "shell/common_assets.h"
#include "util/debug_log.h"
#include "shell/display_setup.h"
#include "test_support.h"
#include "util/settings.h"

namespace fs = std::filesystem;

namespace {

// The tests move between folders; every scratch folder is made from where the program started.
const std::string StartFolder = std::filesystem::current_path().string();

// A short valid WAV: 8-bit mono, 8000 Hz, 200 samples of a small saw.
void WriteTinyWav(const std::string& path)
{
    // Eight-bit WAV samples are unsigned with 128 as silence, so the saw climbs from 128 to 204 in
    // steps of 4 and starts over every 20 samples, ten teeth in all.
    std::vector<int> samples;
    for (int i = 0; i < 200; i++)
        samples.push_back(128 + (i % 20) * 4);
    WriteTestWav(path, 8000, 8, samples);
}

// Each test starts on the headless platform, back in the start folder, with a 320 x 240 display
// open; a failed open stops the test before its body runs.
class CommonAssets : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseHeadlessPlatform();
        SysChangeDir(StartFolder);
        ASSERT_TRUE(OpenTestDisplay(320, 240));
        // The shell's display size globals are set by hand to the size just opened, since tests
        // read them through the loaders.
        DisplayWidth = 320;
        DisplayHeight = 240;
    }
    void TearDown() override
    {
        // The debug log is closed before the display, so a test that opened a log does not leave
        // it open for the next one.
        CloseDebugLog();
        VidClose();
    }
};

// The table gives three width bands: below 600 (512, 599), 600 to 800 (640, 800) and 900 upward
// (900, 1024). In the lowest band FontScaleA gives exactly one and a half times the base (24 to
// 36, 96 to 144, 14 to 21) and FontScaleB twice (16 to 32); in the top band both leave the base as
// it is.
TEST_F(CommonAssets, FontScalesFollowTheDisplayWidth)
{
    struct Case {
        int width;
        int entry1, entry2, entry5, entry9;
    } cases[] = {
        {800, 28, 22, 115, 16},
        {640, 28, 22, 115, 16},   // 640 is not below 600
        {512, 36, 32, 144, 21},
        {1024, 24, 16, 96, 14},
        {900, 24, 16, 96, 14},
        {599, 36, 32, 144, 21},
    };
    for (const Case& c : cases) {
        // The chosen scales are shared state read by ScaledFontSize, so each case picks its scales
        // before any size is checked.
        ChooseFontScales(c.width);
        EXPECT_EQ(ScaledFontSize(24, FontScaleA), c.entry1) << c.width;
        EXPECT_EQ(ScaledFontSize(16, FontScaleB), c.entry2) << c.width;
        EXPECT_EQ(ScaledFontSize(96, FontScaleA), c.entry5) << c.width;
        EXPECT_EQ(ScaledFontSize(14, FontScaleA), c.entry9) << c.width;
    }
}

TEST_F(CommonAssets, SoundEffectFileNamesHaveThreeDigits)
{
    // The number is zero-padded to three digits, the form the effect scan looks for.
    EXPECT_EQ(SoundEffectFileName(1), "001.wav");
    EXPECT_EQ(SoundEffectFileName(10), "010.wav");
    EXPECT_EQ(SoundEffectFileName(200), "200.wav");
}

// A tree with only the jingle and three numbered effects: 001, 002 and 010.
TEST_F(CommonAssets, EffectScanLoadsWhatExistsAndTheSplashPlaysOnce)
{
    std::string root = MakeScratchDir("common_assets_scan");
    fs::create_directories(root + "/Files/Common");
    fs::create_directories(root + "/Files/252");
    WriteTinyWav(root + "/Files/Common/badgeget.wav");
    for (const char* name : {"001.wav", "002.wav", "010.wav"}) {
        WriteTinyWav(root + "/Files/252/" + name);
    }
    // The log is opened while in Files, which is where LogLines reads it back; the loader then
    // starts from the game folder, as the game does.
    SysChangeDir(root + "/Files");
    OpenDebugLog();
    SysChangeDir("252/");

    // The level is the square root of the product over 100: sqrt(80 x 20) = sqrt(1600) = 40, so
    // 0.4.
    EngineSettings[SettingMasterVolume] = 80;
    EngineSettings[SettingSoundVolume] = 20;   // with the master, a level of 0.4
    SoundEffects[5] = 77;   // a handle from an earlier load stays when its file is gone
    HeadlessClearSoundLog();
    // The present count is taken just before the load, so only frames the splash presents are
    // counted.
    int presents = TestPresentCount();
    LoadCommonAssets();

    // The loader switches to the common folder and back, so it must end in the game folder it
    // started in.
    EXPECT_NE(SysCurrentDir().find("Files/252"), std::string::npos);
    for (int n = 1; n <= 200; n++) {
        if (n == 1 || n == 2 || n == 10) {
            EXPECT_NE(SoundEffects[n], 0) << n;
        } else if (n == 5) {
            EXPECT_EQ(SoundEffects[n], 77);
        } else {
            EXPECT_EQ(SoundEffects[n], 0) << n;
        }
    }
    // rfind from position 0 is a starts-with test: only the per-effect lines are kept, one per
    // loaded file in the order the scan met them.
    std::vector<std::string> sfxLines;
    for (const std::string& line : LogLines(root + "/Files")) {
        if (line.rfind("\tSFX(", 0) == 0) {
            sfxLines.push_back(line);
        }
    }
    EXPECT_EQ(sfxLines, (std::vector<std::string>{"\tSFX(1)", "\tSFX(2)", "\tSFX(10)"}));

    // The splash: one presented frame and the jingle at sound x master volume.
    ASSERT_NE(BadgeSound, 0);
    // This flag is what the second load checks to skip the splash; the test clears it further on
    // to get the splash again.
    EXPECT_EQ(CommonLoaded, 1);
    EXPECT_EQ(TestPresentCount() - presents, 1);
    EXPECT_NE(ChannelTable[256], 0);
    const std::vector<TestSoundCall>& calls = TestSoundLog();
    // The search runs over a reference to the live log, so after the log is cleared it finds calls
    // made by the later load, not stale ones.
    auto find = [&](const std::string& op) {
        return std::find_if(calls.begin(), calls.end(), [&](const TestSoundCall& call) {
            return call.op == op && call.channel == ChannelTable[256];
        });
    };
    auto cue = find("cue"), volume = find("volume"), resume = find("resume");
    ASSERT_NE(cue, calls.end());
    ASSERT_NE(volume, calls.end());
    ASSERT_NE(resume, calls.end());
    EXPECT_EQ(cue->sound, BadgeSound);
    EXPECT_NEAR(volume->value, 0.4f, 1e-6);
    // The jingle is cued first and only resumed after, so its volume can be set while the channel
    // is paused.
    EXPECT_LT(cue - calls.begin(), resume - calls.begin());

    // A second load (a display change): no splash, no jingle.
    HeadlessClearSoundLog();
    presents = TestPresentCount();
    LoadCommonAssets();
    EXPECT_EQ(TestPresentCount(), presents);
    EXPECT_TRUE(std::none_of(TestSoundLog().begin(), TestSoundLog().end(),
                             [](const TestSoundCall& call) { return call.op == "resume"; }));
    EXPECT_NE(SysCurrentDir().find("Files/252"), std::string::npos);

    // Setup.ini may hold volumes of any size: their product must not wrap round to silence.
    CommonLoaded = 0;
    // 50000 x 50000 = 2,500,000,000 is past the int range, so it must be multiplied in 64 bits:
    // sqrt gives 50000, over 100 that is 500, and the channel clamps it to 1; wrapped in 32 bits
    // the product would be negative and the level 0.
    EngineSettings[SettingMasterVolume] = 50000;
    EngineSettings[SettingSoundVolume] = 50000;
    HeadlessClearSoundLog();
    LoadCommonAssets();
    volume = find("volume");
    ASSERT_NE(volume, calls.end());
    EXPECT_FLOAT_EQ(volume->value, 1);
}

TEST_F(CommonAssets, LogGroupsAppearInOrder)
{
    std::string root = MakeScratchDir("common_assets_log");
    fs::create_directories(root + "/Files/Common");
    fs::create_directories(root + "/Files/252");
    SysChangeDir(root + "/Files");
    OpenDebugLog();
    SysChangeDir("252/");
    // Marked as loaded so the load runs without the splash frame or jingle.
    CommonLoaded = 1;
    LoadCommonAssets();
    std::vector<std::string> lines = LogLines(root + "/Files");
    std::vector<std::string> expected = {"", "Loading : Common Objects", "", "Switching to Default Folder", "",
                                         "\tDefault Fonts", "\tDefault Icons", "\tLogos", "\tBadgeGet", "",
                                         "Switching to Game Folder", "", "Loading Sound effects", "Sounds loaded",
                                         ""};
    // The comparison starts after the first eight lines; the size check keeps both iterators
    // inside the vector.
    ASSERT_GE(lines.size(), 8 + expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.begin() + 8 + expected.size()), expected);
}

// ---- The real data tree --------------------------------------------------------------------

class RealAssets : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseHeadlessPlatform();
        SysChangeDir(StartFolder);
        ASSERT_TRUE(OpenTestDisplay(320, 240));
        GfxAutoMidHandle(true);
        // The path comes from the build's source folder, so the checked-in data tree is read
        // whatever the working folder.
        files = fs::path(SOURCE_DIR) / "data" / "Files";
    }
    void TearDown() override { VidClose(); }
    fs::path files;
};

TEST_F(RealAssets, EveryPictureMatchesItsFrameTable)
{
    struct Case {
        const char* file;
        int cellW, cellH, frames;   // frames 0: a single picture, cellW/cellH its size (0: any)
    } cases[] = {
        {"Common/icons.png", 16, 16, 64},   {"Common/padglyphs.png", PadGlyphSize, PadGlyphSize, PadGlyphCount},
        {"Common/logo.png", 0, 0, 0},  {"Common/Velmont.png", 0, 0, 0},
        {"252/badges.png", 64, 64, 16},     {"252/pilko.png", 128, 128, 64}, {"252/build.png", 64, 64, 16},
        {"252/bottom.png", 64, 0, 0},       {"252/arock.png", 256, 256, 0},  {"252/logo.png", 0, 0, 0},
        {"252/star.png", 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::string path = (files / c.file).string();
        ASSERT_TRUE(fs::exists(path)) << "missing asset " << c.file;
        Pixmap picture;
        ASSERT_TRUE(LoadPixmapPNG(path, picture)) << c.file;
        if (c.frames > 0) {
            // A strip or a grid: whole cells, exactly the frame count of them.
            EXPECT_EQ(picture.width % c.cellW, 0) << c.file;
            EXPECT_EQ(picture.height % c.cellH, 0) << c.file;
            EXPECT_EQ((picture.width / c.cellW) * (picture.height / c.cellH), c.frames) << c.file;
            // The sheet is loaded as an animation starting at frame 0 with exactly the table's
            // frame count.
            int image = GfxLoadAnimImage(path, c.cellW, c.cellH, 0, c.frames, ImageMasked | ImageFiltered);
            ASSERT_NE(image, 0) << c.file;
            EXPECT_EQ(GfxImageFrames(image), c.frames) << c.file;
            EXPECT_EQ(GfxImageWidth(image), c.cellW) << c.file;
            EXPECT_EQ(GfxImageHeight(image), c.cellH) << c.file;
            // The last frame holds a picture too (a short sheet would leave it empty).
            Pixmap last;
            ASSERT_TRUE(GfxImagePixels(image, c.frames - 1, last)) << c.file;
            // The top byte of a Pixel is tested as alpha: at least one pixel of the last cell must
            // not be fully clear.
            EXPECT_TRUE(std::any_of(last.pixels.begin(), last.pixels.end(), [](Pixel p) { return (p >> 24) != 0; }))
                << c.file;
        } else {
            int image = GfxLoadImage(path, ImageMasked | ImageFiltered);
            ASSERT_NE(image, 0) << c.file;
            // A size of 0 in the table means that side is not checked, as for bottom.png, whose
            // width alone is fixed.
            if (c.cellW > 0) {
                EXPECT_EQ(GfxImageWidth(image), c.cellW) << c.file;
            }
            if (c.cellH > 0) {
                EXPECT_EQ(GfxImageHeight(image), c.cellH) << c.file;
            }
        }
    }
}

TEST_F(RealAssets, EverySoundDecodes)
{
    const char* required[] = {"Common/badgeget.wav", "252/002.wav", "252/003.wav", "252/004.wav",
                              "252/005.wav",         "252/Theme.ogg", "252/Ingame.ogg"};
    for (const char* file : required) {
        EXPECT_TRUE(fs::exists(files / file)) << "missing asset " << file;
    }
    int sounds = 0;
    // Besides the named files, every .wav and .ogg anywhere in the tree must decode with one or
    // two channels, a rate from 8000 to 96000 and at least one frame.
    for (const auto& entry : fs::recursive_directory_iterator(files)) {
        std::string ext = entry.path().extension().string();
        if (ext != ".wav" && ext != ".ogg") continue;
        sounds++;
        int sound = SndLoad(entry.path().string());
        ASSERT_NE(sound, 0) << entry.path();
        SoundInfo info = SndInfo(sound);
        EXPECT_TRUE(info.channels == 1 || info.channels == 2) << entry.path();
        EXPECT_GE(info.sampleRate, 8000) << entry.path();
        EXPECT_LE(info.sampleRate, 96000) << entry.path();
        EXPECT_GT(info.frames, 0) << entry.path();
    }
    // At least the seven required files must have been found, so a walk that finds nothing still
    // fails.
    EXPECT_GE(sounds, 7);
}

TEST_F(RealAssets, EveryFontLoads)
{
    for (const char* file : {"Common/SVBasicManual.ttf", "Common/Blue Highway.ttf", "Common/Acknowledge TT QYV.ttf"}) {
        ASSERT_TRUE(fs::exists(files / file)) << "missing asset " << file;
        int font = GfxLoadFont((files / file).string(), 24, true);
        ASSERT_NE(font, 0) << file;
        GfxSetFont(font);
        // A font that loads but measures text as zero wide or high is not usable for drawing.
        EXPECT_GT(GfxTextWidth("Vodod Pilko"), 0) << file;
        EXPECT_GT(GfxTextHeight("Vodod Pilko"), 0) << file;
    }
    // Font 0 is selected at the end so no later test draws with a font from this one.
    GfxSetFont(0);
}

TEST_F(RealAssets, TheLoadersFillEveryHandle)
{
    MakeGameTree("real_assets_loaders");
    // Marked as loaded so the load skips the splash frame and jingle.
    CommonLoaded = 1;   // no splash
    LoadCommonAssets();
    // Font entries 1 to 13 are all filled and entry 14 stays empty.
    for (int entry = 1; entry <= 13; entry++) {
        EXPECT_NE(FontTable[entry], 0) << entry;
    }
    for (int family = 0; family < 3; family++) {
        for (int step = 0; step < 9; step++) {
            // The sized fonts are indexed family x 10 + step with nine steps each, so 0 to 8, 10
            // to 18 and 20 to 28 are filled and 9 is a gap.
            EXPECT_NE(SizedFontTable[family * 10 + step], 0) << family << "," << step;
        }
    }
    EXPECT_EQ(SizedFontTable[9], 0);
    EXPECT_EQ(FontTable[14], 0);
    EXPECT_NE(IconsImage, 0);
    EXPECT_NE(IconsImageSharp, 0);
    EXPECT_EQ(GfxImageFrames(PadGlyphsImage), PadGlyphCount);
    EXPECT_NE(MakerLogoImage, 0);
    EXPECT_NE(SiteLogoImage, 0);
    EXPECT_NE(BadgesImage, 0);
    EXPECT_NE(BadgeSound, 0);
    // The real game folder holds effects 002 to 005, so those four handles must be set.
    for (int n = 2; n <= 5; n++) {
        EXPECT_NE(SoundEffects[n], 0) << n;
    }
}

}  // namespace
