// score_table_test.cpp -- ranking, pruning, selection, scrolling and the panels of the score table
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "frame/frame_routine.h"
#include "platform/display.h"
#include "platform/headless_script.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/system.h"
#include "scores/replay_file.h"
#include "scores/score_file.h"
#include "scores/score_table.h"
#include "shell/display_setup.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int W = 1280, H = 960;
constexpr int InView = 320;   // slide offset of a panel fully in view

class ScoreTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseHeadlessPlatform();
        dir = MakeScratchDir(std::string("score_table_") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        SysChangeDir(dir);
        ASSERT_TRUE(VidOpen(W, H, 0, 60));
        VidSetVirtualResolution(W, H);
        VirtualWidth = W;
        VirtualHeight = H;
        ScoreList.clear();
        ScoreTableScroll = 0;
        ScoreTableSelection = 0;
        PointAt(0, 0);
        TestMouseButton(1, false);
    }
    void TearDown() override { TestMouseButton(1, false); }

    static void PointAt(int x, int y)
    {
        MouseX = x;
        MouseY = y;
    }

    std::string dir;
};

// Runs numbered from the newest (stamp 1000000) backwards, one second apart.
Scores& AddRun(int64_t score, int age, int level = 0)
{
    Scores record;
    record.Score = score;
    record.Timestamp = 1000000 - age;
    record.Name = "Run" + std::to_string(age);
    record.Level = level;
    ScoreList.push_back(record);
    return ScoreList.back();
}

std::vector<std::string> RankedNames()
{
    std::vector<std::string> names;
    for (int i = 1; i <= RankedScoreCount && TopScores[i] != nullptr; ++i)
        names.push_back(TopScores[i]->Name);
    return names;
}

// Centre of chart column k (1 = newest) when the table is in view and not scrolled.
int ColumnX(int k)
{
    return W + 306 - InView - (k - 1) * 18;
}

Pixel PixelAt(int x, int y)
{
    Pixmap p = GfxGrabPixmap(x, y, 1, 1);
    return p.pixels.empty() ? 0 : p.pixels[0];
}

int Blue(Pixel p)
{
    return static_cast<int>(p & 0xff);
}

}  // namespace

TEST_F(ScoreTableTest, RanksHighestFirstAndNewerBeforeOlderOnEqualScores)
{
    AddRun(50, 0);
    AddRun(70, 1);
    AddRun(50, 2);
    AddRun(90, 3, 1);   // another table: neither ranked nor charted
    AddRun(10, 4);
    EXPECT_EQ(DrawScoreTable(InView, 0, 0, 0), 0);
    EXPECT_EQ(RankedNames(), (std::vector<std::string>{"Run1", "Run0", "Run2", "Run4"}));

    EXPECT_EQ(DrawScoreTable(InView, 0, 1, 0), 0);
    EXPECT_EQ(RankedNames(), (std::vector<std::string>{"Run3"}));
}

TEST_F(ScoreTableTest, KeepsOnlyTheTwentyFiveBest)
{
    for (int age = 0; age < 40; ++age)
        AddRun(age, age);   // older runs score higher
    DrawScoreTable(InView, 0, 0, 0);
    std::vector<std::string> ranked = RankedNames();
    ASSERT_EQ(ranked.size(), 25u);
    EXPECT_EQ(ranked.front(), "Run39");
    EXPECT_EQ(ranked.back(), "Run15");
}

