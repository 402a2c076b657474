// title_screen.cpp -- the home screen: tunnel, credits, score table, start prompt and logo
#include "shell/title_screen.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "frame/text_fit.h"
#include "game/game_assets.h"
#include "game/daily_tower.h"
#include "game/game_loop.h"
#include "game/pace.h"
#include "game/replay_watch.h"
#include "input/controls.h"
#include "input/input_names.h"
#include "input/menu_input.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/system.h"
#include "scores/replay_file.h"
#include "scores/score_file.h"
#include "scores/score_table.h"
#include "settings_menu/panel_widgets.h"
#include "shell/common_assets.h"
#include "shell/display_setup.h"
#include "shell/farewell.h"
#include "util/daily_date.h"
#include "util/debug_log.h"
#include "util/game_identity.h"
#include "util/settings.h"

TitleState Title;

namespace {

constexpr int SlideFrames = 32;
constexpr int CreditLineHeight = 20;
constexpr int PanelMargin = 4;         // text keeps this far inside its panel
constexpr int ScorePanelReach = 332;   // the score table's panels reach this far in from the right edge
constexpr int OverlayBottom = 176;     // the debug overlay's lines end above this
constexpr int ChartStepPadButton = PadLeftShoulder;     // LB: the chart's next older run
constexpr int WatchReplayPadButton = PadRightShoulder;  // RB: watches the run shown, as Return does

// Any of these slots of any player starts a run; also the order the prompt looks for a bound one.
constexpr int StartSlots[] = {SlotAction1, SlotAction2, SlotAction3, SlotAction4, SlotUp, SlotDown, SlotLeft, SlotRight};

int Binding(int player, int slot)
{
    return ControlBindings[(player - 1) * 20 + slot];
}

int FirstBoundStartControl(int player)
{
    for (int slot : StartSlots)
        if (Binding(player, slot) != 0)
            return Binding(player, slot);
    return 0;
}

int AnyStartControlDown()
{
    for (int player = 1; player <= 4; ++player)
        for (int slot : StartSlots)
            if (ControlDown(slot, player))
                return 1;
    return 0;
}

void AddCredit(TitleState& state, const std::string& line)
{
    if (state.creditCount < CreditLineCount) {
        state.creditLines[state.creditCount] = line;
        state.creditCount++;
    }
}

void FillCredits(TitleState& state)
{
    for (std::string& line : state.creditLines) {
        line.clear();
    }
    state.creditCount = 1;
    AddCredit(state, "A Game by Tobrisk");
    AddCredit(state, "velmont.example | tobrisk.example");
    AddCredit(state, "");
    AddCredit(state, "Game");
    AddCredit(state, "Made with Corvane");
    AddCredit(state, "using Tobrisk's Framework");
    AddCredit(state, "");
    AddCredit(state, "Graphics");
    AddCredit(state, "Font : SVBasicManual by DejaVu");
    AddCredit(state, "Font : Blue Highway by Dharma Type");
    AddCredit(state, "Font : Acknowledge TT by Fontworks");
    AddCredit(state, "All other graphics by Tobrisk");
    AddCredit(state, "");
    AddCredit(state, "Sound");
    AddCredit(state, "Title Music by Tobrisk");
    AddCredit(state, "Sound Effects by Tobrisk");
}

void DrawCredits(const TitleState& state, int h)
{
    int panelWidth = 416, step = 13;
    if (DisplayWidth >= 900) {
        panelWidth = 320;
        step = 10;
    }
    int hidden = panelWidth - state.slide * step;   // how far the panel still sits off to the left
    SetDrawColour(0, 0, 0, 0.6f);
    GfxDrawRect(static_cast<float>(10 - hidden), static_cast<float>(h - 430), static_cast<float>(panelWidth), 422.0f);

    SetDrawColour(255, 255, 255, 1.0f);
    GfxSetFont(FontTable[3]);
    // A line too wide for the panel shrinks rather than spill over its edge.
    const float left = static_cast<float>(10 + PanelMargin - hidden), width = static_cast<float>(panelWidth - 2 * PanelMargin);
    for (int i = 1; i <= state.creditCount && i < CreditLineCount; ++i)
        DrawTextInBox(state.creditLines[i], left, static_cast<float>(h - 428 + (i - 1) * CreditLineHeight), width,
                      CreditLineHeight, 1, 0);

    // At the default window size the hint blinks yellow and white. The debug overlay takes the
    // top-left corner while it is on, so the hint steps down below it; the hint stands aside while
    // the settings panel it names is out, since it would show through.
    if (SettingsPanelOffset > PanelClosedOffset)
        return;
    if (EngineSettings[SettingWidth] == 800 && Clock() % 800 < 400)
        SetDrawColour(255, 255, 0, 1.0f);
    const float hintTop = OverlayOn == 1 ? OverlayBottom : 4;
    const std::string hint = LastInputDevice == DevicePad ? "Press " + PadGlyphMark(GlyphBack) + " for settings" : "Hit [Tab] for settings";
    DrawPromptInBox(hint, 4, hintTop, static_cast<float>(VirtualWidth / 2), 24, 0, 0);
}

// The prompt sits between the credits panel and the score table; a long control name shrinks it.
// The run's controls go on a line beneath it, so a new player learns how to jump: in the menus' font
// or the smaller one, whichever shows it larger once fitted to the line (a narrow screen shrinks it).
void DrawStartPrompt(int w, int h, int rise)
{
    const int creditsRight = DisplayWidth >= 900 ? 330 : 426;
    const int half = std::min(w / 2 - creditsRight, w - ScorePanelReach - w / 2) - 2 * PanelMargin;
    SetDrawColour(255, 255, 255, 1.0f);
    GfxSetFont(FontTable[7]);
    const float middle = static_cast<float>(h) * 0.75f + static_cast<float>(rise);
    constexpr float PromptHeight = 48;
    DrawPromptInBox(StartPromptText(), static_cast<float>(w / 2 - half), middle - PromptHeight / 2,
                  static_cast<float>(2 * half), PromptHeight, 1, 1);

    const std::string controls = RunControlsText();
    if (controls.empty())
        return;
    constexpr float ControlsGap = 8, ControlsHeight = 30;
    int font = FontTable[1];
    float shown = 0;
    for (int candidate : {FontTable[1], FontTable[3]}) {
        GfxSetFont(candidate);
        const float height = PromptScaleInBox(controls, static_cast<float>(2 * half), ControlsHeight) *
                             static_cast<float>(GfxTextHeight(controls));
        if (height > shown) {
            shown = height;
            font = candidate;
        }
    }
    GfxSetFont(font);
    DrawPromptInBox(controls, static_cast<float>(w / 2 - half), middle + PromptHeight / 2 + ControlsGap,
                  static_cast<float>(2 * half), ControlsHeight, 1, 0);
}

void ForgetDailyKeyHits()
{
    InKeyHit(DailyTowerKey);
    InKeyHit(DailyChartKey);
    InKeyHit(OlderDayKey);
    InKeyHit(NewerDayKey);
    InKeyHit(DownloadReplayKey);
}

// A run of the standard game (dailyDate 0) or of a day's tower; the title then shows the chart it went to.
void PlayOneRun(TitleState& state, int w, int h, int dailyDate = 0)
{
    if (MusicChannel != 0 && SndPlaying(MusicChannel)) {
        SndStop(MusicChannel);
        MusicChannel = 0;
    }
    PlayState = 1;
    InMoveMouse(static_cast<float>(w), static_cast<float>(h));   // out of the way in the corner
    if (dailyDate != 0) {
        PlayDailyRun(dailyDate);
        state.dailyChartDate = dailyDate;
    } else {
        UseScoreChart(MainScoreChart);
        CurrentLevel = 0;
        RefreshPaceBest(CurrentGameMode, CurrentLevel, CurrentGameFlags);   // after a daily run: the main best again
        PlayRun();
    }
    PlayState = 0;
    // The run is recorded: should it be the new best, its pace is worked out now, not as a run starts.
    RefreshPaceBest(CurrentGameMode, CurrentLevel, CurrentGameFlags);
    // Whatever was held when the run ended must be let go before it acts here, and the daily keys
    // pressed meanwhile (a name typed) do not act at all.
    ForgetDailyKeyHits();
    state.escapeLatch = 1;
    state.startLatch = 1;
    state.slide = 0;
    state.mousePresses = InMousePresses(1);   // the clicks of the run and its name entry were theirs
    ScoreTableScroll = 0;
    ScoreTableSelection = 0;
}

// In a page: the replay of the run whose details show goes to the browser's downloads, named for the
// run so that a player can tell their downloads apart.
void DownloadShownRun()
{
    const Scores& record = *ScoreTableShown;
    std::string name;   // names are Latin-1; the browser takes file names in UTF-8
    for (unsigned char c : record.Name) {
        if (c == '/' || c == '\\' || c < 32)
            name += '_';
        else if (c < 0x80)
            name += static_cast<char>(c);
        else
            name += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
    }
    const std::string file = std::string(GameName) + " - " + name + " - " + std::to_string(record.Score) + ".rpl";
    const bool offered = SysOfferDownload(ReplayPathFor(record), file, "application/octet-stream");
    LogLine(std::string("\tReplay ") + (offered ? "offered as a download: " : "could not be downloaded: ") + file);
}

// Watches the run whose details show; the title comes back with its chart as it was.
void WatchShownRun(TitleState& state)
{
    Scores record = *ScoreTableShown;
    if (MusicChannel != 0 && SndPlaying(MusicChannel))
        SndStop(MusicChannel);
    MusicChannel = 0;
    WatchReplayOf(record);
    ForgetDailyKeyHits();
    state.escapeLatch = 1;
    state.startLatch = 1;
    state.mousePresses = InMousePresses(1);
}

constexpr int PadTowerButton = JoyInputButton0 + PadY;   // the shoulders step and watch the chart
constexpr int PadChartButton = JoyInputButton0 + PadX;
constexpr int PadOlderDayInput = 7, PadNewerDayInput = 9;   // LT and RT (the U and V axes' positive halves)
constexpr float ChoicesTop = 70, ChoicesHeight = 26;   // below the prompt's middle
constexpr float ChoicesGap = 24;                       // between the two choices

// A label the mouse can click: lit while the pointer is over it. True when clicked in the last frame.
bool DrawClickableLabel(const std::string& text, float x, float y, float width, float height, bool pointerClicked)
{
    const bool over = MouseOver(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                                static_cast<int>(height)) != 0;
    SetDrawColour(0, 0, 60, over ? 0.8f : 0.5f);
    GfxDrawRect(x, y, width, height);
    if (over)
        SetDrawColour(255, 255, 0, 1);
    else
        SetDrawColour(255, 200, 120, 1);
    DrawPromptInBox(text, x, y, width, height, 1, 1);
    return over && pointerClicked;
}

// The two daily choices on a line beneath the run's controls, each a label the mouse can click. Returns
// the choice clicked in the last frame (1 the tower, 2 the chart), else 0.
int DrawDailyChoices(int w, int h, int rise, bool pointerClicked)
{
    const int creditsRight = DisplayWidth >= 900 ? 330 : 426;
    const int half = std::min(w / 2 - creditsRight, w - ScorePanelReach - w / 2) - 2 * PanelMargin;
    const float top = static_cast<float>(h) * 0.75f + static_cast<float>(rise) + ChoicesTop;
    constexpr float LabelPadding = 12;
    const float boxWidth = (static_cast<float>(2 * half) - ChoicesGap) / 2 - LabelPadding;
    GfxSetFont(FontTable[1]);
    // Both labels share one scale, so neither looks more important.
    float scale = 1;
    for (int which = 0; which < 2; which++)
        scale = std::min(scale, PromptScaleInBox(DailyChoicesText(which), boxWidth, ChoicesHeight));
    int clicked = 0;
    for (int which = 0; which < 2; which++) {
        const std::string text = DailyChoicesText(which);
        const float width = PromptWidth(text) * scale + LabelPadding;
        const float left = which == 0 ? static_cast<float>(w / 2) - ChoicesGap / 2 - width
                                      : static_cast<float>(w / 2) + ChoicesGap / 2;
        if (DrawClickableLabel(text, left, top, width, ChoicesHeight, pointerClicked))
            clicked = which + 1;
    }
    return clicked;
}

// The nearest day before (step -1) or after (step 1) the one shown that has runs on the daily chart.
// Today counts as such a day, so the chart can always come back to it. 0 when there is none.
int NeighbourDailyDay(int shown, int step)
{
    std::set<int> days{DailyDateNumber(TodayDailyDate())};
    for (const Scores& record : ScoreList)
        if (!DailyDateText(record.Level).empty())
            days.insert(record.Level);
    if (step < 0) {
        const auto older = days.lower_bound(shown);
        return older == days.begin() ? 0 : *std::prev(older);
    }
    const auto newer = days.upper_bound(shown);
    return newer == days.end() ? 0 : *newer;
}

// The label of a step to another day: its arrow and the control that takes it.
std::string DayStepText(int step)
{
    const bool pad = LastInputDevice == DevicePad && JoystickCount > 0;
    if (step < 0)
        return "< " + (pad ? PadGlyphMark(GlyphLeftTrigger) : std::string("PgDn"));
    return (pad ? PadGlyphMark(GlyphRightTrigger) : std::string("PgUp")) + " >";
}

// Over the score table while it shows the daily tower's chart: which day it is, between the steps to
// the older and the newer days that have runs, which the mouse can click. Returns the step clicked in
// the last frame (-1 older, 1 newer), else 0.
int DrawDailyChartHeading(int slide, int dateNumber, bool pointerClicked)
{
    const int W = VirtualWidth, H = VirtualHeight;
    constexpr float HeadingWidth = 322, HeadingHeight = 26, StepPadding = 10;
    const float left = static_cast<float>(W - 8 - slide), top = static_cast<float>(H - 432) - HeadingHeight - 6;
    SetDrawColour(0, 0, 0, 0.6f);
    GfxDrawRect(left, top, HeadingWidth, HeadingHeight);
    GfxSetFont(FontTable[1]);
    // The day and its steps share one scale, shrunk together when the three do not fit.
    const std::string title = "Daily Tower  " + DailyDateText(dateNumber);
    std::string steps[2];   // older, newer; empty where there is no such day
    float natural = PromptWidth(title) + 2 * PanelMargin;
    for (int i = 0; i < 2; i++) {
        if (NeighbourDailyDay(dateNumber, i == 0 ? -1 : 1) == 0)
            continue;
        steps[i] = DayStepText(i == 0 ? -1 : 1);
        natural += PromptWidth(steps[i]) + StepPadding;
    }
    const float scale = std::min(PromptScaleInBox(title, HeadingWidth, HeadingHeight), HeadingWidth / natural);
    SetDrawScale(scale);
    int clicked = 0;
    float titleLeft = left, titleRight = left + HeadingWidth;
    for (int i = 0; i < 2; i++) {
        if (steps[i].empty())
            continue;
        const float width = PromptWidth(steps[i]) * scale + StepPadding;
        const float x = i == 0 ? left : left + HeadingWidth - width;
        (i == 0 ? titleLeft : titleRight) = i == 0 ? left + width : x;
        if (DrawClickableLabel(steps[i], x, top, width, HeadingHeight, pointerClicked))
            clicked = i == 0 ? -1 : 1;
    }
    SetDrawColour(255, 200, 120, 1);
    DrawTextInBox(title, titleLeft + PanelMargin, top, titleRight - titleLeft - 2 * PanelMargin, HeadingHeight, 1, 1);
    SetDrawScale(1);
    return clicked;
}

// Each day of the daily chart keeps its runs as the main chart does: its 50 newest and 25 best.
void PruneDailyChart()
{
    std::set<int> days;
    for (const Scores& record : ScoreList)
        days.insert(record.Level);
    for (int day : days)
        PruneScoreList(CurrentGameMode, day, CurrentGameFlags);
}

// A pad button's press: held now and not at the last frame.
bool PadPressed(int button, int& held)
{
    const int now = AnyPadInputDown(button);
    const bool pressed = now != 0 && held == 0;
    held = now;
    return pressed;
}

}  // namespace

