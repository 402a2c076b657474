// pace.cpp -- the best run's pace: its track worked out from its replay and kept beside it
#include "game/pace.h"

#include <algorithm>
#include <iterator>

#include "frame/frame_routine.h"
#include "game/game_loop.h"
#include "game/replay.h"
#include "game/run_state.h"
#include "platform/render.h"
#include "platform/system.h"
#include "scores/replay_file.h"
#include "scores/score_file.h"
#include "util/debug_log.h"

namespace {

// The best run as the title knows it: a new one is a different record.
struct BestRun {
    // Left false, this makes Same fail for every record, so a default BestRun never stops a
    // refresh from looking the best run up again.
    bool known = false;
    int64_t score = 0, timestamp = 0;
    std::string name;
    int gameMode = 0, level = 0, gameFlags = 0;
    std::string trackPath;   // its track's file, "" for none
    // A record counts as the known one only if its score, timestamp and name all agree and it sits
    // in the same area. A newer run with the same score still differs by its timestamp.
    bool Same(const Scores& record, int mode, int lvl, int flags) const
    {
        return known && score == record.Score && timestamp == record.Timestamp && name == record.Name &&
               gameMode == mode && level == lvl && gameFlags == flags;
    }
};
// RefreshPaceBest and ForgetPaceBest share this. It decides whether a refresh may return early,
// and which kept track file goes once another run becomes the best.
BestRun KnownBest;

PacePoint PointOf(const RunState& hero)
{
    PacePoint point;
    // The tower position in units of 64 per column or row. For example, column 3 with offsetX 10
    // gives x = 202.
    point.x = 64 * hero.column + hero.offsetX;
    point.y = 64 * hero.row + hero.offsetY;
    // For example, animation 7 gives picture 2. A negative result becomes 0, and anything above
    // PacePictureLimit is held at the limit.
    point.picture = std::clamp(hero.animation / 3, 0, PacePictureLimit);
    // Any facing other than -1 is stored as 1.
    point.facing = hero.facing == -1 ? -1 : 1;
    return point;
}

}  // namespace

bool ComputePaceTrack(const ReplayRecord& replay, PaceTrack& track)
{
    // What a re-run overwrites that the title or the next run reads is put back afterwards.
    const int savedPlayState = PlayState, savedPassSpeed = PassSpeed;
    // Playback sets the random source from the replay, so its state is taken here to be given
    // back.
    const uint64_t savedRandom = SysRandomState();
    const RunState savedRun = Run;
    const int savedScore = RunScore, savedBadges = RunBadges;
    int savedBest[RunBestCount];
    std::copy(std::begin(RunBest), std::end(RunBest), std::begin(savedBest));

    // As in PlayReplay, this keeps the frame routine from opening the pause menu while the replay
    // runs.
    PlayState = 0;
    // PaceShownInRun and DrawRunGhost both check RunUnseen, so neither the marker nor the ghost is
    // drawn during this re-run.
    RunUnseen = true;
    GfxHoldDrawing(true);
    StartPlayback(replay);
    StartRun();
    track = PaceTrack{};
    // One point for the start and one per frame. A negative frame count reserves a single point.
    track.points.reserve(static_cast<size_t>(std::max(replay.frames, 0)) + 1);
    // Point 0 is the hero before any frame, so points[k] is the hero after k frames.
    // PaceBannerText reads the track with this same indexing.
    track.points.push_back(PointOf(Run));
    int endCode = 0;
    while (endCode == 0 && !PlaybackFinished()) {
        endCode = PlayRunFrame(false);
        track.points.push_back(PointOf(Run));
    }
    // All five must agree: end code, frames played, score, height and the signature of hero, score
    // and random source.
    const bool matches = endCode == replay.endCode && PlaybackFrame() == replay.frames && RunScore == replay.score &&
                         RunHeight() == replay.height && RunSignature() == replay.finish;
    StopPlayback();
    GfxHoldDrawing(false);
    RunUnseen = false;

    PlayState = savedPlayState;
    PassSpeed = savedPassSpeed;
    SysSetRandomState(savedRandom);
    Run = savedRun;
    RunScore = savedScore;
    RunBadges = savedBadges;
    std::copy(std::begin(savedBest), std::end(savedBest), std::begin(RunBest));

    // These are set before the reset below, so a mismatch returns a track with no points and no
    // score or timestamp.
    track.score = replay.score;
    track.timestamp = replay.timestamp;
    if (!matches)
        track = PaceTrack{};
    return matches;
}

