// The real window, offscreen: its start-up state, and a connection through the serial
// port panel to hvt7000-sim on a pseudo-terminal.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "designer/designer_modes.h"
#include "designer/step_record.h"
#include "main_window.h"
#include "sim_process.h"

namespace hvt::app {

// Each slot below builds its own window over its own QTemporaryDir home, and each slot that needs
// an instrument starts its own simulator, so no test leans on state left by another; QtTest calls
// initTestCase once before the first of them.
class MainWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Every modal box answers itself: a test never waits on one.
  void initTestCase() { qputenv("HVT7000_AUTO_ANSWER_MS", "50"); }
  void startsNotConnected();
  void connectsToTheSimulatorThroughThePanel();
  void aSimulatorKilledWhileIdleIsShownOffLineAtOnce();
  void menuHintsNeverBlankTheLinkText();
  void disabledButtonsLoseTheirColour();
  void theBannerTextsDoNotRunIntoEachOther();
  void anEditedCellIsCheckedWhenTheCurrentCellMoves();
  void loadingShowsItsProgressAndEndsLoaded();
  void theUtilityPanelWritesTheBrightness();
  void theTerminalPageOpensWithItsKey();
  void theFastPaceConnectsAndSaysSo();
};

namespace {

// Opens the port panel and presses Ok on port 1 at 115200 baud.
void ConnectThroughThePanel(MainWindow& window) {
  // The panel is opened and its port and baud controls are set before Ok is pressed; after this, a
  // shown window reports "Com Port: 1  /  Baud Rate: 115200" in its status bar.
  window.findChild<QAction*>(QStringLiteral("SerialPortMenu"))->trigger();
  window.findChild<QComboBox*>(QStringLiteral("SetComPort"))->setCurrentIndex(0);
  window.findChild<QRadioButton*>(QStringLiteral("BaudRate115200"))->setChecked(true);
  QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("SetComPortOkBtn")),
                    Qt::LeftButton);
}

}  // namespace

void MainWindowTest::startsNotConnected() {
  // QTemporaryDir deletes its folder when it goes out of scope, so every run of this slot starts
  // with no saved procedures or settings.
  QTemporaryDir home;
  MainWindow window(home.filePath(QStringLiteral("HVT-7000")).toStdString(), "");
  window.show();
  auto* pages = window.findChild<QTabWidget*>(QStringLiteral("Pages"));
  QVERIFY(pages);
  QCOMPARE(pages->tabPosition(), QTabWidget::South);
  QCOMPARE(pages->count(), 4);
  QCOMPARE(pages->tabText(0), QStringLiteral("Test Status Monitor"));
  QCOMPARE(pages->tabText(1), QStringLiteral("Procedure Designer"));
  // Tab 2 exists but stays hidden until its shortcut is pressed, as theTerminalPageOpensWithItsKey
  // shows.
  QVERIFY(!pages->isTabVisible(2));
  QCOMPARE(pages->tabText(3), QStringLiteral("History"));
  QVERIFY(pages->isTabVisible(3));
  QCOMPARE(pages->currentIndex(), 0);
  QCOMPARE(window.windowTitle(), QStringLiteral("HVT-7000 Series"));
  // An exact pixel size: any change to the layout's fixed geometry makes this comparison fail.
  QCOMPARE(window.centralWidget()->size(), QSize(1274, 606));
  // With no link yet, the status and designer panels, the utility action and the designer's Save
  // and Insert buttons all start disabled.
  QVERIFY(!window.findChild<QFrame*>(QStringLiteral("TestStatusPanel"))->isEnabled());
  QVERIFY(!window.findChild<QFrame*>(QStringLiteral("ProDesPanel"))->isEnabled());
  QVERIFY(!window.findChild<QAction*>(QStringLiteral("CommonUtility1"))->isEnabled());
  QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("ProDesSaveBtn"))->isEnabled());
  QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("ProDesInsertStepBtn"))->isEnabled());
  QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("ProDesNewBtn"))->text(),
           QStringLiteral("New"));
  QVERIFY(!window.findChild<QFrame*>(QStringLiteral("ComPortPanel"))->isVisible());
  QCOMPARE(window.findChild<QLabel*>(QStringLiteral("TypeModeNoLab"))->text(),
           QStringLiteral("HVT-7000"));
  // Merely constructing the window creates the ProcedureDesigner folder under the home path it was
  // given.
  QVERIFY(std::filesystem::is_directory(
      home.filePath(QStringLiteral("HVT-7000/ProcedureDesigner")).toStdString()));
}

