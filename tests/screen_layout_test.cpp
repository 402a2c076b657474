// screen_layout_test.cpp -- every text of the title, the run details, the name entry and the farewell
// window lies inside its panel and the window, and no two texts overlap, at small and large displays;
// and every text of every screen is tall enough to read on a small handheld screen
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "frame/frame_routine.h"
#include "frame/pause_menu.h"
#include "game/game_assets.h"
#include "game/game_loop.h"
#include "game/replay.h"
#include "game/replay_watch.h"
#include "input/controls.h"
#include "input/input_names.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/system.h"
#include "platform/headless_script.h"
#include "scores/name_entry.h"
#include "scores/score_file.h"
#include "scores/score_table.h"
#include "settings_menu/settings_menu.h"
#include "settings_menu/settings_pages.h"
#include "shell/common_assets.h"
#include "util/debug_log.h"
#include "shell/display_setup.h"
#include "shell/farewell.h"
#include "shell/startup.h"
#include "shell/title_screen.h"
#include "test_support.h"
#include "util/settings.h"

namespace {

struct Box {
    float left, top, right, bottom;
    std::string name;
};

struct DisplaySize {
    int width, height;
};

const DisplaySize Sizes[] = {{640, 480}, {800, 600},   {1024, 768},
                             {1280, 720}, {1280, 800}, {1680, 1050}, {1920, 1080}};

bool Inside(const TextBox& t, const Box& b)
{
    return t.left >= b.left && t.right <= b.right && t.top >= b.top && t.bottom <= b.bottom;
}

bool Overlap(const TextBox& a, const TextBox& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Describe(const TextBox& t)
{
    return "\"" + t.text + "\" at (" + std::to_string(t.left) + ", " + std::to_string(t.top) + ") - (" +
           std::to_string(t.right) + ", " + std::to_string(t.bottom) + ")";
}

// A text drawn again as its own outline or shadow is one text: overlapping boxes of the same
// string merge.
std::vector<TextBox> MergeOutlines(const std::vector<TextBox>& drawn)
{
    std::vector<TextBox> texts;
    for (const TextBox& box : drawn) {
        bool merged = false;
        for (TextBox& t : texts) {
            if (t.text == box.text && Overlap(t, box)) {
                t.left = std::min(t.left, box.left), t.top = std::min(t.top, box.top);
                t.right = std::max(t.right, box.right), t.bottom = std::max(t.bottom, box.bottom);
                merged = true;
                break;
            }
        }
        if (!merged)
            texts.push_back(box);
    }
    return texts;
}

// Every text lies inside the window and inside the smallest panel that holds its centre; no two texts
// overlap; no text touches a box it must stay clear of. Returns the number of texts in each panel.
std::vector<int> CheckLayout(const std::vector<TextBox>& drawn, const Box& window, const std::vector<Box>& panels,
                             const std::vector<Box>& keepClear = {})
{
    const std::vector<TextBox> texts = MergeOutlines(drawn);
    std::vector<int> counts(panels.size(), 0);
    for (const TextBox& t : texts) {
        EXPECT_TRUE(Inside(t, window)) << Describe(t) << " leaves the window";
        const float cx = (t.left + t.right) / 2, cy = (t.top + t.bottom) / 2;
        int home = -1;
        for (size_t i = 0; i < panels.size(); ++i) {
            const Box& p = panels[i];
            if (cx < p.left || cx > p.right || cy < p.top || cy > p.bottom)
                continue;
            if (home < 0 || (p.right - p.left) * (p.bottom - p.top) <
                                (panels[home].right - panels[home].left) * (panels[home].bottom - panels[home].top))
                home = static_cast<int>(i);
        }
        if (home >= 0) {
            counts[home]++;
            EXPECT_TRUE(Inside(t, panels[home])) << Describe(t) << " spills out of the " << panels[home].name;
        }
        for (const Box& b : keepClear) {
            TextBox area{"", b.left, b.top, b.right, b.bottom};
            EXPECT_FALSE(Overlap(t, area)) << Describe(t) << " covers the " << b.name;
        }
    }
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(Overlap(texts[i], texts[j])) << Describe(texts[i]) << " overlaps " << Describe(texts[j]);
    return counts;
}

// The game's display at one size with the common fonts and the game's logo loaded as start-up
// loads them, on the title screen with its panels fully in view.
class ScreenLayout : public ::testing::TestWithParam<DisplaySize> {
protected:
    int W = 0, H = 0;

    void SetUp() override
    {
        UseHeadlessPlatform();
        const DisplaySize size = GetParam();
        MakeGameTree("screen_layout_" + std::to_string(size.width));
        TestReleaseAll();
        TestSetInputScript(nullptr);
        VidClose();
        ASSERT_TRUE(OpenTestDisplay(size.width, size.height));
        DisplayWidth = size.width;
        DisplayHeight = size.height;
        EngineSettings[SettingWidth] = size.width;
        ChooseVirtualArea();
        W = VirtualWidth;
        H = VirtualHeight;
        CommonLoaded = 1;   // no splash
        LoadCommonAssets();
        GameLogoImage = GfxLoadAnimImage("logo.png", 783, 262, 0, 1);
        ScoreList.clear();
        OverlayOn = 0;
        NoticeList.clear();
        SettingsOpen = 0;
        SettingsPanelOffset = -300;
        PlayState = 0;
        Title.slide = Title.startHeld = Title.startLatch = Title.escapeLatch = 0;
        ScoreTableScroll = ScoreTableSelection = 0;
        TestMouseMove(static_cast<float>(W / 2), static_cast<float>(H / 2));
        TestMouseButton(1, false);
    }

    void TearDown() override
    {
        GfxRecordTextBoxes(false);
        TestReleaseAll();
    }

    // 40 runs, the first ones with long names and the best a twelve-digit score; one completed.
    static void RecordForty()
    {
        const char* names[] = {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "Maximilian Alexander von Habsburg-Lothringen",
                               "mmmmmmmmmmmmmmmmmmmmmmmmmm", "Player", "Ann", "Quentin Jägermeister-Üllmann"};
        for (int i = 0; i < 40; ++i) {
            Scores run;
            run.Name = i < 6 ? names[i] : "Run " + std::to_string(i);
            run.Score = i == 0 ? 999999999999LL : 100000LL * (40 - i) + 4321;
            run.Timestamp = 400000000LL + 86400LL * i;
            run.Badges = i == 0 ? 0xFFFF : 5;
            run.Best[30] = i == 0 ? 1 : 0;
            ScoreList.push_back(run);
        }
    }

    // Runs title frames until the panels rest, then records the text of one more frame.
    std::vector<TextBox> TitleTexts()
    {
        for (int frame = 0; frame < 40; ++frame)
            TitleScreenFrame(Title);
        GfxRecordTextBoxes(true);
        TitleScreenFrame(Title);
        GfxRecordTextBoxes(false);
        return GfxRecordedTextBoxes();
    }

    Box Window() const { return {0, 0, static_cast<float>(W), static_cast<float>(H), "window"}; }
    int CreditsWidth() const { return DisplayWidth >= 900 ? 320 : 416; }

    std::vector<Box> TitlePanels() const
    {
        const float w = static_cast<float>(W), h = static_cast<float>(H);
        return {
            {10, h - 430, 10.0f + CreditsWidth(), h - 8, "credits panel"},
            {w - 328, h - 432, w - 6, h - 10, "score panel"},
            {w - 332, 0, w - 2, 200, "thank-you panel"},
            DetailsCard(),
        };
    }

    // The hovered run's card where it rests.
    static Box DetailsCard()
    {
        int left, top;
        RunDetailsCardOrigin(320, left, top);
        return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(left + DetailsCardWidth),
                static_cast<float>(top + DetailsCardHeight), "details box"};
    }

    // The logo's ribbon at rest: columns 130 to 656 and rows 185 to 258 of the 783 x 262 logo,
    // drawn 1.4 times about its centre, which rests 160 above the middle.
    Box LogoRibbon() const
    {
        const float cx = static_cast<float>(W / 2), cy = static_cast<float>(H / 2 - 160);
        return {cx + (130 - 391.5f) * 1.4f, cy + (185 - 131) * 1.4f, cx + (656 - 391.5f) * 1.4f,
                cy + (258 - 131) * 1.4f, "logo's ribbon"};
    }
};

TEST_P(ScreenLayout, TitleWithFortyRunsKeepsEveryTextInItsPanel)
{
    RecordForty();
    const std::vector<int> counts = CheckLayout(TitleTexts(), Window(), TitlePanels());
    int credits = 0;
    for (int i = 1; i <= Title.creditCount && i < CreditLineCount; ++i)
        credits += Title.creditLines[i].find_first_not_of(' ') != std::string::npos ? 1 : 0;
    EXPECT_GT(credits, 0);
    EXPECT_EQ(counts[0], credits);
    EXPECT_EQ(counts[1], 2 * ListedRankedRows());   // a name and a score on every listed row
    EXPECT_EQ(counts[2], 7);                       // the thank-you lines
    EXPECT_EQ(counts[3], 0);                       // nothing hovered, no details
}

// The line of the run's controls under the prompt, read in full and clear of every other text.
TEST_P(ScreenLayout, RunControlsShowUnderThePrompt)
{
    RecordForty();
    const std::vector<TextBox> drawn = TitleTexts();
    CheckLayout(drawn, Window(), TitlePanels());
    const std::string controls = RunControlsText();
    const auto found = std::find_if(drawn.begin(), drawn.end(), [&](const TextBox& t) { return t.text == controls; });
    ASSERT_NE(found, drawn.end());
    const auto prompt =
        std::find_if(drawn.begin(), drawn.end(), [](const TextBox& t) { return t.text == StartPromptText(); });
    ASSERT_NE(prompt, drawn.end());
    EXPECT_GE(found->top, prompt->bottom);
    GfxSetFont(FontTable[3]);
    EXPECT_GE(found->right - found->left, 0.6f * static_cast<float>(GfxTextWidth(controls)))
        << "the controls are shrunk too far to read";
}

TEST_P(ScreenLayout, RunDetailsStayInTheirBoxOverAnyRow)
{
    RecordForty();
    // The pointer on the first ranked row (the longest name) and on a plain row further down.
    for (int row : {1, 5}) {
        SCOPED_TRACE(row);
        TestMouseMove(static_cast<float>(W - 200), static_cast<float>(RankedRowTop(row) + 5));
        const std::vector<int> counts = CheckLayout(TitleTexts(), Window(), TitlePanels(), {LogoRibbon()});
        EXPECT_EQ(counts[3], row == 1 ? 4 : 3);   // name, score, date and, for a completed run, "Complete!"
    }
    // The card itself, not only its texts, leaves the ribbon and the score panel uncovered.
    const Box card = DetailsCard();
    for (const Box& other : {LogoRibbon(), TitlePanels()[1]}) {
        const bool overlaps =
            card.left < other.right && other.left < card.right && card.top < other.bottom && other.top < card.bottom;
        EXPECT_FALSE(overlaps) << "the details card covers the " << other.name;
    }
    EXPECT_GE(card.left, 0);
    EXPECT_LE(card.right, static_cast<float>(W));
}

TEST_P(ScreenLayout, OverlayAndNoticesKeepClearOfTheTitleTexts)
{
    RecordForty();
    OverlayOn = 1;
    for (int frame = 0; frame < 40; ++frame)
        TitleScreenFrame(Title);
    const std::vector<std::string> posted = {"Can't set to fullscreen in this resolution.",
                                             "Screenshot saved as Vodod Pilko 12 Dec 2026 14-40-00.png"};
    for (const std::string& text : posted)
        PostNotice(text, 1);
    GfxRecordTextBoxes(true);
    TitleScreenFrame(Title);
    GfxRecordTextBoxes(false);
    OverlayOn = 0;
    // The one exception the layout forces: notices pass over whatever screen shows, each on a box of
    // its own, so they are held to the window and to each other only.
    std::vector<TextBox> notices, others;
    for (const TextBox& t : GfxRecordedTextBoxes())
        (std::find(posted.begin(), posted.end(), t.text) != posted.end() ? notices : others).push_back(t);
    EXPECT_EQ(notices.size(), posted.size());
    CheckLayout(notices, Window(), {});
    const std::vector<int> counts = CheckLayout(others, Window(), TitlePanels());
    EXPECT_EQ(counts[1], 2 * ListedRankedRows());
}

// The settings panel open over a screen: its texts keep inside the panel and apart from each other.
// The screen's own texts lie under the panel and are not part of this check.
TEST_P(ScreenLayout, SettingsPanelKeepsItsTextsApart)
{
    RecordForty();
    for (bool inRun : {false, true}) {
        SCOPED_TRACE(inRun ? "over a run" : "over the title");
        // A run's pictures take long to load and draw; the panel draws the same over it at any size,
        // so the run is tried at the default window only.
        if (inRun && GetParam().width != 800)
            continue;
        if (inRun) {
            LoadGameAssets();
            PlayState = 1;
            StartRun();
        }
        const auto screenFrame = [inRun] {
            if (inRun)
                PlayRunFrame();
            else
                TitleScreenFrame(Title);
        };
        SettingsOpen = 1;
        for (int frame = 0; frame < 60 && SettingsPanelOffset != PanelOpenOffset; ++frame)
            screenFrame();
        ASSERT_EQ(SettingsPanelOffset, PanelOpenOffset);
        TestMouseMove(static_cast<float>(W - 4), static_cast<float>(H - 4));   // pointing at nothing
        screenFrame();
        GfxRecordTextBoxes(true);
        SettingsMenu();
        GfxRecordTextBoxes(false);
        const std::vector<TextBox> panelTexts = GfxRecordedTextBoxes();
        // Player 1's direction keys: each name keeps to its key cap's face.
        for (int slot : {SlotUp, SlotLeft, SlotRight, SlotDown}) {
            float left, top, right, bottom;
            ASSERT_TRUE(KeyNameBox(slot, left, top, right, bottom));
            const std::string name = InputName(ControlBindings[slot]);
            const auto shown = std::find_if(panelTexts.begin(), panelTexts.end(), [&](const TextBox& t) {
                return t.text == name && t.left < right && t.right > left && t.top < bottom && t.bottom > top;
            });
            ASSERT_NE(shown, panelTexts.end()) << name;
            EXPECT_TRUE(Inside(*shown, {left, top, right, bottom, ""})) << Describe(*shown) << " leaves its key cap";
        }
        // The whole frame: none of the screen's own texts lies under the panel, where it would show through.
        GfxRecordTextBoxes(true);
        screenFrame();
        GfxRecordTextBoxes(false);
        const float panelBottom = static_cast<float>(PanelOpenOffset + 300);
        for (const TextBox& t : GfxRecordedTextBoxes()) {
            const bool ownText = std::any_of(panelTexts.begin(), panelTexts.end(), [&](const TextBox& p) {
                return p.text == t.text && p.left == t.left && p.top == t.top;
            });
            if (!ownText) {
                EXPECT_GE(t.top, panelBottom) << Describe(t) << " shows through the settings panel";
            }
        }
        SettingsOpen = 0;
        SettingsPanelOffset = PanelClosedOffset;
        const std::vector<TextBox>& drawn = panelTexts;
        EXPECT_GT(drawn.size(), 10u);
        const float bottom = static_cast<float>(PanelOpenOffset + 300);
        for (const TextBox& t : drawn)
            EXPECT_LE(t.bottom, bottom) << Describe(t) << " hangs below the settings panel";
        CheckLayout(drawn, Window(), {{0, 0, static_cast<float>(W), bottom, "settings panel"}});
    }
    PlayState = 0;
}

TEST_P(ScreenLayout, NameEntryShowsScoreNameAndHintApart)
{
    for (const char* name : {"Player", "Maximilian Alexander von Habsburg-Lothringen the Third"}) {
        SCOPED_TRACE(name);
        PlayerName = name;
        NameEntryScore = 987654321;
        NameEntryState state;
        GfxRecordTextBoxes(true);
        NameEntryFrame(state);
        GfxRecordTextBoxes(false);
        const std::vector<TextBox> drawn = GfxRecordedTextBoxes();
        CheckLayout(drawn, Window(), {});
        std::vector<std::string> shown;
        for (const TextBox& t : MergeOutlines(drawn))
            shown.push_back(t.text);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "Score: 987654321"), 1);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "Press Return to confirm"), 1);
        EXPECT_EQ(shown.size(), 4u);
    }
}

