#include <QGuiApplication>
#include <QSessionManager>

#include "main_window.h"
#include "stop_signals.h"

namespace hvt::app {

// Windows has no such signals: the end of a session (a logout, a shutdown) asks the
// application to commit its data, and the window then closes without asking.
void CloseOnStopSignals(MainWindow& window) {
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &window,
                   [&window](QSessionManager&) { window.CloseFromOutside(); });
}

}  // namespace hvt::app