void MainWindowTest::connectsToTheSimulatorThroughThePanel() {
  QTemporaryDir home;
  const std::string root = home.filePath(QStringLiteral("HVT-7000")).toStdString();
  const std::string ports = root + "/ports";
  // The simulator is told which model and serial number to report, and it serves port 1 under the
  // ports folder.
  testing::SimProcess sim(HVT_SIM_PROGRAM, ports,
                          {"--model", "HVT-7240", "--port", "1", "--serial", "B7"});
  // WaitFor holds the test until the simulator has made the COM1 entry, so the window never tries
  // a port that is not there yet.
  QVERIFY(sim.WaitFor(ports + "/COM1"));

  const QString trace = home.filePath(QStringLiteral("trace.txt"));
  MainWindow window(root, "", FromQt(trace));
  window.show();
  window.findChild<QAction*>(QStringLiteral("SerialPortMenu"))->trigger();
  QVERIFY(window.findChild<QFrame*>(QStringLiteral("ComPortPanel"))->isVisible());
  window.findChild<QComboBox*>(QStringLiteral("SetComPort"))->setCurrentIndex(0);
  window.findChild<QRadioButton*>(QStringLiteral("BaudRate115200"))->setChecked(true);
  QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("SetComPortOkBtn")),
                    Qt::LeftButton);

  QVERIFY(!window.findChild<QFrame*>(QStringLiteral("ComPortPanel"))->isVisible());
  QVERIFY(window.findChild<QFrame*>(QStringLiteral("TestStatusPanel"))->isEnabled());
  QVERIFY(window.findChild<QFrame*>(QStringLiteral("ProDesPanel"))->isEnabled());
  QVERIFY(window.findChild<QAction*>(QStringLiteral("CommonUtility1"))->isEnabled());
  // The label shows the model the simulator was started with, not the default "HVT-7000" seen
  // before connecting.
  QCOMPARE(window.findChild<QLabel*>(QStringLiteral("TypeModeNoLab"))->text(),
           QStringLiteral("HVT-7240"));
  QCOMPARE(window.findChild<QLabel*>(QStringLiteral("BannerFunctionsLine2"))->text(),
           QStringLiteral("Insulation Resistance / Ground Bond"));
  // The serial number B7 and firmware V3.05 come from the identity reply; port and baud come from
  // the panel.
  QCOMPARE(window.findChild<QLabel*>(QStringLiteral("StatusBar"))->text(),
           QStringLiteral(
               "  Com Port: 1  /  Baud Rate: 115200  /  Serial No: B7  /  FW Version: V3.05"));
  // A successful connection switches the pages to index 1, the Procedure Designer.
  QCOMPARE(window.findChild<QTabWidget*>(QStringLiteral("Pages"))->currentIndex(), 1);
  QFile lines(trace);  // the traffic log asked for on the command line
  QVERIFY(lines.open(QIODevice::ReadOnly));
  const QByteArray text = lines.readAll();
  // In the trace, sent lines are marked " > " and received lines " < ", line endings are written
  // out as the two characters backslash and n (or backslash r, backslash n), and each entry ends
  // with a real newline.
  QVERIFY2(text.contains(" > *IDN?\\n\n") && text.contains(" < HVT-7240,B7,V3.05\\r\\n\n"),
           text.constData());
}

