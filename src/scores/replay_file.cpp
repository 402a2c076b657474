// replay_file.cpp -- the replay of a recorded run: its compact coding, checks on reading, and its file
// beside scores.dat
//
// The coding: an 8-byte mark, then unsigned LEB128 numbers (signed ones zigzagged first): the
// layout, the rules, the record (score, time stamp, name), how the run ended, the drawing area, the
// random source and seed, the controls as runs of equal frames, the events, the game speed when it
// was not full speed, and last a 64-bit FNV-1a check of everything before it. A ten-minute run is a
// few kilobytes. The speed is an optional trailing number, so that a replay at full speed is coded as
// before it existed and the replays written before it read as full speed. A daily tower's run adds
// its date (YYYYMMDD, always above any speed) as the last number, after the speed when there is one.
#include "scores/replay_file.h"

#include <map>
#include <tuple>

#include "platform/system.h"
#include "scores/pace_file.h"
#include "scores/score_file.h"
#include "util/daily_date.h"
#include "util/settings.h"

namespace {

constexpr char Mark[8] = {'V', 'P', 'R', 'E', 'P', 'L', 'A', 'Y'};
constexpr int SmallestArea = 64, LargestArea = 16384;
constexpr size_t CheckBytes = 8;

uint64_t Fnv1a(const std::string& bytes, size_t length)
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (size_t i = 0; i < length; i++) {
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

void PutNumber(std::string& out, uint64_t value)
{
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

void PutSigned(std::string& out, int64_t value)
{
    PutNumber(out, (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63));
}

void PutFixed(std::string& out, uint64_t value)
{
    for (int i = 0; i < 8; i++)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads what PutNumber wrote; every read fails softly once the bytes run out or a number is malformed.
struct Reader {
    const std::string& bytes;
    size_t at = 0;
    size_t end = 0;
    bool ok = true;

    uint64_t Number()
    {
        uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= end) {
                ok = false;
                return 0;
            }
            unsigned char byte = static_cast<unsigned char>(bytes[at++]);
            value |= static_cast<uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0)
                return value;
        }
        ok = false;   // more than ten bytes: not a number this coding makes
        return 0;
    }
    int64_t Signed()
    {
        uint64_t zig = Number();
        return static_cast<int64_t>(zig >> 1) ^ -static_cast<int64_t>(zig & 1);
    }
    // A number that must lie within [low, high].
    int64_t Within(int64_t low, int64_t high)
    {
        int64_t value = Signed();
        if (value < low || value > high)
            ok = false;
        return value;
    }
    uint64_t Counted(uint64_t high)
    {
        uint64_t value = Number();
        if (value > high)
            ok = false;
        return value;
    }
    uint64_t Fixed()
    {
        if (end - at < 8) {
            ok = false;
            at = end;
            return 0;
        }
        uint64_t value = 0;
        for (int i = 0; i < 8; i++)
            value |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[at++])) << (8 * i);
        return value;
    }
    std::string Text(size_t limit)
    {
        uint64_t length = Counted(limit);
        if (!ok || length > end - at) {
            ok = false;
            return "";
        }
        std::string text = bytes.substr(at, length);
        at += length;
        return text;
    }
};

std::string FileNameFor(int64_t timestamp, int tie)
{
    std::string name = std::string(ReplayFolder) + std::to_string(timestamp);
    if (tie > 1)
        name += "-" + std::to_string(tie);
    return name + ReplayExtension;
}

// The mark, the two versions and the record's score and time stamp, at their longest.
constexpr size_t OwnerBytes = sizeof Mark + 4 * 10;

// The start of a file tells whose replay it is; the chart asks for many files, so only that is read.
bool ReadOwner(const std::string& path, int64_t& score, int64_t& timestamp)
{
    SysTextFile file = SysReadFileStart(SysReadPath(path), OwnerBytes);
    if (!file.readable || file.text.size() < sizeof Mark || file.text.compare(0, sizeof Mark, Mark, sizeof Mark) != 0)
        return false;
    Reader in{file.text, sizeof Mark, file.text.size()};
    in.Number();
    in.Number();
    score = in.Signed();
    timestamp = in.Signed();
    return in.ok;
}

