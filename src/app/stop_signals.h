// The signals that end the station from outside (a logout, a shutdown, a terminal closed,
// kill): each closes the window without asking, so that a running test is turned off and
// the instrument released first.
#pragma once

namespace hvt::app {

class MainWindow;

// POSIX: SIGTERM, SIGHUP, SIGINT and SIGQUIT reach `window` through a socket pair on the
// event loop. Windows: the session's end reaches it through Qt's commit-data request.
void CloseOnStopSignals(MainWindow& window);

}  // namespace hvt::app