TEST_P(ScreenLayout, FarewellTextsStayInTheWindowAndOffTheLogos)
{
    OpenDebugLog();
    // The logos' sizes as the files have them, placed as the farewell window places them.
    Pixmap maker, site;
    ASSERT_TRUE(LoadPixmapPNG("../Common/logo.png", maker));
    ASSERT_TRUE(LoadPixmapPNG("../Common/Velmont.png", site));
    const std::vector<Box> logos = {
        {0, 0, maker.width * FarewellLogoScale, maker.height * FarewellLogoScale, "maker's logo"},
        {static_cast<float>(FarewellSiteLogoX), static_cast<float>(FarewellSiteLogoY),
         FarewellSiteLogoX + site.width * FarewellLogoScale, FarewellSiteLogoY + site.height * FarewellLogoScale,
         "site's logo"},
    };
    const int pressAt = SysClock() + 200;
    TestSetInputScript([&](int now) {
        if (now >= pressAt)
            TestKeyDown(32);
    });
    GfxRecordTextBoxes(true);   // the farewell draws nothing but its thank-you window
    try {
        Farewell();
    } catch (const ProgramExit&) {
    }
    TestSetInputScript(nullptr);
    GfxRecordTextBoxes(false);
    const std::vector<TextBox> drawn = GfxRecordedTextBoxes();
    EXPECT_EQ(MergeOutlines(drawn).size(), 10u);
    CheckLayout(drawn, {0, 0, 640, 480, "window"}, {}, logos);
}

