// score_table.cpp -- the title screen's chart, ranked list and run details
#include "scores/score_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "frame/asset_handles.h"
#include "frame/display_state.h"
#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "frame/text_fit.h"
#include "input/input_names.h"
#include "input/menu_input.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/system.h"
#include "scores/replay_file.h"
#include "scores/score_file.h"
#include "scores/timestamp.h"
#include "settings_menu/panel_widgets.h"
#include "util/debug_log.h"
#include "util/game_identity.h"
#include "util/settings.h"

Scores* TopScores[TopScoreCount];
int ScoreTableScroll = 0, ScoreTableSelection = 0;
int BadgeCount = 16;
const Scores* ScoreTableShown = nullptr;
int CurrentLevel = 0, CurrentGameMode = 0, CurrentGameFlags = 0;

const char* const MakerWebAddress = "www.tobrisk.example";

namespace {
bool ArchiveRefused[2] = {};   // a chart's archive could not take pruned runs this session
}

void ResetScoreTable()
{
    ArchiveRefused[0] = ArchiveRefused[1] = false;
    std::fill(std::begin(TopScores), std::end(TopScores), nullptr);
    ScoreTableScroll = ScoreTableSelection = 0;
    BadgeCount = 16;
    ScoreTableShown = nullptr;
    CurrentLevel = CurrentGameMode = CurrentGameFlags = 0;
}

