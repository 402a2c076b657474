// score_file.cpp -- the record of a run, the list of all runs and scores.dat
#include "scores/score_file.h"

#include <climits>
#include <map>
#include <string_view>
#include <vector>

#include "frame/frame_routine.h"
#include "platform/system.h"
#include "scores/replay_file.h"
#include "scores/timestamp.h"
#include "util/debug_log.h"
#include "util/player_file.h"
#include "util/settings.h"

std::list<Scores> ScoreList;
const char* const DefaultPlayerName = "Player";
std::string PlayerName = DefaultPlayerName;

namespace {

std::list<Scores> RunsAside;   // the runs of the chart not in use
int ChartInUse = MainScoreChart;

}  // namespace

void ResetScores()
{
    ScoreList.clear();
    RunsAside.clear();
}

namespace {

constexpr size_t ScoreFileCap = 4 * 1024 * 1024;   // some 40,000 runs
constexpr size_t ScoreLineCap = 100000;             // two lines a run: bounds the list a hostile file makes

PlayerFile ChartFiles[2] = {{"scores.dat", ScoreFileCap, ScoreLineCap}, {"daily-scores.dat", ScoreFileCap, ScoreLineCap}};

// What went wrong with the file goes to the log and, briefly, to the screen.
void ReportScoreProblems(const std::vector<std::string>& problems)
{
    for (const std::string& text : problems) {
        LogLine("\t" + text);
        PostNotice(text, 1);
    }
}
constexpr int Line1FieldCount = 9;
constexpr int SpeedField = 9;

std::string_view TrimSpaces(std::string_view text)
{
    size_t first = 0, last = text.size();
    while (first < last && text[first] == ' ')
        ++first;
    while (last > first && text[last - 1] == ' ')
        --last;
    return text.substr(first, last - first);
}

// The first `count` "|"-separated fields of a trimmed line, numbered from 1; fields that do not
// exist stay empty. Stops after `count` fields, so a hostile line of separators costs nothing.
template <int count>
struct Fields {
    std::string_view field[count + 1];

