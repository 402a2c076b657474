// engine_check.h -- measuring the machine and setting the per-frame sprite budgets
#pragma once

void RunEngineTest(int target, int scale);
void ApplyEngineTestLimits(int best, int target);   // steps that turn a best count into limits and log them
