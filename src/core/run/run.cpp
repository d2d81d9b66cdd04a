/*
 * Looks up loaded steps by number from 1, with a shared empty row outside the range, and binds a
 * run to its link and that link's form.
 */
#include "run/run.h"

namespace hvt {

const RowCells& LoadedProcedure::Step(int step) const {
  static const RowCells kNoStep{};
  return step >= 1 && step <= StepCount() ? steps[static_cast<size_t>(step - 1)] : kNoStep;
}

Run::Run(Link& link_) : form(link_.form), link(link_) {}

bool RunIdle(const Run& run) {
  return !run.Running() && run.RunHalted();
}

}  // namespace hvt