namespace {

constexpr int ChartHeight = 150;
constexpr int ChartWidth = 320;
constexpr int ColumnStep = 18;
constexpr int ScrollStep = 8;
constexpr int ScrollLimit = 1000;
constexpr int RankedRowSelection = 1000;   // ScoreTableSelection 1000 + i names ranked row i
constexpr int ThanksRowThreshold = 10;
constexpr int ChartPointIcon = 7;            // icon frame of a chart point
constexpr int MaxBadgeBits = 32;
constexpr int RowInset = 4;                  // rows start where the panel does, 4 below their nominal top
constexpr int ListHeight = 272;              // from the panel's top to the chart's base line
// A row's capitals reach this many display pixels where the rows are no taller than the largest row.
constexpr float RowCapPixels = 12;
constexpr int LeastRowHeight = 22, LargestRowHeight = 28;
constexpr float RowPerCap = 1.42f;           // a row of the list's font is this much taller than its capitals
constexpr int ScoreNameGap = 10;             // between a listed name and its score
constexpr int ThanksLineHeight = 18;
constexpr int PanelMargin = 4;               // text keeps this far inside its panel
constexpr int SpeedMarkWidth = 8, SpeedMarkHeight = 3, SpeedMarkGap = 11;   // above the point of a gentler run

// The farthest the chart scrolls: until its oldest column stands at the chart's left end.
int ScrollLimitFor(int columns)
{
    int limit = (columns - 1) * ColumnStep - (ChartWidth - ColumnStep) - 2;
    limit -= limit % ScrollStep;
    if (limit < 0)
        return 0;
    return limit > ScrollLimit ? ScrollLimit : limit;
}

bool Matches(const Scores& record, int gameMode, int level, int gameFlags)
{
    return record.Level == level && record.GameMode == gameMode && record.GameFlags == gameFlags;
}

// The 25 highest matching scores in descending order; of equal scores the newer run (earlier in the
// list) ranks first. Returns the greatest matching score, at least 1.
int64_t RankScores(int gameMode, int level, int gameFlags)
{
    for (int i = 1; i <= RankedScoreCount; ++i)
        TopScores[i] = nullptr;
    int64_t best = 0;
    for (Scores& record : ScoreList) {
        if (!Matches(record, gameMode, level, gameFlags))
            continue;
        if (record.Score > best)
            best = record.Score;
        for (int p = 1; p <= RankedScoreCount; ++p) {
            if (TopScores[p] == nullptr || TopScores[p]->Score < record.Score) {
                for (int q = RankedScoreCount; q > p; --q)
                    TopScores[q] = TopScores[q - 1];
                TopScores[p] = &record;
                break;
            }
        }
    }
    return best == 0 ? 1 : best;
}

bool IsRanked(const Scores* record)
{
    for (int i = 1; i <= RankedScoreCount; ++i)
        if (TopScores[i] == record)
            return true;
    return false;
}

// Column height Score * 150 div best; scores far below zero (a damaged file) are kept within reach
// of the screen instead of overflowing.
int ColumnHeight(int64_t score, int64_t best)
{
    __int128 h = static_cast<__int128>(score) * ChartHeight / best;
    if (h < -1000000)
        return -1000000;
    return h > ChartHeight ? ChartHeight : static_cast<int>(h);
}

std::string PaddedScore(int64_t score)
{
    std::string text = "000000000000" + std::to_string(score);
    return text.substr(text.size() - 12);
}

void DrawThanks(int S)
{
    const int W = VirtualWidth;
    if (Clock() % 10000 > 5000)
        SetDrawColour(0, 0, 110, 0.7f);
    else
        SetDrawColour(0, 0, 80, 0.6f);
    GfxDrawRect(static_cast<float>(W - 12 - S), 0, 330, 200);
    GfxSetFont(FontTable[1]);
    const int x = W - 10 - (S + 2) / 2;
    // The lines centre on x, which slides at half the panel's pace; each keeps inside the panel.
    const int panelLeft = W - 12 - S, panelRight = W + 318 - S;
    const int half = std::min(x - panelLeft, panelRight - x) - PanelMargin;
    struct Line {
        int y, r, g, b;
        std::string text;
    };
    const Line lines[] = {
        {20, 255, 255, 0, "You've been enjoying"},
        {38, 255, 255, 0, GameName},
        {56, 255, 255, 0, GameSubtitle},
        {90, 255, 128, 0, "Why not thank Tobrisk"},
        {108, 255, 128, 0, "for making yet another"},
        {126, 255, 128, 0, "free downloadable game!"},
        {165, 0, 128, 255, MakerWebAddress},
    };
    for (const Line& line : lines) {
        SetDrawColour(static_cast<float>(line.r), static_cast<float>(line.g), static_cast<float>(line.b));
        const int height = line.text == MakerWebAddress ? 2 * ThanksLineHeight : ThanksLineHeight;
        DrawTextInBox(line.text, static_cast<float>(x - half), static_cast<float>(line.y - height / 2),
                      static_cast<float>(2 * half), static_cast<float>(height), 1, 1);
    }
}

void DrawDetails(const Scores& record, int S)
{
    int x0, y0;
    RunDetailsCardOrigin(S, x0, y0);
    const float cardLeft = static_cast<float>(x0), cardTop = static_cast<float>(y0);
    const float left = cardLeft + 6, right = cardLeft + 326;
    const float width = right - left;
    // Nearly opaque, so neither the tunnel nor anything behind tints the text.
    SetDrawColour(255, 255, 255, 0.92f);
    GfxDrawRect(cardLeft, cardTop, DetailsCardWidth, DetailsCardHeight);
    SetDrawColour(0, 0, 0, 0.5f);
    GfxDrawLine(cardLeft, cardTop + DetailsCardHeight, cardLeft + DetailsCardWidth, cardTop + DetailsCardHeight);
    GfxSetFont(FontTable[1]);
    SetDrawColour(80, 80, 0, 1);
    DrawTextInBox(CutToFit(record.Name, width, 20), left, cardTop + 4, width, 20, 0, 0);
    SetDrawColour(0, 0, 80);
    constexpr float ScoreWidth = 196;
    DrawTextInBox(std::to_string(record.Score), right - ScoreWidth, cardTop + 26, ScoreWidth, 22, 2, 0);
    GfxSetFont(FontTable[4]);
    SetDrawColour(0, 80, 0);
    if (record.Best[30] == 1)
        DrawTextInBox("Complete!", left, cardTop + 40, width - ScoreWidth - 4, 20, 0, 1);
    GfxSetFont(FontTable[3]);
    if (record.GameSpeed != FullGameSpeed) {
        SetDrawColour(0, 70, 140);
        DrawTextInBox("Game speed " + std::to_string(record.GameSpeed) + " %", left, cardTop + 24,
                      width - ScoreWidth - 4, 16, 0, 1);
    }
    if (HasReplay(record)) {
        SetDrawColour(0, 0, 140);
        const bool pad = LastInputDevice == DevicePad;
        const std::string watch = pad ? PadGlyphMark(GlyphRightShoulder) : InputName(WatchReplayKey);
        // In a page the replay can also be downloaded, to keep or to share.
        const std::string prompt = !pad && SysOffersDownloads() ?
            watch + ": watch this run   " + InputName(DownloadReplayKey) + ": download it" :
            "Press " + watch + " to watch this run";
        DrawPromptInBox(prompt, left, cardTop + 62, width, 20, 0, 1);
    }
    SetDrawColour(0, 0, 0);
    DrawTextInBox(DateText(record.Timestamp) + ", " + TimeText(record.Timestamp), left, cardTop + 114, width, 21,
                  0, 2);
    SetDrawScale(0.28f);
    SetDrawColour(255, 255, 255, 1);
    const uint32_t badges = static_cast<uint32_t>(record.Badges);
    for (int n = 1; n <= BadgeCount && n <= MaxBadgeBits; ++n)
        if (badges >> (n - 1) & 1u)
            DrawCountedImage(BadgesImage, x0 + 8 + (n - 1) * 20, y0 + 90, n - 1, 1);
    SetDrawScale(1);
}

// The panel behind everything and the chart's base line.
void DrawPanel(int S)
{
    const int W = VirtualWidth, H = VirtualHeight;
    SetDrawScale(1);
    ResetDrawState();
    SetDrawColour(0, 0, 0, 0.6f);
    GfxDrawRect(static_cast<float>(W - 8 - S), static_cast<float>(H - 432), 322, 422);
    SetDrawColour(0, 0, 80, 1);
    GfxDrawLine(static_cast<float>(W - 8 - S), static_cast<float>(H - 160), static_cast<float>(W - 8),
                static_cast<float>(H - 160));
}

// What drawing the chart found out: whether a run completed the game, the run to show the details
// of so far, and how many columns the chart has.
struct ChartResult {
    int completed = 0;
    const Scores* selected = nullptr;
    int columns = 0;
};

// Chart, newest run at the right: a point per run, joined by lines, with its column under the pointer
// selecting it and a held button storing its position.
ChartResult DrawChart(int S, int64_t best, int gameMode, int level, int gameFlags)
{
    const int W = VirtualWidth, H = VirtualHeight;
    const bool mouseHeld = InMouseDown(1);
    ChartResult chart;
    int x = W + 306 - S + ScoreTableScroll;
    int previousX = 0, previousY = 0;
    int k = 0;
    for (const Scores& record : ScoreList) {
        if (!Matches(record, gameMode, level, gameFlags))
            continue;
        if (record.Best[30] == 1)
            chart.completed = 1;
        ++k;
        ++chart.columns;
        if (k == ScoreTableSelection && chart.selected == nullptr)
            chart.selected = &record;
        if (x > W + 306 - S) {
            x -= ColumnStep;   // scrolled past the chart's right end: not drawn
            continue;
        }
        if (x <= W - 14 - S)
            continue;   // beyond the chart's left end
        const int h = ColumnHeight(record.Score, best);
        const int y = H - 10 - h;
        SetDrawColour(static_cast<float>(255 - h), 255, 80, 1);
        DrawCountedImage(IconsImage, x - 8, y - 8, ChartPointIcon, 1);
        if (record.GameSpeed != FullGameSpeed) {
            SetDrawColour(120, 200, 255, 1);
            GfxDrawRect(static_cast<float>(x - SpeedMarkWidth / 2), static_cast<float>(y - SpeedMarkGap - SpeedMarkHeight),
                        SpeedMarkWidth, SpeedMarkHeight);
        }
        SetDrawColour(255, static_cast<float>(80 + h), 80);
        if (previousY != 0)
            GfxDrawLine(static_cast<float>(x), static_cast<float>(y), static_cast<float>(previousX),
                        static_cast<float>(previousY));
        previousX = x;
        previousY = y;
        SetDrawColour(0, 0, 0, 0.3f);
        GfxDrawLine(static_cast<float>(x - 9), static_cast<float>(H - 160), static_cast<float>(x - 9),
                    static_cast<float>(H - 11));
        if (MouseOver(x - 9, H - 160, 19, ChartHeight)) {
            chart.selected = &record;
            if (mouseHeld)
                ScoreTableSelection = k;
        }
        if (chart.selected == &record) {
            SetDrawColour(255, 255, 255, 0.3f);
            GfxDrawRect(static_cast<float>(x - 9), static_cast<float>(H - 160), 19, ChartHeight);
        }
        x -= ColumnStep;
    }
    return chart;
}

// Hovering the left end shows older runs; hovering the right end returns. Scrolling stops where the
// recorded runs end.
void ScrollChart(int S, int columns)
{
    const int W = VirtualWidth, H = VirtualHeight;
    const int scrollLimit = ScrollLimitFor(columns);
    if (MouseOver(W - 12 - S, H - 160, 32, ChartHeight) && ScoreTableScroll < scrollLimit)
        ScoreTableScroll += ScrollStep;
    if (ScoreTableScroll > scrollLimit)
        ScoreTableScroll = scrollLimit;
    if (MouseOver(W + 270 - S, H - 160, 62, ChartHeight) && ScoreTableScroll > 0)
        ScoreTableScroll -= ScrollStep;
}

// The first ranked runs, as many as the list's rows hold, name and padded score; a row under the
// pointer selects its run. Returns the number of ranked runs it could list; selected is the run to
// show the details of.
int DrawRankedList(int S, const Scores*& selected)
{
    const int W = VirtualWidth;
    const bool mouseHeld = InMouseDown(1);
    const int rowHeight = RankedRowHeight();
    const float height = static_cast<float>(rowHeight);
    GfxSetFont(FontTable[1]);
    int ranked = 0;
    for (int i = 1; i <= ListedScoreRows; ++i) {
        const Scores* record = TopScores[i];
        if (record == nullptr)
            continue;
        ++ranked;
        if (i > ListedRankedRows())
            continue;
        if (i == ScoreTableSelection - RankedRowSelection && selected == nullptr)
            selected = record;
        SetDrawColour(255, 255, 255, 1);
        const int y = RankedRowTop(i) - RowInset;
        const int left = W - 6 - S, right = W + 314 - S;
        if (MouseOver(left, y, ChartWidth, rowHeight + 1)) {
            selected = record;
            if (mouseHeld)
                ScoreTableSelection = RankedRowSelection + i;
        }
        // The score keeps its size; a long name keeps it too and loses its end to the score's room.
        const float top = static_cast<float>(y + RowInset), textRight = static_cast<float>(right - 2);
        const std::string score = PaddedScore(record->Score);
        const float scoreScale = TextScaleInBox(score, ChartWidth, height);
        const float scoreWidth = static_cast<float>(GfxTextWidth(score)) * scoreScale;
        DrawTextInBox(score, textRight - scoreWidth, top, scoreWidth, height, 2, 0);
        const float nameWidth = textRight - scoreWidth - ScoreNameGap - static_cast<float>(left);
        DrawTextInBox(CutToFit(record->Name.substr(0, 24), nameWidth, height), static_cast<float>(left), top,
                      nameWidth, height, 0, 0);
        if (selected == record) {
            SetDrawColour(255, 255, 255, 0.3f);
            GfxDrawRect(static_cast<float>(left), top, ChartWidth, height);
        }
    }
    return ranked;
}

}  // namespace