// The height of capital letters on the display, in pixels, below which a text cannot be read on a
// small screen held at arm's length, and the larger one for what the player reads most. The smallest
// window shows less than a handheld's screen: its floors are what its layout can hold (the key caps'
// names must fit a cap of the panel's height, the credits' and thank-you lines their panels' rows, the
// controls line the room between the credits and the chart).
struct Floors {
    DisplaySize size;
    float least, main;
};

const Floors FloorTable[] = {{{800, 600}, 7, 8}, {{1280, 800}, 9, 12}, {{1920, 1080}, 9, 12}};

struct MeasuredText {
    std::string screen;
    std::string text;
    float pixels;   // capital height on the display
    bool main;      // prompts, menus, the panel's rows, the name, the chart's lines
};

// One screen as the test shows it: the texts of one frame and which of them are main texts.
struct Screen {
    std::string name;
    std::function<std::vector<TextBox>()> draw;
    std::function<bool(const std::string&)> main;
    float pixelsPerUnit;   // display pixels per unit drawn
};

bool AllMain(const std::string&) { return true; }
bool NoneMain(const std::string&) { return false; }

// Every screen's texts, each with its capital height in display pixels, against the floors of the
// display's size. A text is drawn, with its outline and shadows, at one size: it is measured once.
class ReadableText : public ScreenLayout {
protected:
    float PixelsPerUnit() const { return static_cast<float>(DisplayHeight) / static_cast<float>(H); }

