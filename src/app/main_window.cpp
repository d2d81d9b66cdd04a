/*
 * Connects a serial port, optionally wrapped in a tracing port, and a Station core to the Qt
 * widgets, and copies the form into those widgets after every handler. Widget events, timers and
 * menu actions go through Handle or HandleStation, which count running handlers in handling_, let
 * StationMemory notice the station, then call Render. A stop or an outside close asked for while a
 * handler runs or the waiting clock waits is retried by single-shot timers until both are idle.
 * Render sets rendering_ so the tab changes it makes are not read back as operator input. The
 * destructor removes records keeping, the port watcher and the widgets before the station goes.
 */
#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>

#include "automation.h"
#include "designer_page.h"
#include "files/procedure_buttons.h"
#include "history_page.h"
#include "link/link_status.h"
#include "link/pace.h"
#include "link/port_panel.h"
#include "loading_panel_view.h"
#include "port_panel_view.h"
#include "port_watcher.h"
#include "records_keeping.h"
#include "run/receive.h"
#include "run/run_control.h"
#include "shell/window_texts.h"
#include "station/session.h"
#include "station/step_timer.h"
#include "station_memory.h"
#include "terminal/terminal.h"
#include "terminal_page.h"
#include "test_monitor_page.h"
#include "traced_port.h"
#include "utility/common_utility.h"
#include "utility_panel_view.h"
#include "widget_style.h"

