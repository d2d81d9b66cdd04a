// The real window, offscreen: its start-up state, and a connection through the serial
// port panel to hvt7000-sim on a pseudo-terminal.

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "main_window.h"
#include "sim_process.h"

namespace hvt::app {

class MainWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Every modal box answers itself: a test never waits on one.
  void initTestCase() { qputenv("HVT7000_AUTO_ANSWER_MS", "50"); }
  void startsNotConnected();
  void connectsToTheSimulatorThroughThePanel();
  void aSimulatorKilledWhileIdleIsShownOffLineAtOnce();
};

namespace {

// Opens the port panel and presses Ok on port 1 at 115200 baud.
void ConnectThroughThePanel(MainWindow& window) {
  window.findChild<QAction*>(QStringLiteral("Serial1"))->trigger();
  window.findChild<QComboBox*>(QStringLiteral("SetComPort"))->setCurrentIndex(0);
  window.findChild<QRadioButton*>(QStringLiteral("BaudRate115200"))->setChecked(true);
  QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("SetComPortOkBtn")),
                    Qt::LeftButton);
}

}  // namespace

void MainWindowTest::startsNotConnected() {
  QTemporaryDir home;
  MainWindow window(home.filePath(QStringLiteral("HVT-7000")).toStdString(), "");
  window.show();
  auto* pages = window.findChild<QTabWidget*>(QStringLiteral("HVTPag"));
  QVERIFY(pages);
  QCOMPARE(pages->tabPosition(), QTabWidget::South);
  QCOMPARE(pages->count(), 3);
  QCOMPARE(pages->tabText(0), QStringLiteral("Test Status Monitor"));
  QCOMPARE(pages->tabText(1), QStringLiteral("Procedure Designer"));
  QVERIFY(!pages->isTabVisible(2));
  QCOMPARE(pages->currentIndex(), 0);
  QCOMPARE(window.windowTitle(), QStringLiteral("HVT-7000 Series"));
  QCOMPARE(window.centralWidget()->size(), QSize(1274, 606));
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
  QVERIFY(std::filesystem::is_directory(
      home.filePath(QStringLiteral("HVT-7000/ProcedureDesigner")).toStdString()));
}

void MainWindowTest::connectsToTheSimulatorThroughThePanel() {
  QTemporaryDir home;
  const std::string root = home.filePath(QStringLiteral("HVT-7000")).toStdString();
  const std::string ports = root + "/ports";
  testing::SimProcess sim(HVT_SIM_PROGRAM, ports,
                          {"--model", "HVT-7240", "--port", "1", "--serial", "B7"});
  QVERIFY(sim.WaitFor(ports + "/COM1"));

  MainWindow window(root, "");
  window.show();
  window.findChild<QAction*>(QStringLiteral("Serial1"))->trigger();
  QVERIFY(window.findChild<QFrame*>(QStringLiteral("ComPortPanel"))->isVisible());
  window.findChild<QComboBox*>(QStringLiteral("SetComPort"))->setCurrentIndex(0);
  window.findChild<QRadioButton*>(QStringLiteral("BaudRate115200"))->setChecked(true);
  QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("SetComPortOkBtn")),
                    Qt::LeftButton);

  QVERIFY(!window.findChild<QFrame*>(QStringLiteral("ComPortPanel"))->isVisible());
  QVERIFY(window.findChild<QFrame*>(QStringLiteral("TestStatusPanel"))->isEnabled());
  QVERIFY(window.findChild<QFrame*>(QStringLiteral("ProDesPanel"))->isEnabled());
  QVERIFY(window.findChild<QAction*>(QStringLiteral("CommonUtility1"))->isEnabled());
  QCOMPARE(window.findChild<QLabel*>(QStringLiteral("TypeModeNoLab"))->text(),
           QStringLiteral("HVT-7240"));
  QCOMPARE(window.findChild<QLabel*>(QStringLiteral("ModeInfLab2"))->text(),
           QStringLiteral("Insulation Resistance / Ground Bond"));
  QCOMPARE(window.statusBar()->currentMessage(),
           QStringLiteral(
               "  Com Port: 1  /  Baud Rate: 115200  /  Serial No: B7  /  FW Version: V3.05"));
  QCOMPARE(window.findChild<QTabWidget*>(QStringLiteral("HVTPag"))->currentIndex(), 1);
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

  sim.Stop();
  QTRY_COMPARE_WITH_TIMEOUT(window.statusBar()->currentMessage(),
                            QStringLiteral(" ComPort Off_Line "), 3000);
  QVERIFY(!window.findChild<QFrame*>(QStringLiteral("ProDesPanel"))->isEnabled());
  QVERIFY(!window.Form().Connected());
  QCOMPARE(window.Form().Link, LinkState::Lost);
}

}  // namespace hvt::app

QTEST_MAIN(hvt::app::MainWindowTest)
#include "main_window_test.moc"
