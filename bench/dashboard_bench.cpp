// Three queries a plant's dashboard asks of the records (the README shows them), on the
// store of 100,000 runs: the yield per day and station over the last 30 days, the failures
// per step over the last 30 days, and the last run of each unit. SQLite always; PostgreSQL
// when HVT_BENCH_PG_URL names an empty database.
#include <benchmark/benchmark.h>

#include "store_measure.h"

namespace {

using namespace hvt;
using bench::Measure;

// The last 30 days of the filled year.
constexpr const char* kSince = "2026-12-01T00:00:00.000Z";

struct DashboardQuery {
  const char* postgres;
  const char* sqlite;
};

constexpr DashboardQuery kYieldPerDay = {
    "SELECT (started_instant AT TIME ZONE 'UTC')::date AS day, station_name, count(*) AS runs, "
    "count(*) FILTER (WHERE verdict = 'PASS') AS passed FROM runs "
    "WHERE started_instant >= $1::timestamptz GROUP BY 1, 2 ORDER BY 1, 2",
    "SELECT substr(started_at, 1, 10) AS day, station_name, count(*) AS runs, "
    "sum(verdict = 'PASS') AS passed FROM runs WHERE started_at >= $1 GROUP BY 1, 2 "
    "ORDER BY 1, 2"};

constexpr DashboardQuery kFailuresPerStep = {
    "SELECT r.procedure_name, s.step_no, s.step_name, count(*) AS failures FROM steps s "
    "JOIN runs r ON r.run_id = s.run_id WHERE s.verdict LIKE 'FAIL%' "
    "AND r.started_instant >= $1::timestamptz GROUP BY 1, 2, 3 ORDER BY failures DESC",
    "SELECT r.procedure_name, s.step_no, s.step_name, count(*) AS failures FROM steps s "
    "JOIN runs r ON r.run_id = s.run_id WHERE s.verdict LIKE 'FAIL%' "
    "AND r.started_at >= $1 GROUP BY 1, 2, 3 ORDER BY failures DESC"};

constexpr DashboardQuery kLastRunOfEachUnit = {
    "SELECT DISTINCT ON (dut_serial) dut_serial, run_id, started_instant, verdict FROM runs "
    "ORDER BY dut_serial, started_at DESC",
    // SQLite gives the other columns of the row that holds the MAX.
    "SELECT dut_serial, run_id, max(started_at), verdict FROM runs GROUP BY dut_serial"};

void Ask(benchmark::State& state, const DashboardQuery& query, bool since, size_t atLeast) {
  const bool postgres = state.range(0) == 1;
  Measure(state, [&](records::RecordStore& store, std::string& error) {
    std::vector<std::vector<std::string>> rows;
    std::vector<records::Value> values;
    if (since) values.emplace_back(std::string(kSince));
    if (!store.Select(postgres ? query.postgres : query.sqlite, values, rows, error)) return false;
    benchmark::DoNotOptimize(rows.data());
    if (rows.size() >= atLeast) return true;
    error = "only " + std::to_string(rows.size()) + " rows";
    return false;
  });
}

void BM_DashboardYieldPerDayAndStation(benchmark::State& state) {
  Ask(state, kYieldPerDay, true, 30 * 4);
}
void BM_DashboardFailuresPerStep(benchmark::State& state) {
  Ask(state, kFailuresPerStep, true, 12);
}
void BM_DashboardLastRunOfEachUnit(benchmark::State& state) {
  Ask(state, kLastRunOfEachUnit, false, 99000);
}

// 0: SQLite, 1: PostgreSQL.
BENCHMARK(BM_DashboardYieldPerDayAndStation)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DashboardFailuresPerStep)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DashboardLastRunOfEachUnit)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