void PlayRunFromTitle(TitleState& state, int dailyDate)
{
    PlayOneRun(state, VirtualWidth, VirtualHeight, dailyDate);
}

std::string DailyChoicesText(int which)
{
    const bool pad = LastInputDevice == DevicePad && JoystickCount > 0;
    if (which == 0)
        return (pad ? PadGlyphMark(GlyphY) : InputName(DailyTowerKey)) + ": Today's Tower";
    return (pad ? PadGlyphMark(GlyphX) : InputName(DailyChartKey)) +
           (ScoreChartInUse() == DailyScoreChart ? ": Main Chart" : ": Daily Chart");
}

void ResetTitleState()
{
    Title = TitleState{};
    FillCredits(Title);
}

// Player 1's first action button normally; when that slot was cleared, the first start control that
// is bound (player 1 first, then players 2 to 4), so the prompt never names an input that does nothing.
// A pad that drives player 1 by default adds its Start button.
std::string StartPromptText()
{
    int code = Binding(1, SlotAction1);
    for (int player = 1; player <= 4 && code == 0; ++player)
        code = FirstBoundStartControl(player);
    std::string names = code != 0 ? InputPromptName(code) : "";
    if (int pad = PadDefaultCode(SlotAction1)) {
        // The player on the pad is told of the pad's button alone.
        if (LastInputDevice == DevicePad)
            names.clear();
        names += (names.empty() ? "" : " / ") + InputPromptName(pad);
    }
    if (names.empty())
        return "Press Start To Begin";
    return "Press Start (" + names + ") To Begin";
}