int RankedRowHeight()
{
    if (DisplayHeight <= 0 || VirtualHeight <= 0)
        return LeastRowHeight;
    const float pixelsPerUnit = static_cast<float>(DisplayHeight) / static_cast<float>(VirtualHeight);
    const int wanted = static_cast<int>(std::ceil(RowCapPixels / pixelsPerUnit * RowPerCap));
    return std::clamp(wanted, LeastRowHeight, LargestRowHeight);
}

int ListedRankedRows()
{
    return std::min(ListedScoreRows, ListHeight / RankedRowHeight());
}

int RankedRowTop(int row)
{
    return VirtualHeight - 432 + (row - 1) * RankedRowHeight();
}

// Above the panel's right end where the title logo's ribbon leaves room (the wide shapes); where the
// ribbon reaches that far (4:3), beside the panel's top on its left, below the ribbon and above the prompt.
void RunDetailsCardOrigin(int slide, int& left, int& top)
{
    const int W = VirtualWidth, H = VirtualHeight;
    left = W - 12 - slide;
    top = H - 576;
    if (W / 2 + LogoRibbonReach + DetailsCardGap > W - 12 - ChartWidth) {
        left = W - 8 - slide - DetailsCardGap - DetailsCardWidth;
        top = H - 432;
    }
}