namespace hvt::app {
namespace {

// Each retry loop reschedules itself with these delays until no handler runs and the clock does
// not wait, so they are polling intervals, not time limits.
constexpr int kRetryCloseMs = 50;  // a close from outside waits for a running handler
constexpr int kRetryStopMs = 5;    // so does a stop asked for during a wait

// The widget of each focus target, by its object name.
QString FocusObjectName(Focus focus) {
  // None gives an empty name, but Render only looks a name up for a focus other than None.
  switch (focus) {
    case Focus::ProDesGrid:
      return QStringLiteral("ProDesGrid");
    case Focus::ProDesPanel:
      return QStringLiteral("ProDesPanel");
    case Focus::TestResultGrid:
      return QStringLiteral("TestResultGrid");
    case Focus::TestStatusPanel:
      return QStringLiteral("TestStatusPanel");
    case Focus::LoopEdit:
      return QStringLiteral("LoopEdit");
    case Focus::DutSerialEdit:
      return QStringLiteral("DutSerialEdit");
    case Focus::StartBtn:
      return QStringLiteral("StartBtn");
    case Focus::BuzzPassSoundTime:
      return QStringLiteral("BuzzPassSoundTime");
    case Focus::BuzzFailSoundTime:
      return QStringLiteral("BuzzFailSoundTime");
    case Focus::None:
      break;
  }
  return {};
}

// The pages in the order of their tabs.
constexpr Page kPages[] = {Page::TestMonitor, Page::ProcedureDesigner, Page::Demo, Page::History};

// An index outside the tabs, such as the -1 a tab widget sends when it has no current tab, falls
// back to TestMonitor; for example 3 gives History and 4 gives TestMonitor.
Page PageOf(int index) {
  return index >= 0 && index < static_cast<int>(std::size(kPages)) ? kPages[index]
                                                                   : Page::TestMonitor;
}

// A page missing from kPages gives 4, the array's size, one past the last tab.
int IndexOf(Page page) {
  return static_cast<int>(std::find(std::begin(kPages), std::end(kPages), page) -
                          std::begin(kPages));
}

}  // namespace

MainWindow::MainWindow(const std::string& dataRoot, const std::string& programFile,
                       const std::string& tracePath, int fastGapMs, RecordOptions records)
    : ui_(this), port_(MakeSerialPort(dataRoot)) {
  // TracedPort::Create fills this on failure; the message is shown only at the end of the
  // constructor, once the window exists.
  std::string traceError;
  if (!tracePath.empty()) {
    // Only on success does port_ become the traced port; otherwise it stays the plain port from
    // MakeSerialPort.
    if (auto traced = TracedPort::Create(port_, tracePath, clock_, traceError)) {
      port_ = std::move(traced);
    }
  }
  // The station is built after port_ is final, so it talks through the traced port whenever
  // tracing started.
  station_ = std::make_unique<Station>(ui_, clock_, *port_);
  // A negative gap, the default -1, leaves the link's own pace; the link holds only a raw pointer
  // to the FastPace that pace_ owns.
  if (fastGapMs >= 0) {
    pace_ = std::make_unique<FastPace>(fastGapMs);
    station_->link.LinkPace = pace_.get();
  }
  // The system separators go into the form before the default locale becomes C; only their first
  // character, as Latin-1, is kept, and an empty one falls back to '.' or ','.
  const QLocale system = QLocale::system();
  const QString decimal = system.decimalPoint();
  const QString group = system.groupSeparator();
  ApplyLocaleSeparators(Form(), decimal.isEmpty() ? '.' : decimal.at(0).toLatin1(),
                        group.isEmpty() ? ',' : group.at(0).toLatin1());
  QLocale::setDefault(QLocale::c());  // every number shown or parsed uses '.'
  InitSession(*station_, {dataRoot, programFile});
  station_->form.SerialRequired = records.requireSerial;
  storeSetting_ = records.store;
  // The remembered port is put into the form before the widgets are built, so the first Render
  // already shows it.
  if (records.remember) {
    memory_ = std::make_unique<StationMemory>();
    memory_->RecallPort(station_->form);
  }

  // Received characters go straight to the run with their count, outside Handle, so no Render
  // follows from this call.
  port_->SetRxCharHandler([this](int count) { HVTComRxChar(station_->run, count); });
  // A lost line is handled directly rather than through Handle, so handling_ and the memory's
  // Notice are skipped; Render is called by hand.
  portWatcher_ = new PortWatcher(
      *port_,
      [this] {
        HVTComLineLost(station_->link);
        Render();
      },
      this);

  // While the clock waits the port watcher is paused and the loading panel is drawn again on each
  // wait turn; loadingPanel_ is only read when these run, after BuildWidgets.
  clock_.SetWaiting([this](bool waiting) { portWatcher_->SetPaused(waiting); });
  clock_.SetDuringWait([this] { loadingPanel_->Render(Form()); });
  // The first function filters events during a wait; when it returns true the stop is recorded and
  // StopWhenIdle polls until the wait has ended.
  clock_.SetStopInput([this](QObject* target, QEvent* event) { return IsStopInput(target, event); },
                      [this] {
                        RequestStop(station_->run);
                        StopWhenIdle();
                      });
  ui_.SetBeforeProcessMessages([this] { Render(); });

  // Single-shot: Render starts it with the form's interval, and OnStepTimer restarts it when a
  // tick must wait.
  stepTimer_ = new QTimer(this);
  stepTimer_->setSingleShot(true);
  connect(stepTimer_, &QTimer::timeout, this, &MainWindow::OnStepTimer);

  // The widgets exist before records keeping is made; Render checks recordsKeeping_ for null
  // because BuildWidgets runs first.
  BuildWidgets();
  recordsWaiting_ = new QLabel(this);
  recordsWaiting_->setObjectName(QStringLiteral("RecordsWaiting"));
  recordsWaiting_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  recordsWaiting_->setContentsMargins(0, 0, 8, 0);
  statusBar()->addPermanentWidget(recordsWaiting_);
  recordsKeeping_ =
      new RecordsKeeping(*station_, records.store, records.station, this, recordsWaiting_);
  // Needs the designer page's open button, so it follows BuildWidgets.
  BuildRecentFiles();
  Render();
  // The procedure of the last session comes back while its file exists.
  if (memory_) {
    if (const std::string last = memory_->LastProcedure(); !last.empty()) {
      // The file opens through Handle, the same path as the Open button, so the form is drawn
      // afterwards.
      Handle([last](Run& run) { OpenProcedureFile(run, last); });
    }
  }
  if (!traceError.empty()) {
    ui_.ShowBox(std::string(kApplicationTitle), traceError, BoxIcon::Warning, BoxButtons::Ok);
  }
}

// The widgets and grid models read the form: they go before it does.
MainWindow::~MainWindow() {
  delete recordsKeeping_;  // its recorder stops listening to the station before it goes
  recordsKeeping_ = nullptr;
  delete portWatcher_;
  hide();
  // takeCentralWidget detaches the panel so it, with the pages and floating panels, is deleted
  // here while station_ still exists; the members, station_ among them, go after the body.
  delete takeCentralWidget();
}

void MainWindow::HandleStation(const std::function<void(Station&)>& handler) {
  // Handlers nest only inside modal boxes, so the count is above 1 only then; the memory notices
  // the station after each one, nested or not.
  ++handling_;
  handler(*station_);
  if (memory_) memory_->Notice(*station_);
  --handling_;
  Render();
  // Only the outermost handler, outside a wait, carries out a stop that was asked for meanwhile.
  if (handling_ == 0 && !clock_.Waiting()) StopWhenIdle();
}

bool MainWindow::IsStopInput(QObject* target, QEvent* event) {
  // Only events to this window's own native window count, and only while the form allows the stop
  // key.
  if (target != static_cast<QObject*>(windowHandle()) || !StopKeyAllowed(Form())) return false;
  if (event->type() == QEvent::KeyPress) {
    return IsBenchKey(*static_cast<QKeyEvent*>(event), Qt::Key_Escape);
  }
  if (event->type() != QEvent::MouseButtonPress) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  // The button is found by its object name; a press on any child of the button counts as on it,
  // and a disabled or missing button never does.
  auto* stop = findChild<QPushButton*>(QStringLiteral("StopBtn"));
  QWidget* under = childAt(mouse->position().toPoint());
  return mouse->button() == Qt::LeftButton && stop && stop->isEnabled() && under &&
         (under == stop || stop->isAncestorOf(under));
}

void MainWindow::StopWhenIdle() {
  // An outside close sets StopAsked itself and closes the window, so no Stop click is sent for it.
  if (!station_->link.StopAsked || closingFromOutside_) return;
  // Polls every kRetryStopMs until no handler runs and the clock is idle.
  if (handling_ > 0 || clock_.Waiting()) {
    QTimer::singleShot(kRetryStopMs, this, &MainWindow::StopWhenIdle);
    return;
  }
  // Carries out the stop as if the Stop button had been clicked.
  Handle(StopBtnClick);
}

void MainWindow::OnStepTimer() {
  // A tick that comes while a handler runs (its modal box is up) waits for it to end.
  if (handling_ > 0 || clock_.Waiting()) {
    // start() with no argument reuses the last interval.
    stepTimer_->start();
    return;
  }
  // A tick that comes after the form turned the timer off is dropped.
  if (Form().StepTimer.enabled) Handle(StepTimerTimer);
}

void MainWindow::BuildWidgets() {
  setWindowTitle(ToQt(std::string(kWindowCaption)));
  auto* hvtPanel = new QWidget(this);
  hvtPanel->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(hvtPanel);

  pages_ = new QTabWidget(hvtPanel);
  pages_->setObjectName(QStringLiteral("Pages"));
  pages_->setGeometry(0, 0, kClientWidth, kClientHeight);
  pages_->setTabPosition(QTabWidget::South);
  // The pages are added in the order of kPages, so tab indexes match PageOf and IndexOf.
  testMonitorPage_ = new TestMonitorPage(*this);
  designerPage_ = new DesignerPage(*this);
  terminalPage_ = new TerminalPage(*this);
  pages_->addTab(testMonitorPage_, ToQt(std::string(kTestMonitorPageCaption)));
  pages_->addTab(designerPage_, ToQt(std::string(kProcedureDesignerPageCaption)));
  pages_->addTab(terminalPage_, ToQt(std::string(kDemoPageCaption)));
  // Index 2 is the Demo page; Render keeps its visibility in step with DemoPageVisible.
  pages_->setTabVisible(2, false);
  // Created without a parent; addTab gives it one.
  historyPage_ = new HistoryPage(storeSetting_, station_->form.DataRoot);
  pages_->addTab(historyPage_, QString::fromLatin1(kHistoryPageCaption));
  // Connected after every tab is added, so the currentChanged that the first addTab sends does not
  // reach a handler.
  connect(pages_, &QTabWidget::currentChanged, this, &MainWindow::OnPageChanged);

  portPanel_ = new PortPanelView(*this, hvtPanel);
  loadingPanel_ = new LoadingPanelView(hvtPanel);
  utilityPanel_ = new UtilityPanelView(*this, hvtPanel);
  BuildMenu();

  statusText_ = new QLabel(this);
  statusText_->setObjectName(QStringLiteral("StatusBar"));
  statusBar()->addPermanentWidget(statusText_, 1);
  statusBar()->setSizeGripEnabled(false);
  // With a fixed size constraint the window takes the size of the fixed central panel plus menu
  // and status bar and cannot be resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Under Open: the recent procedure files, each opened as Open would (asked first over an
// unsaved procedure).
void MainWindow::BuildRecentFiles() {
  // Without a memory no button is made, recentBtn_ stays null and Render skips it.
  if (!memory_) return;
  auto* open = findChild<QPushButton*>(QStringLiteral("ProDesOpenBtn"));
  recentBtn_ = new QToolButton(open->parentWidget());
  recentBtn_->setObjectName(QStringLiteral("RecentProcedures"));
  recentBtn_->setToolTip(QStringLiteral("Recent procedures"));
  recentBtn_->setArrowType(Qt::DownArrow);
  recentBtn_->setPopupMode(QToolButton::InstantPopup);
  // 30 pixels wide, 2 pixels right of the open button, with its top and height.
  recentBtn_->setGeometry(open->geometry().right() + 2, open->geometry().top(), 30,
                          open->geometry().height());
  auto* menu = new QMenu(recentBtn_);
  recentBtn_->setMenu(menu);
  // The list is rebuilt each time the menu opens, so it follows the memory's current recent files.
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    menu->clear();
    for (const QString& path : memory_->RecentProcedures()) {
      // Each action keeps its own copy of the path and opens it through Handle.
      menu->addAction(path, this, [this, path] {
        const std::string file = FromQt(path);
        Handle([file](Run& run) { OpenProcedureFile(run, file); });
      });
    }
  });
}