void MainWindowTest::aSimulatorKilledWhileIdleIsShownOffLineAtOnce() {
  QTemporaryDir home;
  const std::string root = home.filePath(QStringLiteral("HVT-7000")).toStdString();
  const std::string ports = root + "/ports";
  testing::SimProcess sim(HVT_SIM_PROGRAM, ports, {"--port", "1"});
  QVERIFY(sim.WaitFor(ports + "/COM1"));
  MainWindow window(root, "");
  window.show();
  ConnectThroughThePanel(window);
  QVERIFY(window.findChild<QFrame*>(QStringLiteral("ProDesPanel"))->isEnabled());

  // QTRY_COMPARE_WITH_TIMEOUT below keeps the event loop running while it polls, so the window can
  // notice the dead port within the 3000 ms.
  sim.Stop();
  QTRY_COMPARE_WITH_TIMEOUT(window.findChild<QLabel*>(QStringLiteral("StatusBar"))->text(),
                            QStringLiteral(" ComPort Off_Line "), 3000);
  QVERIFY(!window.findChild<QFrame*>(QStringLiteral("ProDesPanel"))->isEnabled());
  QVERIFY(!window.TheStation().link.Connected());
  // Lost is what remains after a working link drops, as opposed to the state of a window that
  // never connected.
  QCOMPARE(window.TheStation().link.State, LinkState::Lost);
}

void MainWindowTest::menuHintsNeverBlankTheLinkText() {
  QTemporaryDir home;
  MainWindow window(home.filePath(QStringLiteral("HVT-7000")).toStdString(), "");
  window.show();
  // The label text is set through the form rather than by connecting, so the check needs no
  // simulator.
  window.Handle([](HvtForm& form) { form.StatusBar = "  Com Port: 1"; });
  // Both the status-tip event and a direct showMessage with empty text are sent, and the link
  // label must keep its text and stay visible after each.
  QStatusTipEvent hint(QStringLiteral(""));  // what hovering a menu item sends
  QApplication::sendEvent(&window, &hint);
  window.statusBar()->showMessage(QStringLiteral(""));
  QCOMPARE(window.findChild<QLabel*>(QStringLiteral("StatusBar"))->text(),
           QStringLiteral("  Com Port: 1"));
  QVERIFY(window.findChild<QLabel*>(QStringLiteral("StatusBar"))->isVisible());
}

void MainWindowTest::disabledButtonsLoseTheirColour() {
  QTemporaryDir home;
  MainWindow window(home.filePath(QStringLiteral("HVT-7000")).toStdString(), "");
  window.show();
  window.Handle([](HvtForm& form) { form.ProDesPanel.enabled = true; });
  auto* save = window.findChild<QPushButton*>(QStringLiteral("ProDesSaveBtn"));
  auto* open = window.findChild<QPushButton*>(QStringLiteral("ProDesOpenBtn"));
  QVERIFY(!save->isEnabled());
  QVERIFY(open->isEnabled());
  // The button is painted into an image, and one pixel is sampled halfway across and 6 px down,
  // inside the button face.
  const QColor disabled = save->grab().toImage().pixelColor(save->width() / 2, 6);
  // A saturation of 0 means no hue at all; a value under 128 means the grey is dark.
  QCOMPARE(disabled.saturation(), 0);  // grey, not fuchsia
  QVERIFY(disabled.value() < 128);
}

void MainWindowTest::theBannerTextsDoNotRunIntoEachOther() {
  QTemporaryDir home;
  MainWindow window(home.filePath(QStringLiteral("HVT-7000")).toStdString(), "");
  window.show();
  auto* second = window.findChild<QLabel*>(QStringLiteral("BannerFunctionsLine2"));
  auto* tester = window.findChild<QLabel*>(QStringLiteral("BannerTesterLab"));
  QCOMPARE(second->text(), QStringLiteral("Insulation Resistance / Ground Bond"));
  // The right end of the second banner line's text, its x plus its advance width, must lie left of
  // where the tester label starts.
  QVERIFY(second->x() + second->fontMetrics().horizontalAdvance(second->text()) < tester->x());
}