    static std::vector<TextBox> Recorded(const std::function<void()>& frame)
    {
        GfxRecordTextBoxes(true);
        frame();
        GfxRecordTextBoxes(false);
        return GfxRecordedTextBoxes();
    }

    // With SAVE_TEXT_SCREENS=folder, each screen's picture is kept there to be looked at.
    void SavePicture(const std::string& screen) const
    {
        const char* folder = getenv("SAVE_TEXT_SCREENS");
        if (folder == nullptr)
            return;
        std::string name = screen;
        std::replace(name.begin(), name.end(), ' ', '_');
        SavePixmapPNG(GfxGrabPixmap(0, 0, VidWidth(), VidHeight()),
                      std::string(folder) + "/" + std::to_string(DisplayWidth) + "x" + std::to_string(DisplayHeight) +
                          "_" + name + ".png",
                      1);
    }

    void OpenPanel()
    {
        SettingsOpen = 1;
        for (int frame = 0; frame < 60 && SettingsPanelOffset != PanelOpenOffset; ++frame)
            TitleScreenFrame(Title);
    }

    void ClosePanel()
    {
        SettingsOpen = 0;
        SettingsPanelOffset = PanelClosedOffset;
        ResetSettingsMenu();
    }
};

TEST_P(ReadableText, EveryTextOfEveryScreenIsTallEnough)
{
    const DisplaySize size = GetParam();
    const Floors floors = *std::find_if(std::begin(FloorTable), std::end(FloorTable), [&](const Floors& f) {
        return f.size.width == size.width && f.size.height == size.height;
    });
    RecordForty();
    const float k = PixelsPerUnit();
    static std::vector<std::string> keyNames, posted;
    static std::string prompt, controls;
    keyNames.clear();
    posted = {"Screenshot saved as Vodod Pilko 12 Dec 2026 14-40-00.png"};

    // Player 2 on a pad, so the panel shows a stick's, a hat's and a button's names at its cells'
    // corners and faces beside the keys' names.
    ControlBindings[20 + SlotLeft] = 300 + 1;
    ControlBindings[20 + SlotUp] = 300 + 20;
    ControlBindings[20 + SlotAction1] = 300 + 30;
    ControlBindings[20 + SlotAction2] = 300 + 41;
    for (int i = 1; i < ControlBindingCount; ++i)
        keyNames.push_back(InputCellName(ControlBindings[i]));
    keyNames.push_back("?!");

    const auto titleMain = [](const std::string& text) {
        return text == prompt || text == controls ||
               std::any_of(ScoreList.begin(), ScoreList.end(), [&](const Scores& run) {
                   return text.find(run.Name.substr(0, 8)) == 0 || text.find(std::to_string(run.Score)) != std::string::npos;
               });
    };
    const auto panelMain = [](const std::string& text) {
        return std::find(keyNames.begin(), keyNames.end(), text) == keyNames.end();
    };
    const auto panel = [this](int players, bool focus) {
        return [this, players, focus] {
            ControlsPagePlayers = players;
            OpenPanel();
            TestMouseMove(static_cast<float>(W - 4), static_cast<float>(H - 4));
            TitleScreenFrame(Title);
            if (focus) {   // the keys show the focus and the panel's hint
                TestKeyDown(KeyDown);
                TitleScreenFrame(Title);
                TestKeyUp(KeyDown);
                TitleScreenFrame(Title);
            }
            auto drawn = Recorded([] { SettingsMenu(); });
            ClosePanel();
            return drawn;
        };
    };
    NameEntryState entry, grid;
    grid.gridShown = true;
    PauseMenuState pause;
    ReplayRecord replay;
    replay.name = "Maximilian Alexander";
    replay.frames = 600;

    const std::vector<Screen> screens = {
        {"title", [this] { return TitleTexts(); }, titleMain, k},
        {"title on a pad",
         [this] {
             LastInputDevice = DevicePad;
             auto drawn = TitleTexts();
             LastInputDevice = DeviceKeyboard;
             return drawn;
         },
         titleMain, k},
        {"run details",
         [this] {
             TestMouseMove(static_cast<float>(W - 200), static_cast<float>(RankedRowTop(1) + 5));
             auto drawn = TitleTexts();
             TestMouseMove(static_cast<float>(W / 2), static_cast<float>(H / 2));
             return drawn;
         },
         NoneMain, k},
        {"settings panel", panel(4, false), panelMain, k},
        {"settings panel one player with focus", panel(1, true), panelMain, k},
        {"name entry", [&] { return Recorded([&] { NameEntryFrame(entry); }); }, AllMain, k},
        {"name entry grid", [&] { return Recorded([&] { NameEntryFrame(grid); }); }, AllMain, k},
        {"run",
         [] {
             LoadGameAssets();
             PlayState = 1;
             StartRun();
             return Recorded([] { PlayRunFrame(false); });
         },
         NoneMain, k},
        {"end banner", [] { return Recorded([] { PresentRunEnd(1); }); }, NoneMain, k},
        {"pause menu",
         [&] {
             pause.snapshot = GfxCreateImage(W, H);
             return Recorded([&] { PauseMenuFrame(pause); });
         },
         // The menu's items; the titles turning behind them are its picture, and are large.
         [](const std::string& text) { return text == "Continue" || text == "Quit"; }, k},
        {"replay watching",
         [&] {
             PlayState = 0;
             StartPlayback(replay);
             auto drawn = Recorded([] { DrawWatchMarks(); });
             StopPlayback();
             return drawn;
         },
         NoneMain, k},
        {"notices",
         [] {
             PostNotice(posted[0], 1);
             std::vector<TextBox> notices;
             for (const TextBox& t : Recorded([] { TitleScreenFrame(Title); }))
                 if (std::find(posted.begin(), posted.end(), t.text) != posted.end())
                     notices.push_back(t);
             return notices;
         },
         NoneMain, k},
        // The farewell draws in a window of its own, pixel for pixel, whatever the game's display was.
        {"farewell",
         [] {
             OpenDebugLog();
             const int pressAt = SysClock() + 200;
             TestSetInputScript([&](int now) {
                 if (now >= pressAt)
                     TestKeyDown(32);
             });
             auto drawn = Recorded([] {
                 try {
                     Farewell();
                 } catch (const ProgramExit&) {
                 }
             });
             TestSetInputScript(nullptr);
             return drawn;
         },
         NoneMain, 1},
    };

    PlayerName = "Player";
    NameEntryScore = 987654321;
    std::vector<MeasuredText> measured;
    for (const Screen& screen : screens) {
        prompt = StartPromptText();
        controls = RunControlsText();
        const std::vector<TextBox> drawn = screen.draw();
        if (screen.name != "farewell")
            SavePicture(screen.name);
        int texts = 0;
        for (const TextBox& t : drawn) {
            if (t.text.find_first_not_of(' ') == std::string::npos)
                continue;
            ++texts;
            measured.push_back({screen.name, t.text, t.capHeight * screen.pixelsPerUnit, screen.main(t.text)});
        }
        EXPECT_GT(texts, 0) << screen.name << " shows no text";
    }
    PlayState = 0;

    for (const MeasuredText& m : measured) {
        const float floor = m.main ? floors.main : floors.least;
        EXPECT_GE(m.pixels, floor) << m.screen << ": \"" << m.text << "\" has capitals " << m.pixels << " px tall";
        if (getenv("SHOW_TEXT_SIZES"))
            printf("%s|%.1f|%s|%s\n", m.screen.c_str(), m.pixels, m.main ? "main" : "    ", m.text.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReadableText,
                         ::testing::Values(FloorTable[0].size, FloorTable[1].size, FloorTable[2].size),
                         [](const ::testing::TestParamInfo<DisplaySize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayout, ::testing::ValuesIn(Sizes),
                         [](const ::testing::TestParamInfo<DisplaySize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