    explicit Fields(std::string_view line)
    {
        line = TrimSpaces(line);
        size_t start = 0;
        for (int n = 1; n <= count; ++n) {
            size_t bar = line.find('|', start);
            if (bar == std::string_view::npos) {
                field[n] = line.substr(start);
                break;
            }
            field[n] = line.substr(start, bar - start);
            start = bar + 1;
        }
    }
};

// The integer fields other than Score and Timestamp are kept as absolute values.
int AbsoluteInt(int64_t v)
{
    if (v < 0)
        v = v == INT64_MIN ? INT64_MAX : -v;
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

// A name as it goes into the file: "|" would split the line into wrong fields and a line break would
// split the record, so they are replaced.
std::string FileSafeName(const std::string& name)
{
    std::string safe = name;
    for (char& c : safe) {
        if (c == '|')
            c = '/';
        else if (c == '\r' || c == '\n')
            c = ' ';
    }
    return safe;
}

// The record as it reads back from the file, as one text: records with equal keys are the same run.
std::string RecordKey(const Scores& record)
{
    Scores copy;
    ReadScoreLine1(ScoreLine1(record), copy);
    ReadScoreLine2(ScoreLine2(record), copy);
    return ScoreLine1(copy) + "\n" + ScoreLine2(copy);
}

}  // namespace

int Scores::Compare(const Scores& other) const
{
    if (Timestamp > other.Timestamp)
        return -1;
    return Timestamp < other.Timestamp ? 1 : 0;
}

void SortScores()
{
    ScoreList.sort([](const Scores& a, const Scores& b) { return a.Compare(b) < 0; });
}

std::string ScoreLine1(const Scores& record)
{
    return std::to_string(record.Score) + "|" + FileSafeName(record.Name) + "|" + std::to_string(record.Badges) +
           "|" + std::to_string(record.Timestamp) + "|" + std::to_string(record.Level) + "|" +
           std::to_string(record.GameMode) + "|" + std::to_string(record.GameFlags) + "|" +
           std::to_string(record.Quit) +
           (record.GameSpeed != FullGameSpeed ? "|" + std::to_string(record.GameSpeed) : "");
}

std::string ScoreLine2(const Scores& record)
{
    std::string line;
    for (int i = 1; i < ScoreBestCount; ++i) {
        if (i > 1)
            line += '|';
        line += std::to_string(record.Best[i]);
    }
    return line;
}

void ReadScoreLine1(const std::string& line, Scores& record)
{
    Fields<Line1FieldCount> f(line);
    record.Score = LeadingInteger(f.field[1]);
    record.Name = std::string(TrimSpaces(f.field[2]));
    record.Badges = AbsoluteInt(LeadingInteger(f.field[3]));
    record.Timestamp = LeadingInteger(f.field[4]);
    record.Level = AbsoluteInt(LeadingInteger(f.field[5]));
    record.GameMode = AbsoluteInt(LeadingInteger(f.field[6]));
    record.GameFlags = AbsoluteInt(LeadingInteger(f.field[7]));
    record.Quit = AbsoluteInt(LeadingInteger(f.field[8]));
    // A speed this game does not offer (a damaged or hand-made line) reads as full speed.
    const int64_t speed = LeadingInteger(f.field[SpeedField]);
    const bool offered = speed > 0 && speed <= FullGameSpeed && IsGameSpeed(static_cast<int>(speed));
    record.GameSpeed = offered ? static_cast<int>(speed) : FullGameSpeed;
}

void ReadScoreLine2(const std::string& line, Scores& record)
{
    Fields<ScoreBestCount - 1> f(line);
    for (int i = 1; i < ScoreBestCount; ++i)
        record.Best[i] = AbsoluteInt(LeadingInteger(f.field[i]));
}

void LoadScores()
{
    // What killed writes of the archive and the replays left behind; scores.dat's own go as it is read.
    SysRemoveStaleTemporaryFiles(ScoreArchiveNameInUse());
    RemoveStaleReplayWrites();
    std::string text;
    std::vector<std::string> problems;
    bool found = LoadPlayerFile(ChartFiles[ChartInUse], text, problems);
    ReportScoreProblems(problems);
    if (!found)
        return;   // absent or unreadable: what the list holds stays

    std::list<Scores> loaded;
    bool wantLine2 = false;   // the line just read began a record; this one holds its Best values
    SysForEachLine(text, [&](const std::string& line) {
        if (wantLine2) {
            ReadScoreLine2(line, loaded.back());
            wantLine2 = false;
        } else if (line.find('|') != std::string::npos) {
            loaded.emplace_back();
            ReadScoreLine1(line, loaded.back());
            wantLine2 = true;
        }
        // A blank or broken line outside a record is skipped on its own.
        return true;
    });
    text.clear();
    text.shrink_to_fit();

    if (ScoreList.empty()) {
        if (!loaded.empty() && ChartInUse == MainScoreChart)
            PlayerName = loaded.front().Name;
        ScoreList.swap(loaded);
    } else {
        // Runs in memory may not be in the file yet (a failed write): keep them all, and add each run
        // of the file that the list does not hold.
        std::map<std::string, int> held;
        for (const Scores& record : ScoreList)
            ++held[RecordKey(record)];
        for (auto it = loaded.begin(); it != loaded.end();) {
            auto next = std::next(it);
            auto found = held.find(RecordKey(*it));
            if (found != held.end() && found->second > 0)
                --found->second;
            else
                ScoreList.splice(ScoreList.end(), loaded, it);
            it = next;
        }
    }
    SortScores();
}

bool SaveScores()
{
    SortScores();
    std::vector<std::string> lines;
    lines.reserve(ScoreList.size() * 2);
    for (const Scores& record : ScoreList) {
        lines.push_back(ScoreLine1(record));
        lines.push_back(ScoreLine2(record));
    }
    std::string problem;
    if (SavePlayerFile(ChartFiles[ChartInUse], lines, problem))
        return true;
    ReportScoreProblems({problem});
    return false;
}

const char* const ScoreArchiveName = "scores-archive.dat";
const char* const DailyScoreFileName = "daily-scores.dat";
const char* const DailyScoreArchiveName = "daily-scores-archive.dat";

void UseScoreChart(int chart)
{
    chart = chart == DailyScoreChart ? DailyScoreChart : MainScoreChart;
    if (chart == ChartInUse)
        return;
    ScoreList.swap(RunsAside);
    ChartInUse = chart;
}

int ScoreChartInUse()
{
    return ChartInUse;
}

const std::list<Scores>& ScoreChartRuns(int chart)
{
    return chart == ChartInUse ? ScoreList : RunsAside;
}

const char* ScoreFileNameInUse()
{
    return ChartInUse == DailyScoreChart ? DailyScoreFileName : "scores.dat";
}

const char* ScoreArchiveNameInUse()
{
    return ChartInUse == DailyScoreChart ? DailyScoreArchiveName : ScoreArchiveName;
}

void LoadScoreCharts()
{
    const int chart = ChartInUse;
    for (int each : {MainScoreChart, DailyScoreChart}) {
        UseScoreChart(each);
        LoadScores();
    }
    UseScoreChart(chart);
}

namespace {

constexpr size_t ArchiveCarryCap = 64 * 1024 * 1024;   // an archive in the game's folder is taken over up to this size

// How much of block the archive already ends with: a move that was cut short (killed, or the power
// went) appended all of it or its start, and the next move of the same runs finishes it instead of
// adding them twice. A run's record is only ever archived once, so the archive's end matching the
// block's start, from the beginning of a line on, is that earlier move.
size_t AlreadyArchived(const std::string& tail, uint64_t archiveSize, const std::string& block)
{
    const size_t first = tail.size() > block.size() ? tail.size() - block.size() : 0;
    for (size_t at = first; at < tail.size(); ++at) {
        const bool lineStart = at == 0 ? tail.size() == archiveSize : tail[at - 1] == '\n';
        if (lineStart && tail.compare(at, std::string::npos, block, 0, tail.size() - at) == 0)
            return tail.size() - at;
    }
    return 0;
}

}  // namespace

bool ArchiveScores(const std::vector<Scores>& runs, std::string& problem)
{
    const char* const archiveName = ScoreArchiveNameInUse();
    auto fail = [&](const std::string& why) {
        problem = std::string("Could not add to ") + archiveName + " (" + why + ")";
        return false;
    };
    // The records as scores.dat reads them back, so the same run always makes the same bytes.
    std::string block;
    for (const Scores& record : runs) {
        Scores read;
        ReadScoreLine1(ScoreLine1(record), read);
        ReadScoreLine2(ScoreLine2(record), read);
        block += ScoreLine1(read) + "\r\n" + ScoreLine2(read) + "\r\n";
    }
    // A player's folder without an archive of its own starts with the game folder's, when it has one.
    const std::string readPath = SysReadPath(archiveName);
    if (readPath != archiveName) {
        uint64_t size = 0;
        SysTextFile carried = SysReadFileEnd(readPath, ArchiveCarryCap, size);
        std::string reason;
        if (carried.readable && carried.text.size() == size && !carried.text.empty() &&
            !SysWriteBytesSafely(archiveName, carried.text, &reason))
            return fail(reason);
    }
    uint64_t size = 0;
    SysTextFile tail = SysReadFileEnd(archiveName, block.size() + 1, size);
    if (tail.exists && !tail.readable)
        return fail(tail.reason);
    // Appended, so everything the archive holds keeps its bytes (and a link keeps pointing at it).
    const size_t done = AlreadyArchived(tail.text, size, block);
    std::string added = block.substr(done);
    if (done == 0 && !tail.text.empty() && tail.text.back() != '\n')
        added.insert(0, "\r\n");   // a last line without its end is not joined to the first new one
    std::string reason;
    if (!added.empty() && !SysAppendBytes(archiveName, added, &reason))
        return fail(reason);
    return true;
}

void AddScoreRecord(const Scores& record)
{
    ScoreList.push_back(record);
    SortScores();
    SaveScores();
}
