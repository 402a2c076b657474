// replay.cpp -- recording the run being played, and feeding a recorded run back into the game loop
#include "game/replay.h"

#include <cstring>

#include "frame/display_state.h"
#include "frame/frame_routine.h"
#include "game/backdrop.h"
#include "game/daily_tower.h"
#include "game/run_state.h"
#include "input/controls.h"
#include "platform/display.h"
#include "platform/system.h"
#include "scores/score_file.h"
#include "util/daily_date.h"
#include "util/debug_log.h"

// ---- Replay state -------------------------------------------------------------------
ReplayRecord RecordedRun;

namespace {

bool Playing = false;
ReplayRecord Playback;
size_t ControlRunAt = 0;        // the control run of the next frame
uint32_t ControlRunUsed = 0;    // frames of it played already
size_t EventAt = 0;             // the next event to apply
int FramesPlayed = 0;
uint64_t RandomBeforeFinish = 0;
int AreaWidth = 0, AreaHeight = 0;   // the drawing area of the frame: recorded, or played back
int HostWidth = 0, HostHeight = 0;   // the display's own area, given back when the playback ends
void (*Overlay)() = nullptr;

uint64_t AreaValue(int width, int height)
{
    return (static_cast<uint64_t>(width) << 16) | static_cast<uint64_t>(height & 0xFFFF);
}

// The drawing area the recorded run had; a watch screen of another shape shows it stretched.
void UseArea(int width, int height)
{
    AreaWidth = width;
    AreaHeight = height;
    if (VirtualWidth != width || VirtualHeight != height) {
        VirtualWidth = width;
        VirtualHeight = height;
        VidSetVirtualResolution(width, height);
    }
}

void Note(int point, int kind, uint64_t value)
{
    RecordedRun.events.push_back({RecordedRun.frames, point, kind, value});
}

// Applies the recorded events of this point; returns the end code they give.
int ApplyEvents(int point, int endCode)
{
    while (EventAt < Playback.events.size() && Playback.events[EventAt].frame == FramesPlayed &&
           Playback.events[EventAt].point == point) {
        const ReplayEvent& event = Playback.events[EventAt++];
        if (event.kind == ReplayRandom)
            SysSetRandomState(event.value);
        else if (event.kind == ReplayArea)
            UseArea(static_cast<int>(event.value >> 16), static_cast<int>(event.value & 0xFFFF));
        else if (event.kind == ReplayQuit)
            endCode = 99;
    }
    return endCode;
}

}  // namespace

uint64_t RunSignature()
{
    uint32_t speedY = 0;
    static_assert(sizeof speedY == sizeof Run.speedY);
    std::memcpy(&speedY, &Run.speedY, sizeof speedY);
    const uint64_t parts[] = {uint64_t(uint32_t(Run.column)), uint64_t(uint32_t(Run.offsetX)), uint64_t(uint32_t(Run.row)),
                              uint64_t(uint32_t(Run.offsetY)), uint64_t(uint32_t(Run.speedX)), speedY,
                              uint64_t(uint32_t(RunScore)), uint64_t(RockList.size()), SysRandomState()};
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (uint64_t part : parts)
        for (int i = 0; i < 8; i++) {
            hash ^= (part >> (8 * i)) & 0xFF;
            hash *= 0x100000001b3ULL;
        }
    return hash;
}

void ReplayRunStarting()
{
    if (Playing) {
        ControlRunAt = 0;
        ControlRunUsed = 0;
        EventAt = 0;
        FramesPlayed = 0;
        UseArea(Playback.areaWidth, Playback.areaHeight);
        SysSetRandomState(Playback.randomAtStart);
        return;
    }
    RecordedRun = ReplayRecord{};
    RecordedRun.areaWidth = VirtualWidth;
    RecordedRun.areaHeight = VirtualHeight;
    if (DailyRunDate != 0) {
        // The day's tower starts from the date alone, whatever the source held before.
        RecordedRun.date = DailyRunDate;
        SysSetRandomState(DailyRandomStart(DailyRunDate));
    }
    RecordedRun.randomAtStart = SysRandomState();
    AreaWidth = VirtualWidth;
    AreaHeight = VirtualHeight;
    RecordedRun.controls.reserve(1024);
}

int ReplayRunSeed(int clockSeed)
{
    if (Playing)
        return Playback.seed;
    RecordedRun.seed = RecordedRun.date != 0 ? DailySeed(RecordedRun.date) : clockSeed;
    return RecordedRun.seed;
}

