// The History page of the real window, offscreen, over the runs the window kept while
// running against hvt7000-sim: the list, a run's steps, and a control chart whose points are
// the stored readings.
#include <QAbstractItemModel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>

#include "history_charts.h"
#include "history_page.h"
#include "instrument/vocabulary.h"
#include "records/history.h"
#include "records/sqlite_store.h"
#include "run/run_control.h"
#include "sim_window.h"

namespace hvt::app {

class HistoryPageTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { qputenv("HVT7000_AUTO_ANSWER_MS", "50"); }
  void historyListsTheKeptRunsAndChartsTheirReadings();
};

using testing::SimWindow;

namespace {

QAbstractSeries* SeriesNamed(QChart* chart, const char* name) {
  for (QAbstractSeries* series : chart->series()) {
    if (series->name() == QLatin1String(name)) return series;
  }
  return nullptr;
}

}  // namespace

void HistoryPageTest::historyListsTheKeptRunsAndChartsTheirReadings() {
  SimWindow bench({"--speed", "20", "--scenario", "alternate"}, 2);
  QVERIFY(bench.ready);
  QVERIFY(bench.Loaded());
  // Before the first run the charts say that there is nothing to chart yet.
  bench.window.findChild<QTabWidget*>(QStringLiteral("Pages"))->setCurrentIndex(3);
  QTRY_VERIFY_WITH_TIMEOUT(!bench.window.findChild<HistoryPage*>()->Busy(), 10000);
  for (const char* view : {"HistoryControlChart", "HistoryYieldChart"}) {
    QTRY_COMPARE_WITH_TIMEOUT(
        bench.window.findChild<QChartView*>(QLatin1String(view))->chart()->title(),
        QString::fromLatin1(kNoRunsYet), 5000);
  }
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

  // A run that ends while the page shows is listed without asking.
  bench.window.Handle([](HvtForm& form) { form.DutSerialEdit.text = "SN-3"; });
  bench.window.Handle([](Run& run) { StartBtnClick(run); });
  QTRY_COMPARE_WITH_TIMEOUT(runs->rowCount(), 3, 30000);
  QCOMPARE(runs->index(0, 1).data().toString(), QStringLiteral("SN-3"));
}

}  // namespace hvt::app

QTEST_MAIN(hvt::app::HistoryPageTest)
#include "history_page_test.moc"