TEST_F(ScoreTableTest, PrunesOldRunsThatAreNotAmongTheBestAndSavesTheResult)
{
    // 60 matching runs: the ten oldest include five that rank among the best 25.
    std::set<std::string> expectKept;
    for (int age = 0; age < 60; ++age) {
        const bool oldButGood = age >= 50 && age % 2 == 0;
        AddRun(oldButGood ? 1000 + age : age < 50 ? 1 + age % 7 : 0, age);
        if (age < 50 || oldButGood)
            expectKept.insert("Run" + std::to_string(age));
    }
    // Old runs of another table are never touched.
    for (int age = 60; age < 70; ++age) {
        AddRun(0, age, 2);
        expectKept.insert("Run" + std::to_string(age));
    }

    // Drawing alone neither prunes nor writes.
    DrawScoreTable(InView, 0, 0, 0);
    EXPECT_EQ(ScoreList.size(), 70u);
    EXPECT_FALSE(SysFileExists("scores.dat"));

    PruneScoreList(0, 0, 0);
    DrawScoreTable(InView, 0, 0, 0);
    std::set<std::string> kept;
    for (const Scores& record : ScoreList)
        kept.insert(record.Name);
    EXPECT_EQ(kept, expectKept);
    for (int i = 1; i <= RankedScoreCount; ++i) {
        ASSERT_NE(TopScores[i], nullptr);
        EXPECT_TRUE(kept.count(TopScores[i]->Name)) << "ranked run " << i << " left the list";
    }

    // The file holds exactly what the table kept; the runs it let go are in the archive, whole.
    const size_t inMemory = ScoreList.size();
    ScoreList.clear();
    LoadScores();
    EXPECT_EQ(ScoreList.size(), inMemory);
    std::vector<std::string> archive;
    ASSERT_TRUE(SysReadLines(ScoreArchiveName, archive));
    ASSERT_EQ(archive.size(), 2 * (70 - inMemory));
    std::set<std::string> archived;
    for (size_t i = 0; i + 1 < archive.size(); i += 2) {
        Scores record;
        ReadScoreLine1(archive[i], record);
        ReadScoreLine2(archive[i + 1], record);
        archived.insert(record.Name);
        EXPECT_EQ(kept.count(record.Name), 0u) << record.Name;
    }
    EXPECT_EQ(archived.size() + kept.size(), 70u);

    // A second frame has nothing more to prune, and the archive stays as it was.
    PruneScoreList(0, 0, 0);
    DrawScoreTable(InView, 0, 0, 0);
    EXPECT_EQ(ScoreList.size(), inMemory);
    std::vector<std::string> again;
    SysReadLines(ScoreArchiveName, again);
    EXPECT_EQ(again, archive);
}