// Whether a record has a replay, kept per record so the score table can ask every frame.
std::map<std::tuple<int64_t, int64_t, std::string>, std::string> KnownReplays;

std::tuple<int64_t, int64_t, std::string> KeyOf(const Scores& record)
{
    return {record.Timestamp, record.Score, record.Name};
}

}  // namespace

void AppendControls(ReplayRecord& replay, uint8_t bits)
{
    if (!replay.controls.empty() && replay.controls.back().bits == bits && replay.controls.back().frames < UINT32_MAX)
        replay.controls.back().frames++;
    else
        replay.controls.push_back({bits, 1});
    replay.frames++;
}

std::string EncodeReplay(const ReplayRecord& replay)
{
    std::string out(Mark, sizeof Mark);
    PutNumber(out, ReplayFormatVersion);
    PutNumber(out, static_cast<uint64_t>(replay.rulesVersion));
    PutSigned(out, replay.score);
    PutSigned(out, replay.timestamp);
    std::string name = replay.name.substr(0, ReplayNameLimit);
    PutNumber(out, name.size());
    out += name;
    PutSigned(out, replay.endCode);
    PutSigned(out, replay.height);
    PutNumber(out, static_cast<uint64_t>(replay.frames));
    PutFixed(out, replay.finish);
    PutNumber(out, static_cast<uint64_t>(replay.areaWidth));
    PutNumber(out, static_cast<uint64_t>(replay.areaHeight));
    PutFixed(out, replay.randomAtStart);
    PutSigned(out, replay.seed);
    PutNumber(out, replay.controls.size());
    for (const ReplayControlRun& run : replay.controls) {
        PutNumber(out, run.bits);
        PutNumber(out, run.frames);
    }
    PutNumber(out, replay.events.size());
    int previousFrame = 0;
    for (const ReplayEvent& event : replay.events) {
        PutNumber(out, static_cast<uint64_t>(event.frame - previousFrame));
        previousFrame = event.frame;
        PutNumber(out, static_cast<uint64_t>(event.point));
        PutNumber(out, static_cast<uint64_t>(event.kind));
        if (event.kind == ReplayRandom)
            PutFixed(out, event.value);
        else if (event.kind == ReplayArea)
            PutNumber(out, event.value);
    }
    if (replay.speed != FullGameSpeed)
        PutNumber(out, static_cast<uint64_t>(replay.speed));
    if (replay.date != 0)
        PutNumber(out, static_cast<uint64_t>(replay.date));
    PutFixed(out, Fnv1a(out, out.size()));
    return out;
}

