// What the History page asks of a store holding 100,000 runs (400,000 judged steps): the
// newest runs, one unit's runs, a procedure's steps, a control chart of the last 50 runs and
// the first-pass yield per step and day over the year. SQLite always; PostgreSQL when
// HVT_BENCH_PG_URL names an empty database.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "records/history.h"
#include "records/postgres_store.h"
#include "records/sqlite_store.h"
#include "store_measure.h"

namespace {

using namespace hvt;

using bench::Measure;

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
    return records::FirstPassYield(store, bench::kChartProcedure, "", "", points, error) &&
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