// An archive that cannot be written keeps every run in scores.dat: nothing is pruned, and the player
// is told once, not at every frame.
TEST_F(ScoreTableTest, RunsStayWhenTheArchiveCannotTakeThem)
{
    for (int age = 0; age < 60; ++age)
        AddRun(60 - age, age);   // the newest the best: the ten oldest would go
    ASSERT_TRUE(SysCreateDir(ScoreArchiveName));
    NoticeList.clear();
    for (int frame = 0; frame < 3; ++frame)
        PruneScoreList(0, 0, 0);
    EXPECT_EQ(ScoreList.size(), 60u);
    ASSERT_EQ(NoticeList.size(), 1u);
    EXPECT_NE(NoticeList[0].txt.find(ScoreArchiveName), std::string::npos);
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void PutBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A move cut short (by a kill, or a power cut) left the archive with all, part or none of the runs it
// was adding, and a replay in both folders: the next move of the same runs finishes it. The archive and
// scores.dat end as an uncut move leaves them, and the replay is in one folder.
TEST_F(ScoreTableTest, AMoveCutShortIsFinishedNotRepeated)
{
    const std::string oldArchive = "1|Older|0|5|0|0|0|0\r\n0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0\r\n";
    for (int age = 0; age < 56; ++age)
        AddRun(60 - age, age);   // the newest the best: the six oldest go
    ScoreList.back().Name = " Spaced  ";   // read back trimmed: the same run must make the same bytes
    ReplayRecord replay;
    AppendControls(replay, 0);
    std::string problem;
    for (const Scores& record : ScoreList)
        ASSERT_TRUE(SaveReplayFor(record, replay, problem)) << problem;
    ASSERT_TRUE(SaveScores());
    const std::string scoresBefore = FileBytes("scores.dat");
    const std::string oldestReplay = "replays/" + std::to_string(1000000 - 55) + ".rpl";
    const std::string replayBytes = FileBytes(oldestReplay);
    fs::copy("replays", "replays-before");

    // The move as it goes uncut.
    PutBytes(ScoreArchiveName, oldArchive);
    PruneScoreList(0, 0, 0);
    const std::string archiveAfter = FileBytes(ScoreArchiveName), scoresAfter = FileBytes("scores.dat");
    ASSERT_EQ(archiveAfter.compare(0, oldArchive.size(), oldArchive), 0);
    const std::string added = archiveAfter.substr(oldArchive.size());
    ASSERT_FALSE(added.empty());

    const size_t firstLine = added.find('\n') + 1;
    const size_t cuts[] = {added.size(), firstLine, firstLine - 1, 7, 1, 0};
    for (size_t cut : cuts) {
        SCOPED_TRACE("archive holds " + std::to_string(cut) + " of " + std::to_string(added.size()) + " bytes");
        fs::remove_all("replays");
        fs::remove_all("replays-archive");
        fs::copy("replays-before", "replays");
        fs::create_directories("replays-archive");
        PutBytes(ScoreArchiveName, oldArchive + added.substr(0, cut));
        PutBytes("scores.dat", scoresBefore);
        PutBytes("replays-archive/" + std::to_string(1000000 - 55) + ".rpl", replayBytes);

        ScoreList.clear();
        LoadScores();
        PruneScoreList(0, 0, 0);
        EXPECT_EQ(FileBytes(ScoreArchiveName), archiveAfter);
        EXPECT_EQ(FileBytes("scores.dat"), scoresAfter);
        EXPECT_FALSE(fs::exists(oldestReplay));
        size_t archivedReplays = 0;
        for (const auto& entry : fs::directory_iterator("replays-archive"))
            archivedReplays += entry.path().extension() == ".rpl";
        EXPECT_EQ(archivedReplays, 6u);
    }
}

// The archive only grows: its bytes stay as they were, whatever their line ends, and a link to it keeps
// pointing at the file that grows.
TEST_F(ScoreTableTest, TheArchiveKeepsItsBytesAndGrowsAtItsEnd)
{
    struct Case {
        const char* label;
        std::string bytes;
        bool link;
    } cases[] = {
        {"line feeds only and a lone carriage return", "1|Old\rer|0|5|0|0|0|0\n0|0\n", false},
        {"a last line without its end", "1|Older|0|5|0|0|0|0\r\n0|0", false},
        {"through a link", "1|Older|0|5|0|0|0|0\n0|0\n", true},
        {"a dangling link", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(dir);
        fs::create_directories(dir + "/elsewhere");
        SysChangeDir(dir);
        ScoreList.clear();
        for (int age = 0; age < 52; ++age)
            AddRun(60 - age, age);
        const std::string file = c.link ? dir + "/elsewhere/archive.dat" : dir + "/" + ScoreArchiveName;
        if (c.link)
            fs::create_symlink("elsewhere/archive.dat", ScoreArchiveName);
        if (!c.bytes.empty())
            PutBytes(file, c.bytes);
        PruneScoreList(0, 0, 0);
        ASSERT_EQ(ScoreList.size(), 50u);
        EXPECT_EQ(fs::is_symlink(ScoreArchiveName), c.link);
        const std::string now = FileBytes(file);
        EXPECT_EQ(now.compare(0, c.bytes.size(), c.bytes), 0) << now;
        // The two runs that went follow as whole records.
        std::vector<std::string> lines;
        SysForEachLine(now.substr(c.bytes.size()), [&](const std::string& line) {
            if (!line.empty())
                lines.push_back(line);
            return true;
        });
        ASSERT_EQ(lines.size(), 4u) << now;
        Scores first;
        ReadScoreLine1(lines[0], first);
        EXPECT_EQ(first.Name, "Run50");
    }
}

// What killed writes left beside the archive and in both replay folders (replays and pace tracks) goes
// at the next start; a writer still running keeps its file.
TEST_F(ScoreTableTest, LeftoversOfKilledWritesAreRemovedAtStart)
{
    pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string dead = ".tmp" + std::to_string(gone), alive = ".tmp" + std::to_string(getppid());
    fs::create_directories("replays");
    fs::create_directories("replays-archive");
    const std::vector<std::string> stale = {std::string(ScoreArchiveName) + dead, "replays/5000.rpl" + dead,
                                            "replays-archive/2-5000.rpl" + dead, "replays/5000.pace" + dead};
    const std::vector<std::string> kept = {std::string(ScoreArchiveName) + alive, "replays/5000.rpl" + alive,
                                           "replays/notes.txt" + dead};
    for (const std::string& name : stale)
        PutBytes(name, "half written");
    for (const std::string& name : kept)
        PutBytes(name, "still wanted");
    LoadScores();
    for (const std::string& name : stale)
        EXPECT_FALSE(fs::exists(name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(name)) << name;
}

TEST_F(ScoreTableTest, ResultTellsWhetherAMatchingRunCompletedTheGame)
{
    EXPECT_EQ(DrawScoreTable(InView, 0, 0, 0), 0);
    AddRun(5, 0);
    AddRun(6, 1, 3).Best[30] = 1;   // another table's completion does not count
    EXPECT_EQ(DrawScoreTable(InView, 0, 0, 0), 0);
    AddRun(7, 2).Best[30] = 1;
    EXPECT_EQ(DrawScoreTable(InView, 0, 0, 0), 1);
}

TEST_F(ScoreTableTest, PointerSelectsAndAClickKeepsTheSelection)
{
    for (int age = 0; age < 5; ++age)
        AddRun(100 - age, age);

    // Nothing hovered, nothing stored: no details.
    DrawScoreTable(InView, 0, 0, 0);
    EXPECT_EQ(ScoreTableShown, nullptr);

    // Hovering the third column shows it without storing it.
    PointAt(ColumnX(3), H - 80);
    DrawScoreTable(InView, 0, 0, 0);
    ASSERT_NE(ScoreTableShown, nullptr);
    EXPECT_EQ(ScoreTableShown->Name, "Run2");
    EXPECT_EQ(ScoreTableSelection, 0);
    PointAt(0, 0);
    DrawScoreTable(InView, 0, 0, 0);
    EXPECT_EQ(ScoreTableShown, nullptr);

    // Holding the button over it stores the position.
    PointAt(ColumnX(3), H - 80);
    TestMouseButton(1, true);
    DrawScoreTable(InView, 0, 0, 0);
    TestMouseButton(1, false);
    EXPECT_EQ(ScoreTableSelection, 3);
    PointAt(0, 0);
    DrawScoreTable(InView, 0, 0, 0);
    ASSERT_NE(ScoreTableShown, nullptr);
    EXPECT_EQ(ScoreTableShown->Name, "Run2");

    // The stored position follows whatever run takes it; a hovered row wins over it.
    AddRun(1, -1);
    SortScores();
    DrawScoreTable(InView, 0, 0, 0);
    EXPECT_EQ(ScoreTableShown->Name, "Run1");
    PointAt(W - InView + 100, RankedRowTop(5) + 5);   // ranked row 5
    DrawScoreTable(InView, 0, 0, 0);
    EXPECT_EQ(ScoreTableShown->Name, "Run4");

    TestMouseButton(1, true);
    DrawScoreTable(InView, 0, 0, 0);
    TestMouseButton(1, false);
    EXPECT_EQ(ScoreTableSelection, 1005);
    PointAt(0, 0);
    DrawScoreTable(InView, 0, 0, 0);
    EXPECT_EQ(ScoreTableShown->Name, "Run4");
}

TEST_F(ScoreTableTest, SelectedRunThatIsPrunedIsNotShown)
{
    for (int age = 0; age < 51; ++age)
        AddRun(0, age);
    ScoreTableSelection = 51;   // the oldest run, which goes this frame
    PruneScoreList(0, 0, 0);
    DrawScoreTable(InView, 0, 0, 0);
    EXPECT_EQ(ScoreList.size(), 50u);
    EXPECT_EQ(ScoreTableShown, nullptr);
}

// Hovering the left end scrolls toward older runs only until the oldest column stands at the chart's
// left end; hovering the right end comes back to the newest.
TEST_F(ScoreTableTest, HoveringTheEndsScrollsUntilTheRunsEnd)
{
    struct Case {
        int runs;
        int limit;   // (runs - 1) x 18 - 304, down to a step of 8, at least 0
    };
    for (const Case& c : {Case{1, 0}, Case{18, 0}, Case{19, 16}, Case{30, 216}, Case{50, 576}}) {
        SCOPED_TRACE(c.runs);
        ScoreList.clear();
        ScoreTableScroll = 0;
        for (int age = 0; age < c.runs; ++age)
            AddRun(age + 1, age);
        PointAt(W - 12 - InView + 10, H - 80);   // left end
        for (int frame = 0; frame < 130; ++frame)
            DrawScoreTable(InView, 0, 0, 0);
        EXPECT_EQ(ScoreTableScroll, c.limit);
        // The oldest run's column is still in the chart.
        const int oldestX = W + 306 - InView + ScoreTableScroll - (c.runs - 1) * 18;
        EXPECT_GT(oldestX, W - 14 - InView);
        PointAt(W + 270 - InView + 10, H - 80);   // right end
        for (int frame = 0; frame < 130; ++frame)
            DrawScoreTable(InView, 0, 0, 0);
        EXPECT_EQ(ScoreTableScroll, 0);
    }
}

// A scroll left over from a longer list (runs pruned since) comes back within the runs at once.
TEST_F(ScoreTableTest, ScrollBeyondTheRunsIsPulledBack)
{
    for (int age = 0; age < 30; ++age)
        AddRun(age + 1, age);
    ScoreTableScroll = 1000;
    DrawScoreTable(InView, 0, 0, 0);
    EXPECT_EQ(ScoreTableScroll, 216);
}

TEST_F(ScoreTableTest, ThankYouPanelNeedsMoreThanTenRows)
{
    for (int rows : {10, 11}) {
        SCOPED_TRACE(rows);
        ScoreList.clear();
        for (int age = 0; age < rows; ++age)
            AddRun(age, age);
        GfxCls();
        DrawScoreTable(InView, 0, 0, 0);
        // Inside the panel, clear of its text.
        const int blue = Blue(PixelAt(W - 12 - InView + 4, 196));
        if (rows == 10)
            EXPECT_EQ(blue, 0);
        else
            EXPECT_GT(blue, 30);
    }
}

TEST_F(ScoreTableTest, ExtremeScoresDrawWithoutFault)
{
    AddRun(INT64_MAX, 0);
    AddRun(INT64_MIN, 1);
    AddRun(0, 2).Badges = -1;
    PointAt(ColumnX(3), H - 80);
    BadgeCount = 40;   // more badges than bits
    DrawScoreTable(InView, 0, 0, 0);
    BadgeCount = 16;
    ASSERT_NE(ScoreTableShown, nullptr);
    EXPECT_EQ(ScoreTableShown->Badges, -1);
}

// A run played at a gentler game speed has a small mark over its chart point and its speed in the
// details; a run at full speed has neither.
TEST_F(ScoreTableTest, GentlerRunsAreMarkedAndShowTheirSpeed)
{
    AddRun(100, 0).GameSpeed = 75;
    AddRun(100, 1);
    auto speedShown = [] {
        for (const TextBox& box : GfxRecordedTextBoxes())
            if (box.text.find("speed") != std::string::npos) return box.text;
        return std::string();
    };
    // Just above the point of a best run (at H - 160), where nothing else is drawn.
    auto markAt = [](int k) { return PixelAt(ColumnX(k), H - 160 - 12); };

    for (int k : {1, 2}) {
        SCOPED_TRACE(k);
        GfxCls();
        GfxRecordTextBoxes(true);
        PointAt(ColumnX(k), H - 80);
        DrawScoreTable(InView, 0, 0, 0);
        ASSERT_NE(ScoreTableShown, nullptr);
        EXPECT_EQ(speedShown(), k == 1 ? "Game speed 75 %" : "");
        PointAt(0, 0);
        GfxCls();
        DrawScoreTable(InView, 0, 0, 0);
        if (k == 1)
            EXPECT_GT(Blue(markAt(k)), 200);
        else
            EXPECT_LT(Blue(markAt(k)), 100);
    }
    GfxRecordTextBoxes(false);
}
