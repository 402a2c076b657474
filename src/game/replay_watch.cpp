// replay_watch.cpp -- a recorded run played again through the game loop, watched or checked unseen
#include "game/replay_watch.h"

#include <algorithm>

#include "frame/asset_handles.h"
#include "frame/display_state.h"
#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "frame/text_fit.h"
#include "game/game_loop.h"
#include "game/replay.h"
#include "input/input_names.h"
#include "input/menu_input.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/system.h"
#include "scores/score_file.h"
#include "util/daily_date.h"
#include "util/debug_log.h"
#include "util/settings.h"

namespace {

// HoldEndBanner keeps the end banner up at most this long unless a key ends it sooner.
constexpr int EndBannerMilliseconds = 2500;
constexpr float MarksWidth = 640, MarksHeight = 118, MarksTop = 8;

}  // namespace

// The marks of a replay over each frame: what it is, whose run, its score so far and how far it is.
void DrawWatchMarks()
{
    // This is only called through DrawPlaybackOverlay, which runs it while a replay is playing, so
    // this record is the one being shown.
    const ReplayRecord& replay = PlaybackReplay();
    const float w = static_cast<float>(VirtualWidth);
    // For example, VirtualWidth 600 gives width 584, left 8 and innerWidth 560.
    const float width = std::min(MarksWidth, w - 16);
    const float left = (w - width) / 2, inner = left + 12, innerWidth = width - 24;
    ResetDrawState();
    SetDrawColour(0, 0, 0, 0.6f);
    GfxDrawRect(left, MarksTop, width, MarksHeight);

    GfxSetFont(FontTable[7]);
    SetDrawColour(255, 255, 0, 1);
    // Three columns across innerWidth, starting at 0, 0.37 and 0.72 of it: the word, the player's
    // name and the score so far.
    DrawTextInBox("REPLAY", inner, MarksTop + 6, innerWidth * 0.35f, 40, 0, 1);
    GfxSetFont(FontTable[1]);
    SetDrawColour(255, 255, 255, 1);
    DrawTextInBox(replay.name, inner + innerWidth * 0.37f, MarksTop + 6, innerWidth * 0.33f, 40, 0, 1);
    SetDrawColour(100, 255, 100, 1);
    DrawTextInBox("Score " + std::to_string(RunScore), inner + innerWidth * 0.72f, MarksTop + 6, innerWidth * 0.28f, 40, 2, 1);

    const float barTop = MarksTop + 54, barHeight = 14;
    // For example, 300 of 1200 frames fills a quarter of the bar. A replay of 0 frames shows it
    // full.
    const float done = replay.frames > 0 ? std::min(1.0f, float(PlaybackFrame()) / float(replay.frames)) : 1.0f;
    SetDrawColour(60, 60, 90, 1);
    GfxDrawRect(inner, barTop, innerWidth, barHeight);
    SetDrawColour(255, 200, 0, 1);
    GfxDrawRect(inner, barTop, innerWidth * done, barHeight);

    GfxSetFont(FontTable[3]);
    SetDrawColour(220, 220, 220, 1);
    // The prompt names the pad's buttons only when a pad was used last, and otherwise names the
    // keys.
    const bool pad = LastInputDevice == DevicePad;
    const std::string fast = pad ? PadGlyphMark(GlyphA) : InputName(WatchFastKey);
    const std::string stop = pad ? PadGlyphMark(GlyphB) : InputName(WatchStopKey);
    const std::string day = replay.date != 0 ? "Daily Tower " + DailyDateText(replay.date) + "     " : "";
    DrawPromptInBox(day + "Hold " + fast + " to watch 4x faster     " + stop + " ends the replay", inner,
                    barTop + barHeight + 8, innerWidth, 24, 1, 1);
    ResetDrawState();
}

