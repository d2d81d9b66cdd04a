#include <csignal>

#include "stop_signals.h"

namespace hvt::cli {
namespace {

StopSignal* noted = nullptr;

void Note(int signal) {
  if (noted) *noted = signal;
  std::signal(signal, Note);  // the handler is reset on each signal here
}

}  // namespace

void CatchStopSignals(StopSignal& stop) {
  noted = &stop;
  for (int signal : {SIGINT, SIGTERM, SIGBREAK}) std::signal(signal, Note);
}

}  // namespace hvt::cli
