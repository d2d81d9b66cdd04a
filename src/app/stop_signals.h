// The signals that end the station from outside (a logout, a shutdown, a terminal closed,
// kill): each closes the window without asking, so that a running test is turned off and
// the instrument released first.
#pragma once

namespace hvt::app {

class MainWindow;

// POSIX: SIGTERM, SIGHUP, SIGINT, SIGQUIT and SIGXFSZ reach `window` through a socket pair
// on the event loop; the program then exits with 128 + the signal. Windows: the session's end
// reaches it through Qt's commit-data request.
void CloseOnStopSignals(MainWindow& window);

}  // namespace hvt::app