void MainWindow::BuildMenu() {
  auto* setting = menuBar()->addMenu(QStringLiteral("Setting"));
  serial1_ = setting->addAction(ToQt(Form().SerialPortMenu.caption));
  commonUtility1_ = setting->addAction(ToQt(Form().CommonUtility1.caption));
  about1_ = menuBar()->addAction(ToQt(Form().About1.caption));
  serial1_->setObjectName(QStringLiteral("SerialPortMenu"));
  commonUtility1_->setObjectName(QStringLiteral("CommonUtility1"));
  about1_->setObjectName(QStringLiteral("About1"));
  connect(serial1_, &QAction::triggered, this, [this] { Handle(SerialPortMenuClick); });
  connect(commonUtility1_, &QAction::triggered, this, [this] { Handle(CommonUtility1Click); });
  connect(about1_, &QAction::triggered, this, [this] { Handle(About1Click); });
  // The terminal page has no tab: engineers open it with this key.
  auto* terminal = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+T")), this);
  // Each menu action and the shortcut reach the core only through Handle, so the form is drawn
  // after each.
  connect(terminal, &QShortcut::activated, this, [this] { Handle(ShowTerminalPage); });
}

void MainWindow::OnPageChanged(int index) {
  // Render's setCurrentIndex sends currentChanged; ignoring it here keeps the form's page from
  // being written back during drawing.
  if (rendering_) return;
  Form().ActivePage = PageOf(index);
  Handle(PagesChange);
}

