// The main window: the two pages and the hidden terminal, the menu, the status bar and the
// floating panels. Every widget event goes to a core handler, after which the window shows
// the form again; the window decides nothing itself.
#pragma once

#include <QMainWindow>
#include <memory>

#include "form_host.h"
#include "qt_ui.h"
#include "waiting_clock.h"
#include "watched_port.h"

class QAction;
class QLabel;
class QTabWidget;
class QTimer;

class QToolButton;

namespace hvt::app {

class DesignerPage;
class LoadingPanelView;
class PortPanelView;
class PortWatcher;
class TerminalPage;
class HistoryPage;
class TestMonitorPage;
class UtilityPanelView;

class RecordsKeeping;
class StationMemory;

struct RecordOptions {
  std::string store;    // empty: results.db in the data folder
  std::string station;  // the station's name in its records; empty: the host's
  bool requireSerial = false;
  // Remember the port, the baud rate and the procedure files between sessions (the
  // station's own start; tests start without a memory unless they ask for one).
  bool remember = false;
};

class MainWindow : public QMainWindow, public FormHost {
  Q_OBJECT
 public:
  // `dataRoot` holds the data folders and the port links; `programFile` stamps file headers;
  // a `tracePath` logs every line on the port.
  // `fastGapMs` 0 or more chooses the fast pace with that gap.
  // `records` chooses the store of the run records and whether Start needs a serial number.
  MainWindow(const std::string& dataRoot, const std::string& programFile,
             const std::string& tracePath = "", int fastGapMs = -1, RecordOptions records = {});
  ~MainWindow() override;

  Station& TheStation() override { return *station_; }
  void HandleStation(const std::function<void(Station&)>& handler) override;
  bool Rendering() const override { return rendering_; }

  // Shows the form's state in the widgets.
  void Render();
  // Brings the window to the front (a second start asked for it).
  void RestoreAndRaise();
  // Closes the window without asking (the session ends, a signal came): once no handler
  // runs and no box is open, the running test is turned off and the instrument released.
  // `signal` is the one that asked for it (0: the session's end).
  void CloseFromOutside(int signal = 0);
  // The signal that closed the window, or 0.
  int ClosingSignal() const { return closingSignal_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildWidgets();
  void BuildMenu();
  void BuildRecentFiles();
  void OnPageChanged(int index);
  void OnStepTimer();
  // The operator's Stop during a wait, to this window: Esc, or a click on an enabled Stop
  // button.
  bool IsStopInput(QObject* target, QEvent* event);
  // Carries out a stop asked for during a wait once no handler runs.
  void StopWhenIdle();

  WaitingClock clock_;
  QtUi ui_;
  std::unique_ptr<WatchedPort> port_;
  std::unique_ptr<Station> station_;
  std::unique_ptr<Pace> pace_;
  PortWatcher* portWatcher_ = nullptr;
  RecordsKeeping* recordsKeeping_ = nullptr;
  std::unique_ptr<StationMemory> memory_;
  QToolButton* recentBtn_ = nullptr;
  QLabel* recordsWaiting_ = nullptr;
  bool rendering_ = false;
  bool closingFromOutside_ = false;
  int closingSignal_ = 0;
  int handling_ = 0;             // handlers running (nested ones only inside modal boxes)
  QTimer* stepTimer_ = nullptr;  // the form's StepTimer

  QTabWidget* pages_ = nullptr;
  TestMonitorPage* testMonitorPage_ = nullptr;
  DesignerPage* designerPage_ = nullptr;
  TerminalPage* terminalPage_ = nullptr;
  HistoryPage* historyPage_ = nullptr;
  bool historyRunEnded_ = false;
  std::string storeSetting_;
  PortPanelView* portPanel_ = nullptr;
  LoadingPanelView* loadingPanel_ = nullptr;
  UtilityPanelView* utilityPanel_ = nullptr;
  // The link text lives in a permanent field: menu hints never blank it.
  QLabel* statusText_ = nullptr;
  QAction* serial1_ = nullptr;
  QAction* commonUtility1_ = nullptr;
  QAction* about1_ = nullptr;
};

}  // namespace hvt::app
