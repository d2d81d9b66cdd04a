// The road of one test step in the real window against hvt7000-sim on a pseudo-terminal:
// connect, write a procedure, save it, load it, run it, save the result.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "automation.h"
#include "designer/step_record.h"
#include "main_window.h"
#include "sim_process.h"

namespace hvt::app {

class EndToEndTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { qputenv("HVT7000_AUTO_ANSWER_MS", "50"); }
  void theWholeRoadOfATestStep();
};

namespace {

QPushButton* Button(MainWindow& window, const char* name) {
  return window.findChild<QPushButton*>(QLatin1String(name));
}

void Click(MainWindow& window, const char* name) {
  QPushButton* button = Button(window, name);
  QVERIFY2(button && button->isEnabled(), name);
  QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

void EndToEndTest::theWholeRoadOfATestStep() {
  QTemporaryDir home;
  const std::string root = home.filePath(QStringLiteral("HVT-7000")).toStdString();
  const std::string ports = root + "/ports";
  testing::SimProcess sim(HVT_SIM_PROGRAM, ports,
                          {"--model", "HVT-7240", "--port", "2", "--speed", "5"});
  QVERIFY(sim.WaitFor(ports + "/COM2"));
  MainWindow window(root, "");
  window.show();

  // Connect.
  window.findChild<QAction*>(QStringLiteral("Serial1"))->trigger();
  window.findChild<QComboBox*>(QStringLiteral("SetComPort"))->setCurrentIndex(1);
  window.findChild<QRadioButton*>(QStringLiteral("BaudRate115200"))->setChecked(true);
  Click(window, "SetComPortOkBtn");
  QVERIFY(window.Form().Connected());

  // New, and a test voltage typed into step 1.
  Click(window, "ProDesNewBtn");
  auto* grid = window.findChild<QTableView*>(QStringLiteral("ProDesGrid"));
  QAbstractItemModel* model = grid->model();
  grid->setCurrentIndex(model->index(0, kColTestValue));
  QVERIFY(model->setData(model->index(0, kColTestValue), QStringLiteral("1.5")));
  grid->setCurrentIndex(model->index(0, kColHiSet));
  QCOMPARE(model->index(0, kColTestValue).data().toString(), QStringLiteral("1.500"));

  // Save.
  const QString procedure = home.filePath(QStringLiteral("HVT-7000/ProcedureDesigner/road"));
  QueueAutomatedAnswer(FromQt(procedure));
  Click(window, "ProDesSaveBtn");
  QVERIFY(QFile::exists(procedure + QStringLiteral("_ProDes.txt")));

  // Loading.
  Click(window, "ProDesLoadBtn");
  QTRY_VERIFY_WITH_TIMEOUT(window.Form().Downloaded, 30000);

  // Start on the Test Status Monitor page.
  window.findChild<QTabWidget*>(QStringLiteral("HVTPag"))->setCurrentIndex(0);
  Click(window, "StartBtn");
  QTRY_VERIFY_WITH_TIMEOUT(window.Form().RunEnded, 30000);
  auto* results = window.findChild<QTableView*>(QStringLiteral("TestResultGrid"));
  const QModelIndex verdict = results->model()->index(0, 19);
  QCOMPARE(verdict.data().toString(), QStringLiteral("PASS"));
  QCOMPARE(verdict.data(Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0));  // lime
  QCOMPARE(results->model()->index(0, 16).data().toString(), QStringLiteral("1.500 kV"));
  QVERIFY(!window.Form().CommandFailed);

  // The verdict is in view without scrolling sideways.
  const QRect cell = results->visualRect(verdict);
  QVERIFY(results->viewport()->rect().contains(cell));

  // Save the result.
  const QString result = home.filePath(QStringLiteral("HVT-7000/TestMeasureResult/road"));
  QueueAutomatedAnswer(FromQt(result));
  Click(window, "MeasSaveBtn");
  QFile file(result + QStringLiteral("_TestMeasResult.txt"));
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  QVERIFY(text.contains("**********TestResult**********"));
  QVERIFY(text.contains("PASS"));
  QVERIFY(text.contains("1.500"));
}

}  // namespace hvt::app

QTEST_MAIN(hvt::app::EndToEndTest)
#include "end_to_end_test.moc"
