// The History page opened on a store of 100,000 runs: how long until its list, a run's
// steps and both charts are drawn, and the longest the window's event loop went without
// turning meanwhile (what an operator would see as a hung window). Offscreen. With a folder
// as its argument the filled store is kept there (results.db), to be looked at.
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTimer>
#include <QtCharts/QChartView>
#include <cstdio>
#include <filesystem>
#include <random>

#include "history_fill.h"
#include "history_page.h"
#include "records/sqlite_store.h"
#include "records/station_store.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const bool keep = argc > 1;
  const auto root = keep ? std::filesystem::path(argv[1])
                         : std::filesystem::temp_directory_path() /
                               ("hvt-history-window-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(root);
  {
    hvt::records::SqliteStore store((root / hvt::records::kResultsDatabase).string());
    std::string error;
    QElapsedTimer fill;
    fill.start();
    if (!hvt::bench::FillHistory(store, error)) {
      std::fprintf(stderr, "filling the store: %s\n", error.c_str());
      return 1;
    }
    std::printf("store filled with %d runs in %.1f s\n", hvt::bench::kHistoryRuns,
                static_cast<double>(fill.elapsed()) / 1000);
  }

  for (int round = 1; round <= 3; ++round) {
    hvt::app::HistoryPage page("", root.string());
    page.resize(1270, 580);
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    QElapsedTimer shown;
    shown.start();
    sinceTick.start();
    tick.start(5);
    page.show();
    while (page.Busy() || shown.elapsed() < 50) app.processEvents(QEventLoop::WaitForMoreEvents, 5);
    for (auto* view : page.findChildren<QChartView*>()) view->grab();
    const qint64 drawn = shown.elapsed();
    tick.stop();
    const auto* runs = page.findChild<QTableView*>(QStringLiteral("HistoryRuns"));
    std::printf(
        "round %d: runs listed (%d), steps and both charts drawn in %lld ms; longest "
        "the window went without turning: %lld ms\n",
        round, runs->model()->rowCount(), static_cast<long long>(drawn),
        static_cast<long long>(longestGap));
  }
  if (!keep) std::filesystem::remove_all(root);
  return 0;
}
