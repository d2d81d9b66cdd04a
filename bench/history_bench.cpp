// What the History page asks of a store holding 100,000 runs (400,000 judged steps): the
// newest runs, one unit's runs, a procedure's steps, a control chart of the last 50 runs and
// the first-pass yield per step and day over the year. SQLite always; PostgreSQL when
// HVT_BENCH_PG_URL names an empty database.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "history_fill.h"
#include "records/history.h"
#include "records/postgres_store.h"
#include "records/sqlite_store.h"

namespace {

using namespace hvt;

records::RecordStore* FilledStore(bool postgres) {
  static std::unique_ptr<records::RecordStore> stores[2];
  std::unique_ptr<records::RecordStore>& store = stores[postgres ? 1 : 0];
  if (store) return store.get();
  if (postgres) {
    const char* url = std::getenv("HVT_BENCH_PG_URL");
    if (!url || !*url) return nullptr;
    store = std::make_unique<records::PostgresStore>(url);
  } else {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("hvt-history-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    store = std::make_unique<records::SqliteStore>((folder / "results.db").string());
  }
  std::string error;
  if (!bench::FillHistory(*store, error)) {
    std::fprintf(stderr, "filling the store: %s\n", error.c_str());
    store.reset();
  }
  return store.get();
}

template <typename Ask>
void Measure(benchmark::State& state, Ask ask) {
  records::RecordStore* store = FilledStore(state.range(0) == 1);
  if (!store) {
    state.SkipWithError("no store (HVT_BENCH_PG_URL names no empty PostgreSQL database)");
    for (auto _ : state) {
    }
    return;
  }
  for (auto _ : state) {
    std::string error;
    if (!ask(*store, error)) state.SkipWithError(error.c_str());
  }
}

void BM_NewestRuns(benchmark::State& state) {
  Measure(state, [](records::RecordStore& store, std::string& error) {
    std::vector<records::StoredRun> runs;
    return records::ListRuns(store, {}, runs, error) &&
           runs.size() == static_cast<size_t>(records::kHistoryRunLimit);
  });
}

void BM_OneUnitsRuns(benchmark::State& state) {
  Measure(state, [](records::RecordStore& store, std::string& error) {
    std::vector<records::StoredRun> runs;
    records::HistoryFilter filter;
    filter.dutSerial = "SN-50096";
    return records::ListRuns(store, filter, runs, error) && runs.size() == 2;
  });
}

void BM_ProcedureNamesAndSteps(benchmark::State& state) {
  Measure(state, [](records::RecordStore& store, std::string& error) {
    std::vector<std::string> names;
    std::vector<records::ProcedureStep> steps;
    return records::ProcedureNames(store, names, error) &&
           records::ProcedureSteps(store, bench::kChartProcedure, steps, error) &&
           steps.size() == 4;
  });
}

void BM_ControlChartOfTheLast50Runs(benchmark::State& state) {
  Measure(state, [](records::RecordStore& store, std::string& error) {
    std::vector<records::ControlPoint> points;
    return records::ControlChart(store, bench::kChartProcedure, 2, 50, points, error) &&
           points.size() == 50;
  });
}

void BM_FirstPassYieldOfTheYear(benchmark::State& state) {
  Measure(state, [](records::RecordStore& store, std::string& error) {
    std::vector<records::YieldPoint> points;
    return records::FirstPassYield(store, bench::kChartProcedure, "", points, error) &&
           !points.empty();
  });
}

// Argument 0: SQLite, 1: PostgreSQL.
BENCHMARK(BM_NewestRuns)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneUnitsRuns)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProcedureNamesAndSteps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ControlChartOfTheLast50Runs)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FirstPassYieldOfTheYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