int ReplayRunSpeed(int chosenSpeed)
{
    if (Playing)
        return Playback.speed;
    RecordedRun.speed = chosenSpeed;
    return chosenSpeed;
}

void ReplayRunStarted()
{
    if (Playing)
        ApplyEvents(ReplayAtStart, 0);
}

RunControls ReplayReadControls()
{
    RunControls controls;
    if (Playing) {
        if (ControlRunAt < Playback.controls.size()) {
            uint8_t bits = Playback.controls[ControlRunAt].bits;
            controls.left = (bits & ReplayLeft) != 0;
            controls.right = (bits & ReplayRight) != 0;
            controls.jump = (bits & ReplayJump) != 0;
            if (++ControlRunUsed >= Playback.controls[ControlRunAt].frames) {
                ControlRunAt++;
                ControlRunUsed = 0;
            }
        }
        return controls;
    }
    controls.left = ControlDown(SlotLeft, 1) != 0;
    controls.right = ControlDown(SlotRight, 1) != 0;
    controls.jump = ControlDown(SlotUp, 1) != 0;
    AppendControls(RecordedRun, static_cast<uint8_t>((controls.left ? ReplayLeft : 0) |
                                                     (controls.right ? ReplayRight : 0) |
                                                     (controls.jump ? ReplayJump : 0)));
    return controls;
}

void ReplayFrameFinishing()
{
    RandomBeforeFinish = SysRandomState();
    if (!Playing)
        return;
    DrawPlaybackOverlay();
}

void DrawPlaybackOverlay()
{
    if (Playing && Overlay)
        Overlay();
}

int ReplayFrameFinished(int endCode)
{
    if (Playing) {
        // Whatever the frame routine did to the source while watching (the music, an Apply) is undone;
        // what it did while the run was played comes from the recording.
        SysSetRandomState(RandomBeforeFinish);
        FramesPlayed++;
        if (VirtualWidth != AreaWidth || VirtualHeight != AreaHeight) {
            // An Apply while watching reopened the display: its area is the one to give back.
            HostWidth = VirtualWidth;
            HostHeight = VirtualHeight;
            UseArea(AreaWidth, AreaHeight);
        }
        return ApplyEvents(ReplayAtFrameEnd, endCode);
    }
    uint64_t random = SysRandomState();
    if (RecordedRun.date != 0)
        SysSetRandomState(RandomBeforeFinish);   // the daily run's source is its own: the frame routine's draws are undone
    else if (random != RandomBeforeFinish)
        Note(ReplayAtFrameEnd, ReplayRandom, random);
    if (VirtualWidth != AreaWidth || VirtualHeight != AreaHeight) {
        AreaWidth = VirtualWidth;
        AreaHeight = VirtualHeight;
        Note(ReplayAtFrameEnd, ReplayArea, AreaValue(AreaWidth, AreaHeight));
    }
    if (endCode == 99)
        Note(ReplayAtFrameEnd, ReplayQuit, 0);
    if (endCode != 0)
        RecordedRun.finish = RunSignature();
    return endCode;
}

void KeepReplayOf(const Scores& record, int endCode)
{
    if (Playing)
        return;
    RecordedRun.endCode = endCode;
    RecordedRun.height = RunHeight();
    std::string problem;
    if (!SaveReplayFor(record, RecordedRun, problem)) {
        LogLine(problem);
        PostNotice(problem, 1);
    }
}

void StartPlayback(const ReplayRecord& replay)
{
    Playback = replay;
    Playing = true;
    HostWidth = VirtualWidth;
    HostHeight = VirtualHeight;
    ControlRunAt = 0;
    ControlRunUsed = 0;
    EventAt = 0;
    FramesPlayed = 0;
}

void StopPlayback()
{
    if (Playing && (VirtualWidth != HostWidth || VirtualHeight != HostHeight)) {
        VirtualWidth = HostWidth;
        VirtualHeight = HostHeight;
        VidSetVirtualResolution(HostWidth, HostHeight);
    }
    Playing = false;
    Overlay = nullptr;
}

bool PlaybackActive()
{
    return Playing;
}

int ReplayRunDate()
{
    return Playing ? Playback.date : RecordedRun.date;
}

int PlaybackFrame()
{
    return FramesPlayed;
}

bool PlaybackFinished()
{
    return FramesPlayed >= Playback.frames;
}

const ReplayRecord& PlaybackReplay()
{
    return Playback;
}

void SetPlaybackOverlay(void (*overlay)())
{
    Overlay = overlay;
}
