// farewell.h -- the thank-you window and the only way the program ends
#pragma once

[[noreturn]] void Farewell();

// Work that must be done before the farewell saves the scores (a run that ended but is not recorded
// yet); null for none.
void SetFarewellPendingWork(void (*work)());
