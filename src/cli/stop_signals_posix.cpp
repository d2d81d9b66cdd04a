/*
 * Points a file-scope pointer at the caller's StopSignal and installs a handler that stores the
 * number of any of five stop signals there. SIGPIPE is ignored.
 */
#include <csignal>

#include "stop_signals.h"

namespace hvt::cli {
namespace {

StopSignal* noted = nullptr;

void Note(int signal) {
  if (noted) *noted = signal;
}

}  // namespace

void CatchStopSignals(StopSignal& stop) {
  noted = &stop;
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ}) {
    struct sigaction action {};
    action.sa_handler = Note;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace hvt::cli