void PruneScoreList(int gameMode, int level, int gameFlags)
{
    if (ArchiveRefused[ScoreChartInUse()])
        return;   // told once; the runs stay in the chart's file rather than being lost
    // The title calls this every frame: with no more runs than the chart keeps there is nothing to rank.
    const auto matching = std::count_if(ScoreList.begin(), ScoreList.end(), [&](const Scores& record) {
        return Matches(record, gameMode, level, gameFlags);
    });
    if (matching <= ChartKeptRuns)
        return;
    RankScores(gameMode, level, gameFlags);
    int k = 0;
    std::vector<std::list<Scores>::iterator> dropped;
    for (auto it = ScoreList.begin(); it != ScoreList.end(); ++it) {
        if (!Matches(*it, gameMode, level, gameFlags))
            continue;
        ++k;
        if (k > ChartKeptRuns && !IsRanked(&*it))
            dropped.push_back(it);
    }
    if (dropped.empty())
        return;
    // Nothing a player earned is destroyed: the runs reach the archive before scores.dat drops them.
    std::vector<Scores> runs;
    for (auto it : dropped)
        runs.push_back(*it);
    std::string problem;
    if (!ArchiveScores(runs, problem)) {
        ArchiveRefused[ScoreChartInUse()] = true;
        LogLine("\t" + problem + ": the runs stay in " + ScoreFileNameInUse());
        PostNotice(problem, 1);
        return;
    }
    for (auto it : dropped) {
        ArchiveReplayOf(*it);
        ScoreList.erase(it);
    }
    LogLine("\tMoved " + std::to_string(runs.size()) + (runs.size() == 1 ? " run" : " runs") +
            " the chart no longer keeps to " + ScoreArchiveNameInUse());
    // The file keeps exactly the runs the table keeps.
    SaveScores();
}