bool DecodeReplay(const std::string& bytes, ReplayRecord& replay, std::string& reason)
{
    replay = ReplayRecord{};
    if (bytes.size() > ReplayFileCap) {
        reason = "the file is too large to be a replay";
        return false;
    }
    if (bytes.size() < sizeof Mark + CheckBytes || bytes.compare(0, sizeof Mark, Mark, sizeof Mark) != 0) {
        reason = "the file is not a replay";
        return false;
    }
    Reader in{bytes, sizeof Mark, bytes.size() - CheckBytes};
    // The versions come before the check: a newer layout may end differently.
    uint64_t format = in.Number();
    uint64_t rules = in.Number();
    if (!in.ok || format != ReplayFormatVersion) {
        reason = "the replay was written in another layout (" + std::to_string(format) + ") than this game reads (" +
                 std::to_string(ReplayFormatVersion) + ")";
        return false;
    }
    if (rules != ReplayRulesVersion) {
        reason = "the replay was recorded under other game rules (" + std::to_string(rules) + ") than this game plays (" +
                 std::to_string(ReplayRulesVersion) + ")";
        return false;
    }
    Reader check{bytes, bytes.size() - CheckBytes, bytes.size()};
    if (check.Fixed() != Fnv1a(bytes, bytes.size() - CheckBytes)) {
        reason = "the replay is damaged or cut short";
        return false;
    }
    replay.rulesVersion = static_cast<int>(rules);
    replay.score = in.Signed();
    replay.timestamp = in.Signed();
    replay.name = in.Text(ReplayNameLimit);
    replay.endCode = static_cast<int>(in.Within(0, 99));
    replay.height = static_cast<int>(in.Within(INT32_MIN, INT32_MAX));
    replay.frames = static_cast<int>(in.Counted(ReplayFrameLimit));
    replay.finish = in.Fixed();
    replay.areaWidth = static_cast<int>(in.Counted(LargestArea));
    replay.areaHeight = static_cast<int>(in.Counted(LargestArea));
    if (replay.areaWidth < SmallestArea || replay.areaHeight < SmallestArea)
        in.ok = false;
    replay.randomAtStart = in.Fixed();
    replay.seed = static_cast<int>(in.Within(INT32_MIN, INT32_MAX));

    // Each run of controls takes at least two bytes, each event at least three: the counts are
    // checked against what is left before anything is reserved for them.
    uint64_t runs = in.Counted((in.end - in.at) / 2);
    uint64_t framesInRuns = 0;
    for (uint64_t i = 0; in.ok && i < runs; i++) {
        ReplayControlRun run;
        run.bits = static_cast<uint8_t>(in.Counted(ReplayLeft | ReplayRight | ReplayJump));
        run.frames = static_cast<uint32_t>(in.Counted(ReplayFrameLimit));
        if (run.frames == 0)
            in.ok = false;
        framesInRuns += run.frames;
        replay.controls.push_back(run);
    }
    if (in.ok && framesInRuns != static_cast<uint64_t>(replay.frames))
        in.ok = false;

    uint64_t events = in.Counted((in.end - in.at) / 3);
    int frame = 0;
    for (uint64_t i = 0; in.ok && i < events; i++) {
        ReplayEvent event;
        frame += static_cast<int>(in.Counted(static_cast<uint64_t>(replay.frames - frame)));
        event.frame = frame;
        event.point = static_cast<int>(in.Counted(ReplayAtFrameEnd));
        event.kind = static_cast<int>(in.Number());
        if (event.kind == ReplayRandom) {
            event.value = in.Fixed();
        } else if (event.kind == ReplayArea) {
            event.value = in.Number();
            int64_t w = static_cast<int64_t>(event.value >> 16), h = static_cast<int64_t>(event.value & 0xFFFF);
            if (w < SmallestArea || w > LargestArea || h < SmallestArea || h > LargestArea)
                in.ok = false;
        } else if (event.kind != ReplayQuit) {
            in.ok = false;
        }
        replay.events.push_back(event);
    }
    // The trailing numbers: a speed is at most full speed, a date always more.
    if (in.ok && in.at != in.end) {
        uint64_t next = in.Number();
        if (in.ok && next <= static_cast<uint64_t>(FullGameSpeed)) {
            replay.speed = static_cast<int>(next);
            if (!IsGameSpeed(replay.speed) || replay.speed == FullGameSpeed)   // full speed is never written
                in.ok = false;
            next = in.ok && in.at != in.end ? in.Number() : 0;
        }
        if (in.ok && next != 0) {
            replay.date = next <= INT32_MAX ? static_cast<int>(next) : 0;
            if (DailyDateText(replay.date).empty())
                in.ok = false;
        }
    }
    // A daily run starts from its day's source and seed, and nothing outside it moves the source: one
    // that does not was not played on that day's tower.
    if (in.ok && replay.date != 0) {
        bool fromTheDay = replay.seed == DailySeed(replay.date) && replay.randomAtStart == DailyRandomStart(replay.date);
        for (const ReplayEvent& event : replay.events)
            if (event.kind == ReplayRandom)
                fromTheDay = false;
        if (!fromTheDay) {
            replay = ReplayRecord{};
            reason = "the replay is not a run of its day's tower";
            return false;
        }
    }
    if (!in.ok || in.at != in.end) {
        replay = ReplayRecord{};
        reason = "the replay is damaged";
        return false;
    }
    return true;
}

