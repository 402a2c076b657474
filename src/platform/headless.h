// headless.h -- the headless platform: the game's own platform without a window, a sound device or a wall clock
//
// HeadlessStart replaces PlatformStart. The display is the software renderer drawing into memory (or
// the null renderer, drawing nothing), the clock is virtual (SysSleep advances it, nothing waits),
// audio is the silent back end, which keeps a record of every call, input comes only from a script,
// and SysExit calls the exit hook instead of ending the process. Checking a replay, rendering a song
// to a file, the tests and the benchmarks run on it; tests and benchmarks script it through
// headless_script.h.
#pragma once

void HeadlessStart();                        // instead of PlatformStart, first thing; every switch back to its default
bool HeadlessActive();                       // true from HeadlessStart until PlatformStart
void HeadlessSetClock(int ms);               // the virtual clock now reads ms
void HeadlessAdvanceClock(int ms);           // moves the virtual clock on by ms (not back)
void HeadlessUseNullRenderer(bool on);       // later VidOpen calls draw nothing at all (for timing the game's own work)
void HeadlessClearSoundLog();                // forgets the silent back end's record of calls (it grows all run)