namespace {

// A binding named for the player on the pad: a pad input by its glyph (or name), else the pad's own
// default, else nothing.
std::string PadControlName(int code, int slot, int padDefault)
{
    if (code >= 300)
        return InputPromptName(code);
    return PadDefaultCode(slot) != 0 ? PadGlyphMark(padDefault) : "";
}

// The run's controls as the pad that drives player 1 has them.
std::string PadRunControlsText()
{
    const std::string left = PadControlName(Binding(1, SlotLeft), SlotLeft, GlyphDPad);
    const std::string right = PadControlName(Binding(1, SlotRight), SlotRight, GlyphDPad);
    const std::string jump = PadControlName(Binding(1, SlotUp), SlotUp, GlyphA);
    std::string text;
    if (!left.empty() || !right.empty())
        text = "Walk: " + (left == right ? left : left.empty() ? right : right.empty() ? left : left + " / " + right) + "    ";
    if (!jump.empty())
        text += "Jump: " + jump + "    ";
    return text + "Pause: " + PadGlyphMark(GlyphStart);
}

}  // namespace

// Player 1's walk and jump bindings by their input names, and the pause key, which no binding moves.
// For the player on a pad, the pad's controls.
std::string RunControlsText()
{
    if (LastInputDevice == DevicePad && JoystickCount > 0)
        return PadRunControlsText();
    const int left = Binding(1, SlotLeft), right = Binding(1, SlotRight), jump = Binding(1, SlotUp);
    std::string walk;
    if (left != 0 && right != 0)
        walk = InputPromptName(left) + " / " + InputPromptName(right);
    else if (left != 0 || right != 0)
        walk = InputPromptName(left != 0 ? left : right);
    std::string text;
    if (!walk.empty())
        text = "Walk: " + walk + "    ";
    if (jump != 0)
        text += "Jump: " + InputPromptName(jump) + "    ";
    if (text.empty())
        return "";
    return text + "Pause: Escape";
}