void MainWindowTest::anEditedCellIsCheckedWhenTheCurrentCellMoves() {
  QTemporaryDir home;
  MainWindow window(home.filePath(QStringLiteral("HVT-7000")).toStdString(), "");
  window.show();
  // The link state and model are set directly on the station, so the designer grid becomes
  // editable with no simulator attached.
  window.Handle([](Station& station) {
    HvtForm& form = station.form;
    form.ModelName = "HVT-7240";
    station.link.State = LinkState::Connected;
    form.ProDesPanel.enabled = true;
    form.ActivePage = Page::ProcedureDesigner;
    SetDesignerMode(form, kModeNew);
  });
  auto* grid = window.findChild<QTableView*>(QStringLiteral("ProDesGrid"));
  QAbstractItemModel* model = grid->model();
  // Model row 0 is row 1 of the form's grid: the form counts grid rows from 1, as the Cell reads
  // below show.
  const QModelIndex testValue = model->index(0, kColTestValue);
  QVERIFY(model->flags(testValue) & Qt::ItemIsEditable);
  grid->setCurrentIndex(testValue);
  // setData stores the text as typed; it is not checked or reformatted until the current cell
  // moves.
  QVERIFY(model->setData(testValue, QStringLiteral("1.5")));
  QCOMPARE(window.Form().ProDesGrid.Cell(kColTestValue, 1), std::string("1.5"));
  grid->setCurrentIndex(model->index(0, kColHiSet));  // leaving the cell checks it
  // On leaving, "1.5" is checked and rewritten with three decimals as "1.500".
  QCOMPARE(window.Form().ProDesGrid.Cell(kColTestValue, 1), std::string("1.500"));

  QVERIFY(model->setData(model->index(0, kColHiSet), QStringLiteral("500")));
  grid->setCurrentIndex(model->index(0, kColLoSet));
  QVERIFY(window.Form().InputInvalid);  // 500 mA is over range: rejected, emptied
  QCOMPARE(window.Form().ProDesGrid.Cell(kColHiSet, 1), std::string());
  // A rejected value also pulls the current cell back to the column that held it, even though the
  // test moved to kColLoSet.
  QCOMPARE(grid->currentIndex().column(), int(kColHiSet));
}

void MainWindowTest::loadingShowsItsProgressAndEndsLoaded() {
  QTemporaryDir home;
  const std::string root = home.filePath(QStringLiteral("HVT-7000")).toStdString();
  const std::string ports = root + "/ports";
  testing::SimProcess sim(HVT_SIM_PROGRAM, ports, {"--port", "1"});
  QVERIFY(sim.WaitFor(ports + "/COM1"));
  MainWindow window(root, "");
  window.show();
  ConnectThroughThePanel(window);
  QVERIFY(window.TheStation().link.Connected());
  window.Handle([](HvtForm& form) {
    // These form steps give the download two steps to send, as the "Step 1" and "Step 2" captions
    // checked below show.
    form.ProDesGrid.SetRowCount(3);
    WriteDefaultStep(form, 2);
    RenumberSteps(form.ProDesGrid);
  });

  // What the window shows while the download runs, seen from its own event loop.
  QStringList captions;
  QStringList elapsed;
  int ticksInsideTheDownload = 0;
  QTimer sampler;
  // The timer only fires while the window's event loop is turning, so each tick that finds the
  // load panel visible proves the download does not block the loop.
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    auto* panel = window.findChild<QFrame*>(QStringLiteral("LoadParaHVTPanel"));
    if (!panel->isVisible()) return;
    ++ticksInsideTheDownload;
    const QString caption = window.findChild<QLabel*>(QStringLiteral("LoadParaHVTLabel"))->text();
    if (!captions.contains(caption)) captions << caption;
    const QString time = window.findChild<QLabel*>(QStringLiteral("LoadElapsed"))->text();
    if (!elapsed.contains(time)) elapsed << time;
  });
  // At 20 ms a tick, more than 20 ticks inside the download means the panel stayed up for more
  // than about 400 ms while the loop went on running.
  sampler.start(20);
  QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("ProDesLoadBtn")),
                    Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(window.TheStation().run.Downloaded, 30000);
  sampler.stop();
  QVERIFY2(captions.contains(QStringLiteral("Loading Parameter .......... Step 1")),
           qPrintable(captions.join(QLatin1Char('|'))));
  QVERIFY(captions.contains(QStringLiteral("Loading Parameter .......... Step 2")));
  QVERIFY(ticksInsideTheDownload > 20);
  // At least two distinct elapsed-time texts means the clock on the panel advanced during the
  // download.
  QVERIFY2(elapsed.size() >= 2, qPrintable(elapsed.join(QLatin1Char('|'))));
  QVERIFY(!window.findChild<QFrame*>(QStringLiteral("LoadParaHVTPanel"))->isVisible());
  // Once the procedure is downloaded, Load stays disabled.
  QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("ProDesLoadBtn"))->isEnabled());
  QVERIFY(!window.TheStation().link.CommandFailed);  // no reply went to the idle receiver
}