bool PaceTrackOfReplayFile(const std::string& replayPath, PaceTrack& track)
{
    track = PaceTrack{};
    // The file is read up to one past the cap, which lets the oversized flag refuse a replay that
    // is too long.
    SysTextFile replayFile = SysReadTextCapped(SysReadPath(replayPath), ReplayFileCap + 1);
    if (!replayFile.readable || replayFile.folder || replayFile.oversized)
        return false;
    // This hash ties a kept track to these exact bytes. DecodePaceTrack rejects a kept file made
    // for any other content.
    const uint64_t hash = PaceHash(replayFile.text);
    const std::string pacePath = PacePathFor(replayPath);
    SysTextFile kept = SysReadTextCapped(SysReadPath(pacePath), PaceFileCap + 1);
    if (kept.readable && !kept.folder && !kept.oversized && DecodePaceTrack(kept.text, hash, track))
        return true;

    ReplayRecord replay;
    std::string reason;
    if (!DecodeReplay(replayFile.text, replay, reason)) {
        LogLine("\tNo pace from " + replayPath + ": " + reason);
        return false;
    }
    if (!ComputePaceTrack(replay, track)) {
        LogLine("\tNo pace from " + replayPath + ": it no longer plays out as recorded");
        return false;
    }
    std::string problem;
    // A failed write is only logged. The track just worked out is still good, so the call returns
    // true.
    if (!SysWriteBytesSafely(pacePath, EncodePaceTrack(track, hash), &problem))
        LogLine("\tThe pace of " + replayPath + " could not be kept (" + problem + "); it is worked out again next time");
    return true;
}

void RefreshPaceBest(int gameMode, int level, int gameFlags)
{
    // The chart's first: the highest score, and of equal ones the newer run (the list is newest first).
    const Scores* best = nullptr;
    // The strict > keeps the first of equal scores, and since the list is newest first, that is
    // the newer run.
    for (const Scores& record : ScoreList)
        if (record.GameMode == gameMode && record.Level == level && record.GameFlags == gameFlags &&
            (best == nullptr || record.Score > best->Score))
            best = &record;
    // The early return skips reading and possibly replaying a whole run when the best run has not
    // changed.
    if (best != nullptr && KnownBest.Same(*best, gameMode, level, gameFlags))
        return;

    BestRun found;
    PaceTrack track;
    if (best != nullptr) {
        found = BestRun{true, best->Score, best->Timestamp, best->Name, gameMode, level, gameFlags, ""};
        const std::string replayPath = ReplayPathFor(*best);
        // An empty replay path, or a replay that cannot be used, leaves the track empty and
        // trackPath "".
        if (!replayPath.empty() && PaceTrackOfReplayFile(replayPath, track))
            found.trackPath = PacePathFor(replayPath);
    }
    // The run that was best before is measured against no more: its track goes.
    if (KnownBest.known && !KnownBest.trackPath.empty() && KnownBest.trackPath != found.trackPath &&
        KnownBest.gameMode == gameMode && KnownBest.level == level && KnownBest.gameFlags == gameFlags)
        SysDeleteFile(KnownBest.trackPath);
    // This is stored even without a track, so the same best run with no usable replay is not tried
    // again on each refresh.
    KnownBest = found;
    PaceBest = std::move(track);
    PaceBestArea = PaceArea{gameMode, level, gameFlags};
}

void ForgetPaceBest()
{
    KnownBest = BestRun{};
    PaceBest = PaceTrack{};
    // The area's fields go back to -1, so PaceShownInRun stays false until the next refresh.
    PaceBestArea = PaceArea{};
}