namespace {

void StopRunMusic()
{
    if (MusicChannel != 0 && SndPlaying(MusicChannel))
        SndStop(MusicChannel);
    // Cleared even when the channel had already stopped, so the channel number is not used again.
    MusicChannel = 0;
}

// Over the end banner, when the run played out otherwise than recorded.
void ShowMismatch()
{
    // With the presented picture kept, the mismatch line is drawn over the end banner already on
    // screen and then presented again.
    VidKeepPresentedPicture(true);
    ResetDrawState();
    GfxSetFont(FontTable[1]);
    const float w = static_cast<float>(VirtualWidth), h = static_cast<float>(VirtualHeight);
    SetDrawColour(0, 0, 0, 0.7f);
    GfxDrawRect(w * 0.15f, h / 2 + 150, w * 0.7f, 44);
    SetDrawColour(255, 120, 80, 1);
    DrawTextInBox("This replay no longer matches its record", w * 0.15f + 8, h / 2 + 150, w * 0.7f - 16, 44, 1, 1);
    VidPresent(true);
    VidKeepPresentedPicture(false);
}

// The watcher's controls: the keys, or a pad's A (faster) and B (stop).
bool WatchFastHeld()
{
    return InKeyDown(WatchFastKey) || MenuButtonDown(MenuAccept, false);
}

bool WatchStopHeld()
{
    return InKeyDown(WatchStopKey) || MenuButtonDown(MenuCancel, false);
}

// The banner stays a moment; Escape or Return (a pad's B or A) leaves it sooner, closing the window
// leaves the game.
void HoldEndBanner()
{
    // The stop key may still be down, so waiting for its release first keeps that same press from
    // cutting the banner short.
    while (WatchStopHeld()) {
        SysSleep(10);
        LeaveIfQuitRequested();
    }
    int end = Clock() + EndBannerMilliseconds;
    while (Clock() < end && !WatchStopHeld() && !InKeyDown(KeyReturn) && !MenuButtonDown(MenuAccept, false)) {
        SysSleep(10);
        LeaveIfQuitRequested();
    }
    // After the banner, every key that ends it must be released, and keys are then flushed, so the
    // next screen does not take the press as its own.
    while (WatchStopHeld() || InKeyDown(KeyReturn) || MenuButtonDown(MenuAccept, false)) {
        SysSleep(10);
        LeaveIfQuitRequested();
    }
    InFlushKeys();
}

void Refused(const std::string& reason)
{
    std::string text = "This replay cannot be played: " + reason;
    LogLine(text);
    PostNotice(text, 1);
}

}  // namespace

ReplayOutcome PlayReplay(const ReplayRecord& replay, bool watching)
{
    const int savedPlayState = PlayState;
    // The frame routine opens no pause menu outside a run: Escape is the watcher's.
    PlayState = 0;
    StartPlayback(replay);
    if (watching) {
        LogLine("Watching the replay of " + replay.name + ", score " + std::to_string(replay.score) +
                (replay.speed != FullGameSpeed ? ", at game speed " + std::to_string(replay.speed) + " %" : ""));
        SetPlaybackOverlay(DrawWatchMarks);
    }
    StartRun();

    ReplayOutcome outcome;
    int endCode = 0;
    while (endCode == 0 && !PlaybackFinished()) {
        if (!watching) {
            endCode = PlayRunFrame(false);
            continue;
        }
        // When fast, WatchFastFactor - 1 frames are played without being finished and then one is
        // finished. For example, a factor of 4 gives three unfinished frames, then one finished.
        const int steps = WatchFastHeld() ? WatchFastFactor : 1;
        for (int i = 1; i < steps && endCode == 0 && !PlaybackFinished(); i++)
            endCode = PlayRunFrame(false);
        if (endCode == 0 && !PlaybackFinished())
            endCode = PlayRunFrame(true);
        // Stop is checked once per group of frames, after the finished frame.
        if (WatchStopHeld()) {
            outcome.stopped = true;
            break;
        }
    }
    outcome.score = RunScore;
    outcome.height = RunHeight();
    outcome.frames = PlaybackFrame();
    outcome.endCode = endCode;
    outcome.finish = RunSignature();
    // A stopped replay never matches, even if what was played so far agrees with the record.
    outcome.matches = !outcome.stopped && endCode == replay.endCode && outcome.frames == replay.frames &&
                      outcome.score == replay.score && outcome.height == replay.height &&
                      outcome.finish == replay.finish;
    if (watching) {
        LogLine(std::string(outcome.stopped ? "\tStopped" : outcome.matches ? "\tMatches its record" : "\tDoes not match its record") +
                ": score " + std::to_string(outcome.score) + ", recorded " + std::to_string(replay.score) + ", frames " +
                std::to_string(outcome.frames) + " of " + std::to_string(replay.frames));
        LogLine("");
        if (outcome.stopped) {
            StopRunMusic();
            VidKeepPresentedPicture(false);
        } else {
            // A recording that ran out before its run ended shows the banner of a run given up.
            PresentRunEnd(endCode != 0 ? endCode : 99);
            if (!outcome.matches)
                ShowMismatch();
            HoldEndBanner();
        }
        InFlushKeys();
    }
    StopPlayback();   // after the banner, which is shown in the replay's own area
    // PassSpeed is reset whether the replay was watched or checked unseen.
    PassSpeed = FullGameSpeed;   // also after a check unseen
    PlayState = savedPlayState;
    return outcome;
}

// Returns false only when the file is refused. A replay that plays but does not match still
// returns true.
bool WatchReplayFile(const std::string& path)
{
    ReplayRecord replay;
    std::string reason;
    if (!LoadReplayFile(path, replay, reason)) {
        Refused(reason);
        return false;
    }
    PlayReplay(replay, true);
    return true;
}

bool WatchReplayOf(const Scores& record)
{
    // An empty path means the record has no replay file, and it is refused with that reason.
    std::string path = ReplayPathFor(record);
    if (path.empty()) {
        Refused("its file is gone");
        return false;
    }
    return WatchReplayFile(path);
}
