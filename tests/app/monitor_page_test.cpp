// The monitor page of the real window, offscreen, against hvt7000-sim on a pseudo-terminal:
// the unit's verdict at a glance after a run, F5 and Esc, the unit's serial number.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "designer/step_record.h"
#include "download/download.h"
#include "main_window.h"
#include "sim_process.h"

namespace hvt::app {

class MonitorPageTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { qputenv("HVT7000_AUTO_ANSWER_MS", "50"); }
  void theUnitsVerdictShowsAfterAPassingAndAFailingRun();
  void f5StartsAndEscStopsWhateverHasTheFocus();
  void enterAfterTheSerialNumberMovesToStart();
};

namespace {

// A window on a simulator started with `simArguments`, connected, with `steps` default
// steps downloaded, on the monitor page.
class Bench {
 public:
  Bench(std::vector<std::string> simArguments, int steps, const std::string& timer = "")
      : root_(home_.filePath(QStringLiteral("HVT-7000")).toStdString()),
        sim_(HVT_SIM_PROGRAM, root_ + "/ports", WithPort(std::move(simArguments))),
        window(root_, "") {
    ready = sim_.WaitFor(root_ + "/ports/COM1");
    window.show();
    QApplication::setActiveWindow(&window);
    window.findChild<QAction*>(QStringLiteral("SerialPortMenu"))->trigger();
    window.findChild<QComboBox*>(QStringLiteral("SetComPort"))->setCurrentIndex(0);
    window.findChild<QRadioButton*>(QStringLiteral("BaudRate115200"))->setChecked(true);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("SetComPortOkBtn")),
                      Qt::LeftButton);
    ready = ready && window.TheStation().link.Connected();
    window.Handle([steps, timer](HvtForm& form) {
      form.ProDesGrid.SetRowCount(steps + 1);
      for (int row = 1; row <= steps; ++row) {
        WriteDefaultStep(form, row);
        if (!timer.empty()) form.ProDesGrid.SetCell(kColTimer, row, timer);
      }
      RenumberSteps(form.ProDesGrid);
      ProDesLoadBtnClick(form);
    });
  }
  bool Loaded() {
    return QTest::qWaitFor([this] { return window.TheStation().run.Downloaded; }, 30000);
  }
  void ShowMonitor() {
    window.Handle([](HvtForm& form) { form.ActivePage = Page::TestMonitor; });
  }
  QLabel* Label(const char* name) { return window.findChild<QLabel*>(QLatin1String(name)); }

  bool ready = false;

 private:
  static std::vector<std::string> WithPort(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--port", "1"});
    return arguments;
  }
  QTemporaryDir home_;
  std::string root_;
  testing::SimProcess sim_;

 public:
  MainWindow window;
};

}  // namespace

void MonitorPageTest::theUnitsVerdictShowsAfterAPassingAndAFailingRun() {
  for (const bool failing : {false, true}) {
    std::vector<std::string> arguments = {"--speed", "20"};
    if (failing) arguments.insert(arguments.end(), {"--scenario", "fail"});
    Bench bench(arguments, 2);
    QVERIFY(bench.ready);
    QVERIFY(bench.Loaded());
    bench.ShowMonitor();
    bench.window.Handle([](HvtForm& form) { form.DutSerialEdit.text = "4711"; });
    QVERIFY(!bench.Label("UnitVerdict")->isVisible());
    QTest::mouseClick(bench.window.findChild<QPushButton*>(QStringLiteral("StartBtn")),
                      Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(bench.Label("UnitVerdict")->isVisible(), 30000);
    const QString details = bench.Label("UnitVerdictDetails")->text();
    QCOMPARE(bench.Label("UnitVerdict")->text(),
             failing ? QStringLiteral("FAIL") : QStringLiteral("PASS"));
    QVERIFY2(details.contains(QStringLiteral("Serial No. 4711")), qPrintable(details));
    QVERIFY2(details.contains(failing ? QStringLiteral("Loop 1: 0 passed, 2 failed")
                                      : QStringLiteral("Loop 1: 2 passed, 0 failed")),
             qPrintable(details));
  }
}

void MonitorPageTest::f5StartsAndEscStopsWhateverHasTheFocus() {
  Bench bench({}, 1, "30.0");
  QVERIFY(bench.ready);
  QVERIFY(bench.Loaded());
  bench.ShowMonitor();
  auto* loop = bench.window.findChild<QLineEdit*>(QStringLiteral("LoopEdit"));
  loop->setFocus();
  QTest::keyClick(loop, Qt::Key_F5);
  QTRY_VERIFY_WITH_TIMEOUT(bench.window.TheStation().run.Running, 5000);
  auto* serial = bench.window.findChild<QLineEdit*>(QStringLiteral("DutSerialEdit"));
  serial->setFocus();
  QTest::keyClick(serial, Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(!bench.window.TheStation().run.Running, 5000);
  QCOMPARE(bench.Label("UnitVerdict")->text(), QStringLiteral("STOPPED"));
}

void MonitorPageTest::enterAfterTheSerialNumberMovesToStart() {
  Bench bench({}, 1);
  QVERIFY(bench.ready);
  QVERIFY(bench.Loaded());
  bench.ShowMonitor();
  auto* serial = bench.window.findChild<QLineEdit*>(QStringLiteral("DutSerialEdit"));
  serial->setFocus();
  QTest::keyClicks(serial, QStringLiteral("SN-0042"));
  QTest::keyClick(serial, Qt::Key_Return);
  QCOMPARE(bench.window.Form().DutSerialEdit.text, std::string("SN-0042"));
  QTRY_COMPARE(
      QApplication::focusWidget(),
      static_cast<QWidget*>(bench.window.findChild<QPushButton*>(QStringLiteral("StartBtn"))));
}

}  // namespace hvt::app

QTEST_MAIN(hvt::app::MonitorPageTest)
#include "monitor_page_test.moc"
