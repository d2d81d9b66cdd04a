// The monitor page of the real window, offscreen, against hvt7000-sim on a pseudo-terminal:
// the unit's verdict at a glance after a run, F5 and Esc, the unit's serial number, and the
// History page over the runs the window kept.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>

#include "designer/step_record.h"
#include "download/download.h"
#include "files/procedure_buttons.h"
#include "history_charts.h"
#include "history_page.h"
#include "instrument/vocabulary.h"
#include "main_window.h"
#include "records/history.h"
#include "records/sqlite_store.h"
#include "sim_process.h"

namespace hvt::app {

class MonitorPageTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { qputenv("HVT7000_AUTO_ANSWER_MS", "50"); }
  void theUnitsVerdictShowsAfterAPassingAndAFailingRun();
  void f5StartsAndEscStopsWhateverHasTheFocus();
  void enterAfterTheSerialNumberMovesToStart();
  void historyListsTheKeptRunsAndChartsTheirReadings();
  void everyResultCellOfAFinishedRunIsReadableInFull();
};

namespace {

// A window on a simulator started with `simArguments`, connected, with `steps` default
// steps downloaded, on the monitor page.
class Bench {
 public:
  Bench(std::vector<std::string> simArguments, int steps, const std::string& timer = "",
        const std::string& procedureFile = "")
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
    if (!procedureFile.empty()) {
      window.Handle([&](Run& run) {
        OpenProcedureFile(run, procedureFile);
        ProDesLoadBtnClick(run.form);
      });
      return;
    }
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
  const std::string& Root() const { return root_; }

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

namespace {

QAbstractSeries* SeriesNamed(QChart* chart, const char* name) {
  for (QAbstractSeries* series : chart->series()) {
    if (series->name() == QLatin1String(name)) return series;
  }
  return nullptr;
}

}  // namespace

void MonitorPageTest::historyListsTheKeptRunsAndChartsTheirReadings() {
  Bench bench({"--speed", "20", "--scenario", "alternate"}, 2);
  QVERIFY(bench.ready);
  QVERIFY(bench.Loaded());
  bench.ShowMonitor();
  for (const char* serial : {"SN-1", "SN-2"}) {
    bench.window.Handle([serial](HvtForm& form) { form.DutSerialEdit.text = serial; });
    QTest::mouseClick(bench.window.findChild<QPushButton*>(QStringLiteral("StartBtn")),
                      Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(bench.Label("UnitVerdict")->isVisible(), 30000);
  }

  bench.window.findChild<QTabWidget*>(QStringLiteral("Pages"))->setCurrentIndex(3);
  auto* page = bench.window.findChild<HistoryPage*>();
  QVERIFY(page->isVisible());
  QTRY_VERIFY_WITH_TIMEOUT(!page->Busy(), 10000);
  QAbstractItemModel* runs =
      bench.window.findChild<QTableView*>(QStringLiteral("HistoryRuns"))->model();
  QCOMPARE(runs->rowCount(), 2);
  QCOMPARE(runs->index(0, 1).data().toString(), QStringLiteral("SN-2"));  // newest first
  QCOMPARE(runs->index(1, 1).data().toString(), QStringLiteral("SN-1"));
  QTRY_COMPARE(
      bench.window.findChild<QTableView*>(QStringLiteral("HistorySteps"))->model()->rowCount(), 2);

  // The chart of step 1 holds the judged reading of step 1 in each run, as stored.
  records::SqliteStore store(bench.Root() + "/results.db");
  std::vector<records::StoredRun> stored;
  std::string error;
  QVERIFY(store.Runs({}, stored, error));
  std::vector<double> expected;
  int failed = 0;
  for (auto run = stored.rbegin(); run != stored.rend(); ++run) {
    std::vector<records::StepRecord> steps;
    QVERIFY(store.Steps(run->run.runId, steps, error));
    for (const records::StepRecord& step : steps) {
      if (step.step != 1) continue;
      expected.push_back(*records::QuantityValue(step.secondReading) / 0.001);  // in mA
      failed += ParseVerdict(step.verdict) == Verdict::Fail;
    }
  }
  QCOMPARE(expected.size(), size_t{2});
  QChart* chart =
      bench.window.findChild<QChartView*>(QStringLiteral("HistoryControlChart"))->chart();
  auto* readings = static_cast<QLineSeries*>(SeriesNamed(chart, kReadingSeries));
  QVERIFY(readings);
  QCOMPARE(readings->count(), 2);
  for (int i = 0; i < 2; ++i) {
    QCOMPARE(readings->at(i).x(), i + 1.0);
    QCOMPARE(readings->at(i).y(), expected[static_cast<size_t>(i)]);
  }
  QCOMPARE(static_cast<QScatterSeries*>(SeriesNamed(chart, kFailedSeries))->count(), failed);
  QVERIFY(SeriesNamed(chart, kHiSeries));
}

// Every cell and header of the result table, after a run of the four functions (failing in
// turn), is as wide as its text needs; the verdict shows without scrolling sideways.
void MonitorPageTest::everyResultCellOfAFinishedRunIsReadableInFull() {
  Bench bench({"--speed", "20", "--scenario", "alternate"}, 0, "", HVT_SAMPLE_PROCEDURE);
  QVERIFY(bench.ready);
  QVERIFY(bench.Loaded());
  bench.ShowMonitor();
  bench.window.Handle([](HvtForm& form) { form.LoopEdit.text = "2"; });
  QTest::mouseClick(bench.window.findChild<QPushButton*>(QStringLiteral("StartBtn")),
                    Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(bench.Label("UnitVerdict")->isVisible(), 30000);

  auto* view = bench.window.findChild<QTableView*>(QStringLiteral("TestResultGrid"));
  QAbstractItemModel* model = view->model();
  QVERIFY(model->rowCount() >= 8);
  // As the style paints them: a cell's text within its focus-frame margins, a header's
  // lines within the header margins.
  const QFontMetrics cellFont(view->font());
  const int cellMargin =
      2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
  QHeaderView* header = view->horizontalHeader();
  const QFontMetrics headerFont(header->font());
  const int headerMargin =
      2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  const auto elided = [](const QFontMetrics& font, const QString& text, int width) {
    return font.elidedText(text, Qt::ElideRight, width) != text;
  };
  int total = 0;
  for (int column = 0; column < model->columnCount(); ++column) {
    total += view->columnWidth(column);
    for (const QString& line :
         model->headerData(column, Qt::Horizontal).toString().split(QLatin1Char('\n'))) {
      QVERIFY2(!elided(headerFont, line, header->sectionSize(column) - headerMargin),
               qPrintable(QStringLiteral("header \"%1\" elided").arg(line)));
    }
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex cell = model->index(row, column);
      const QString text = cell.data().toString();
      QVERIFY2(
          !elided(cellFont, text, view->visualRect(cell).width() - cellMargin),
          qPrintable(
              QStringLiteral("\"%1\" (row %2, column %3) elided").arg(text).arg(row).arg(column)));
    }
  }
  QVERIFY2(
      total <= view->viewport()->width(),
      qPrintable(
          QStringLiteral("%1 px of columns in %2 px").arg(total).arg(view->viewport()->width())));
  QCOMPARE(view->horizontalScrollBar()->value(), 0);
}

}  // namespace hvt::app

QTEST_MAIN(hvt::app::MonitorPageTest)
#include "monitor_page_test.moc"
