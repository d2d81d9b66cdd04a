// The 10 ms one-shot timer of the window: its tick runs a pending download, or the next
// step of a test run.
#pragma once

namespace hvt {

struct Run;

void StepTimerTimer(Run& run);

}  // namespace hvt