void MainWindowTest::theUtilityPanelWritesTheBrightness() {
  QTemporaryDir home;
  const std::string root = home.filePath(QStringLiteral("HVT-7000")).toStdString();
  const std::string ports = root + "/ports";
  const std::string transcript = home.filePath(QStringLiteral("lines.txt")).toStdString();
  // The simulator writes each exchanged line to the transcript file.
  testing::SimProcess sim(HVT_SIM_PROGRAM, ports, {"--port", "1", "--transcript", transcript});
  QVERIFY(sim.WaitFor(ports + "/COM1"));
  MainWindow window(root, "");
  window.show();
  ConnectThroughThePanel(window);
  window.findChild<QAction*>(QStringLiteral("CommonUtility1"))->trigger();
  QVERIFY(window.findChild<QFrame*>(QStringLiteral("CommonUtilityPanel"))->isVisible());
  auto* bright = window.findChild<QComboBox*>(QStringLiteral("LCDBright"));
  QCOMPARE(bright->currentText(), QStringLiteral("BRIGHT"));
  QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("LCDContrast"))->currentText(),
           QStringLiteral("5"));
  // Index 0, DARK, is sent to the tester as brightness value 1, as the transcript checked below
  // shows.
  bright->setCurrentIndex(0);  // DARK
  QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("CommonUtilityOkBtn")),
                    Qt::LeftButton);
  QVERIFY(!window.findChild<QFrame*>(QStringLiteral("CommonUtilityPanel"))->isVisible());
  QVERIFY(!window.TheStation().link.CommandFailed);
  // The simulator is stopped first so the transcript is read only after it has exited.
  sim.Stop();
  QFile lines(QString::fromStdString(transcript));
  QVERIFY(lines.open(QIODevice::ReadOnly));
  const QByteArray text = lines.readAll();
  // The transcript marks lines with "> " and "< " without a leading space, and writes the reply's
  // carriage return as the two characters backslash and r.
  QVERIFY(text.contains("> SYST:LCD:BRIG 1;:SYST:LCD:BRIG?\n< 1\\r\n"));
}

void MainWindowTest::theTerminalPageOpensWithItsKey() {
  QTemporaryDir home;
  MainWindow window(home.filePath(QStringLiteral("HVT-7000")).toStdString(), "");
  window.show();
  // The window is made active and the test waits for it, so the key press below reaches the
  // shortcut.
  QApplication::setActiveWindow(&window);
  QVERIFY(QTest::qWaitForWindowActive(&window));
  auto* pages = window.findChild<QTabWidget*>(QStringLiteral("Pages"));
  QVERIFY(!pages->isTabVisible(2));
  // Ctrl+Shift+T both reveals tab 2 and makes it the current page.
  QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(pages->isTabVisible(2));
  QCOMPARE(pages->currentIndex(), 2);
}

void MainWindowTest::theFastPaceConnectsAndSaysSo() {
  QTemporaryDir home;
  const std::string root = home.filePath(QStringLiteral("HVT-7000")).toStdString();
  const std::string ports = root + "/ports";
  testing::SimProcess sim(HVT_SIM_PROGRAM, ports, {"--port", "1"});
  QVERIFY(sim.WaitFor(ports + "/COM1"));
  // With a fourth argument of 20, the connected status bar ends in "  /  Fast exchange".
  MainWindow window(root, "", "", 20);
  window.show();
  ConnectThroughThePanel(window);
  QVERIFY(window.TheStation().link.Connected());
  QVERIFY(window.findChild<QLabel*>(QStringLiteral("StatusBar"))
              ->text()
              .endsWith(QStringLiteral("  /  Fast exchange")));
}

}  // namespace hvt::app

// QTEST_MAIN creates the application object and runs the slots; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(hvt::app::MainWindowTest)
#include "main_window_test.moc"
