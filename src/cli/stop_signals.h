// The signals that ask hvtctl to stop: each is noted, and the command turns the test off,
// writes what it measured and releases the instrument before it exits.
#pragma once

#include "commands.h"

namespace hvt::cli {

// POSIX: SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGXFSZ are noted in `stop`; SIGPIPE is
// ignored, so that a reader that goes away is a write error to report, not a silent death.
// Windows: SIGINT, SIGTERM and SIGBREAK.
void CatchStopSignals(StopSignal& stop);

}  // namespace hvt::cli
