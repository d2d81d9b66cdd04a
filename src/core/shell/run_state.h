// The state a run leaves behind when it has ended, for whatever reason (the last step, a
// failure that stops it, a bad measurement, a lost line): no run going on, the run's
// buttons back to idle.
#pragma once

namespace hvt {

struct HvtForm;

void ShowRunEnded(HvtForm& form);

// The tester's step memory is no longer known to hold the procedure shown (the line was
// lost, or an instrument was identified, perhaps another one): Start asks for Loading
// again, and Loading can be pressed unless the designer is editing.
void ForgetDownload(HvtForm& form);

}  // namespace hvt
