#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

#include "main_window.h"
#include "stop_signals.h"

namespace hvt::app {
namespace {

int wakeWriter = -1;

// Only what is safe in a handler: the signal's number, one byte, into the pair.
void Wake(int signal) {
  const char byte = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t ignored = ::write(wakeWriter, &byte, 1);
}

}  // namespace

void CloseOnStopSignals(MainWindow& window) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return;
  wakeWriter = pair[0];
  auto* notifier = new QSocketNotifier(pair[1], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window, pair] {
    char byte = 0;
    if (::read(pair[1], &byte, 1) == 1) window.CloseFromOutside(byte);
  });
  // SIGXFSZ too: a file over its size limit (a trace, the records) must not kill the
  // station with a test running; the write fails instead and the window closes.
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGXFSZ}) {
    struct sigaction action {};
    action.sa_handler = Wake;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace hvt::app
