// signals.h -- a logout, a shutdown or Ctrl+C: saved as the farewell saves, then the process ends
#pragma once

void ArmQuitSignalSaves();        // from the end of loading on, a signal saves the settings and the scores
[[noreturn]] void QuitOnSignal(); // saves (once armed), logs the goodbye and ends the process with 0