int TitleScreenFrame(TitleState& state)
{
    int w = VirtualWidth, h = VirtualHeight;
    BeginFrame(1);
    ResetDrawState();

    DrawTunnel(state.tunnel, w, h);

    // The title's own click targets count the left button's presses themselves: the settings panel
    // reads every frame's clicks first, open or closed, and leaves none for the screen beneath.
    const int presses = InMousePresses(1);
    const bool pointerClicked = presses != state.mousePresses;
    state.mousePresses = presses;

    ResetDrawState();
    if (state.slide < SlideFrames)
        ++state.slide;

    // The logo lies under the panels, so the thank-you lines and a run's details stay readable
    // where its ends reach them.
    SetDrawScale(1.4f);
    GfxDrawImage(GameLogoImage, static_cast<float>(w / 2),
                 static_cast<float>((h / 2 - 160) - (800 - state.slide * 25)), 0);
    ResetDrawState();

    DrawCredits(state, h);

    // The chart in use decides what the table shows: the standard game's runs, or one day's of the
    // daily tower.
    const bool daily = ScoreChartInUse() == DailyScoreChart;
    if (daily) {
        if (state.dailyChartDate == 0)
            state.dailyChartDate = DailyDateNumber(TodayDailyDate());
        CurrentLevel = state.dailyChartDate;
        PruneDailyChart();
    } else {
        CurrentLevel = 0;
        PruneScoreList(CurrentGameMode, CurrentLevel, CurrentGameFlags);
    }
    // Under the table: a run's details card, where the wide shapes put it above the panel, covers it.
    // The daily chart steps to older days and back by its heading's arrows, Page Down and Page Up, or
    // a pad's triggers.
    // They are read on every frame, so a press on the main chart is not left over for the daily one.
    const bool olderKey = InKeyHit(OlderDayKey) > 0, newerKey = InKeyHit(NewerDayKey) > 0;
    const bool olderPressed = PadPressed(PadOlderDayInput, state.olderDayPadHeld) || olderKey;
    const bool newerPressed = PadPressed(PadNewerDayInput, state.newerDayPadHeld) || newerKey;
    if (daily) {
        const int clickedStep = DrawDailyChartHeading(state.slide * 10, state.dailyChartDate, pointerClicked);
        int step = 0;
        if (olderPressed || clickedStep < 0) step = -1;
        if (newerPressed || clickedStep > 0) step = 1;
        const int day = step != 0 && SettingsPanelOffset < -250 ? NeighbourDailyDay(state.dailyChartDate, step) : 0;
        if (day != 0) {
            state.dailyChartDate = CurrentLevel = day;
            ScoreTableScroll = 0;
            ScoreTableSelection = 0;
        }
    }
    DrawScoreTable(state.slide * 10, CurrentGameMode, CurrentLevel, CurrentGameFlags);

    // The title track plays once per visit; MusicChannel keeps its handle after the track ends.
    if (MusicChannel == 0)
        StartMusicTrack(TitleMusic);

    DrawStartPrompt(w, h, 800 - state.slide * 25);   // the prompt rises from 800 units below
    const int clicked = DrawDailyChoices(w, h, 800 - state.slide * 25, pointerClicked);
    const bool towerPressed = PadPressed(PadTowerButton, state.towerPadHeld);
    const bool chartPressed = PadPressed(PadChartButton, state.chartPadHeld);
    const bool towerChosen = InKeyHit(DailyTowerKey) > 0 || clicked == 1 || towerPressed;
    const bool chartChosen = InKeyHit(DailyChartKey) > 0 || clicked == 2 || chartPressed;

    // The poll of the previous frame decides, so a run starts the frame after a control is seen.
    if (state.startHeld == 1 && state.startLatch == 0 && SettingsPanelOffset < -250)
        PlayOneRun(state, w, h);

    // Without a mouse: a pad's LB steps through the chart's runs, and RB (as Return) watches the one shown.
    const bool panelAway = SettingsPanelOffset < -250;
    const bool chartStep = AnyPadInputDown(JoyInputButton0 + ChartStepPadButton) != 0;
    const bool padWatch = AnyPadInputDown(JoyInputButton0 + WatchReplayPadButton) != 0;
    if (chartStep && !state.chartStepHeld && panelAway)
        StepChartSelection(CurrentGameMode, CurrentLevel, CurrentGameFlags);
    state.chartStepHeld = chartStep;
    const bool watch = InKeyHit(WatchReplayKey) > 0 || (padWatch && !state.watchHeld);
    state.watchHeld = padWatch;
    if (watch && ScoreTableShown != nullptr && HasReplay(*ScoreTableShown) && panelAway)
        WatchShownRun(state);
    const bool download = InKeyHit(DownloadReplayKey) > 0;
    if (download && ScoreTableShown != nullptr && HasReplay(*ScoreTableShown) && panelAway && SysOffersDownloads())
        DownloadShownRun();

    if (chartChosen && SettingsPanelOffset < -250) {
        UseScoreChart(ScoreChartInUse() == DailyScoreChart ? MainScoreChart : DailyScoreChart);
        state.dailyChartDate = 0;   // the daily chart opens on today
        ScoreTableScroll = 0;
        ScoreTableSelection = 0;
    }
    if (towerChosen && SettingsPanelOffset < -250 && state.startLatch == 0)
        PlayOneRun(state, w, h, DailyDateNumber(TodayDailyDate()));

    state.startHeld = AnyStartControlDown();
    if (state.startHeld == 0)
        state.startLatch = 0;

    CurrentGameMode = 0;
    const int panelWasOpen = SettingsOpen;
    FinishFrame(1);

    // What closed the settings panel in this frame (Escape, or a pad's B) acts here only once released:
    // it neither leaves the game nor starts a run.
    if (panelWasOpen == 1 && SettingsOpen == 0) {
        state.startLatch = 1;
        state.escapeLatch = 1;
    }

    bool escapeHeld = InKeyDown(KeyEscape);
    if (!escapeHeld)
        state.escapeLatch = 0;
    return state.escapeLatch == 0 && escapeHeld ? 1 : 0;
}

void TitleScreen()
{
    RefreshPaceBest(CurrentGameMode, CurrentLevel, CurrentGameFlags);   // the best's kept track, or made once
    while (!TitleScreenFrame(Title)) {
    }
    Farewell();
}
