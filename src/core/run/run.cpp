#include "run/run.h"

namespace hvt {

Run::Run(Link& link_) : form(link_.form), link(link_) {}

bool RunIdle(const Run& run) {
  return !run.Running && run.RunHalted;
}

}  // namespace hvt