void MainWindow::CloseFromOutside(int signal) {
  closingFromOutside_ = true;
  // The retries call with 0, so the first signal that asked stays recorded.
  if (signal != 0) closingSignal_ = signal;
  // A handler under way (a download) sends no further line: the close comes at once.
  station_->link.StopAsked = true;
  // A handler that waits in a box is let go first (the box answers as if dismissed); the
  // close comes once it has returned.
  if (QWidget* box = QApplication::activeModalWidget()) box->close();
  // Polls every kRetryCloseMs; each retry closes any modal box that is open again.
  if (handling_ > 0 || clock_.Waiting()) {
    QTimer::singleShot(kRetryCloseMs, this, [this] { CloseFromOutside(); });
    return;
  }
  // close() leads to closeEvent, which sees closingFromOutside_ and closes without asking.
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closingFromOutside_) {
    Handle(CloseWithoutAsking);  // the test off first
    recordsKeeping_->Retry();    // then what can still be stored is
    event->accept();
    return;
  }
  // Stored records are retried before asking, so the question sees only what is still outstanding.
  recordsKeeping_->Retry();
  // When FormCloseQuery refuses, the event is ignored and the window stays; Render then shows the
  // form as the query left it.
  if (FormCloseQuery(*station_, recordsKeeping_->Outstanding())) {
    event->accept();
  } else {
    event->ignore();
  }
  Render();
}

