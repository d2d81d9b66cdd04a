// The state a run leaves behind when it has ended, for whatever reason (the last step, a
// failure that stops it, a bad measurement, a lost line): no run going on, the run's
// buttons back to idle.
#pragma once

namespace hvt {

struct HvtForm;

void ShowRunEnded(HvtForm& form);

}  // namespace hvt