void StepChartSelection(int gameMode, int level, int gameFlags)
{
    int columns = 0;
    for (const Scores& record : ScoreList)
        if (Matches(record, gameMode, level, gameFlags))
            ++columns;
    if (columns == 0)
        return;
    const int k = ScoreTableSelection >= 1 && ScoreTableSelection < columns ? ScoreTableSelection + 1 : 1;
    ScoreTableSelection = k;
    // The chart scrolls so the chosen column is in view.
    const int offset = (k - 1) * ColumnStep, lastInView = ChartWidth - ColumnStep;
    if (offset - ScoreTableScroll > lastInView)
        ScoreTableScroll = offset - lastInView;
    if (offset < ScoreTableScroll)
        ScoreTableScroll = offset;
}

int DrawScoreTable(int slide, int gameMode, int level, int gameFlags)
{
    const int64_t best = RankScores(gameMode, level, gameFlags);
    DrawPanel(slide);
    ChartResult chart = DrawChart(slide, best, gameMode, level, gameFlags);
    ScrollChart(slide, chart.columns);
    const int ranked = DrawRankedList(slide, chart.selected);
    // The thank-you panel would show through the settings panel, which slides down over it.
    if (ranked > ThanksRowThreshold && SettingsPanelOffset <= PanelClosedOffset)
        DrawThanks(slide);
    if (chart.selected != nullptr)
        DrawDetails(*chart.selected, slide);
    ScoreTableShown = chart.selected;
    return chart.completed;
}