void MainWindow::RestoreAndRaise() {
  if (AutomatedRun()) ReportAutomated("raise", "");
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
  // A modal box that is open is raised above the window it belongs to.
  if (QWidget* popup = QApplication::activeModalWidget()) popup->raise();
}

void MainWindow::Render() {
  rendering_ = true;
  HvtForm& form = Form();
  setWindowTitle(ToQt(form.Caption));
  statusText_->setText(ToQt(form.StatusBar));
  if (recordsKeeping_) recordsKeeping_->Render();
  // A run that ends while History shows is listed at once.
  if (station_->run.RunEnded() != historyRunEnded_) {
    historyRunEnded_ = station_->run.RunEnded();
    if (historyRunEnded_ && historyPage_->isVisible()) historyPage_->Reload();
  }
  // The recent button is enabled exactly when the open button and the designer panel are.
  if (recentBtn_) recentBtn_->setEnabled(form.ProDesOpenBtn.enabled && form.ProDesPanel.enabled);
  pages_->setTabVisible(2, form.DemoPageVisible);
  // IndexOf gives the tab of the form's page; the currentChanged this may send is dropped by
  // OnPageChanged.
  pages_->setCurrentIndex(IndexOf(form.ActivePage));
  pages_->setEnabled(form.PagesEnabled);
  serial1_->setEnabled(form.SerialPortMenu.enabled);
  commonUtility1_->setEnabled(form.CommonUtility1.enabled);

  testMonitorPage_->Render(station_->run);
  designerPage_->Render(form);
  terminalPage_->Render(form);
  portPanel_->Render(form);
  loadingPanel_->Render(form);
  utilityPanel_->Render(form);
  if (!form.StepTimer.enabled) {
    stepTimer_->stop();
  } else if (!stepTimer_->isActive()) {
    stepTimer_->start(form.StepTimer.intervalMs);
  }

  if (form.FocusedControl != Focus::None) {
    if (auto* widget = findChild<QWidget*>(FocusObjectName(form.FocusedControl))) {
      widget->setFocus();
      auto* line = qobject_cast<QLineEdit*>(widget);
      if (line && form.SelectFocusedText) line->selectAll();
    }
    // Focus is a one-shot request: it is cleared even when no widget carries the name.
    form.FocusedControl = Focus::None;
    form.SelectFocusedText = false;
  }
  rendering_ = false;
}

}  // namespace hvt::app