bool LoadReplayFile(const std::string& path, ReplayRecord& replay, std::string& reason)
{
    SysTextFile file = SysReadTextCapped(SysReadPath(path), ReplayFileCap + 1);
    if (!file.exists || file.folder) {
        reason = "there is no replay file " + path;
        return false;
    }
    if (!file.readable) {
        reason = "the replay cannot be read (" + file.reason + ")";
        return false;
    }
    if (file.oversized) {
        reason = "the file is too large to be a replay";
        return false;
    }
    return DecodeReplay(file.text, replay, reason);
}

bool SaveReplayFor(const Scores& record, const ReplayRecord& replay, std::string& problem)
{
    ReplayRecord owned = replay;
    owned.score = record.Score;
    owned.timestamp = record.Timestamp;
    owned.name = record.Name;
    if (!SysCreateDir(ReplayFolder)) {
        problem = "The replay could not be kept: its folder cannot be made";
        return false;
    }
    for (int tie = 1; tie <= ReplayTieLimit; tie++) {
        std::string path = FileNameFor(record.Timestamp, tie);
        if (SysFileExists(path))
            continue;
        std::string reason;
        if (!SysWriteBytesSafely(path, EncodeReplay(owned), &reason)) {
            problem = "The replay could not be kept: " + reason;
            return false;
        }
        KnownReplays[KeyOf(record)] = path;
        return true;
    }
    problem = "The replay could not be kept: too many runs end in the same second";
    return false;
}

std::string ReplayPathFor(const Scores& record)
{
    for (int tie = 1; tie <= ReplayTieLimit; tie++) {
        std::string path = FileNameFor(record.Timestamp, tie);
        if (!SysFileExists(path))
            continue;   // a tie whose record was pruned leaves a gap
        int64_t score = 0, timestamp = 0;
        if (ReadOwner(path, score, timestamp) && score == record.Score && timestamp == record.Timestamp)
            return path;
    }
    return "";
}

bool HasReplay(const Scores& record)
{
    auto key = KeyOf(record);
    auto known = KnownReplays.find(key);
    if (known == KnownReplays.end()) {
        // A long session meets few records; should it meet very many, start over.
        if (KnownReplays.size() > 10000)
            KnownReplays.clear();
        known = KnownReplays.emplace(key, ReplayPathFor(record)).first;
    }
    return !known->second.empty();
}

void ArchiveReplayOf(const Scores& record)
{
    std::string path = ReplayPathFor(record);
    KnownReplays.erase(KeyOf(record));
    if (path.empty())
        return;
    SysTextFile file = SysReadTextCapped(SysReadPath(path), ReplayFileCap);
    if (!file.readable || file.oversized || !SysCreateDir(ReplayArchiveFolder))
        return;
    // The first free name, unless a move cut short already wrote the copy: then only the original is
    // left to remove.
    std::string name = path.substr(std::string(ReplayFolder).size());
    std::string target;
    bool copied = false;
    for (int tie = 1; tie <= ReplayTieLimit && target.empty(); tie++) {
        std::string candidate = ReplayArchiveFolder + (tie == 1 ? "" : std::to_string(tie) + "-") + name;
        if (!SysFileExists(candidate)) {
            target = candidate;
            break;
        }
        SysTextFile there = SysReadTextCapped(SysReadPath(candidate), ReplayFileCap);
        if (there.readable && !there.oversized && there.text == file.text) {
            target = candidate;
            copied = true;
        }
    }
    if (target.empty() || (!copied && !SysWriteBytesSafely(target, file.text)))
        return;
    SysDeleteFile(path);
    SysDeleteFile(PacePathFor(path));   // worked out from the replay again should it be wanted
}

void RemoveStaleReplayWrites()
{
    SysRemoveStaleTemporaryFilesIn(ReplayFolder, ReplayExtension);
    SysRemoveStaleTemporaryFilesIn(ReplayFolder, PaceExtension);
    SysRemoveStaleTemporaryFilesIn(ReplayArchiveFolder, ReplayExtension);
}
