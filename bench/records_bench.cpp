// Judged steps written to the run records, one transaction each as during a run: to the
// station's SQLite database, and to a PostgreSQL server when HVT_BENCH_PG_URL names one.
// The instrument's own pace is about 2.8 s per step in the standard pace.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "records/postgres_store.h"
#include "records/sqlite_store.h"

namespace {

using namespace hvt::records;

// Each iteration writes one run record and then this many step records, so the rate counter below
// multiplies it by the iteration count.
constexpr int kSteps = 10000;

StepRecord Step(const std::string& runId, int seq) {
  StepRecord step;
  step.runId = runId;
  step.seq = seq;
  // Twenty steps make one loop: seq 1 to 20 give loop 1 with steps 1 to 20, seq 21 gives loop 2
  // with step 1, and seq 10000 gives loop 500 with step 20.
  step.loop = 1 + (seq - 1) / 20;
  step.step = 1 + (seq - 1) % 20;
  step.stepName = "Hipot";
  step.function = "ACW";
  step.freq = "50 Hz";
  step.testValue = "1.500 KV";
  step.hiSet = "5.00 mA";
  step.loSet = "0.50 mA";
  step.ref = "0.00 mA";
  step.ramp = "0.5 S";
  step.timer = "1.0 S";
  step.arc = "Off";
  step.passHold = "Off";
  step.failMode = "Continue";
  step.maxHold = "Off";
  step.ground = "Off";
  step.firstReading = "1.500 kV";
  step.secondReading = "2.50 mA";
  step.testTime = "1.0 S";
  step.verdict = "PASS";
  step.judgedAt = "2026-12-12T09:00:00.000Z";
  return step;
}

// Writes one run of kSteps judged steps per iteration; reports steps per second.
void WriteSteps(benchmark::State& state, RecordStore& store) {
  // Shared by both benchmarks, so two runs in one process get different ids; the random part makes
  // ids from separate processes unlikely to collide in a shared PostgreSQL database.
  static int runs = 0;
  for (auto _ : state) {
    const std::string runId =
        "bench-" + std::to_string(std::random_device{}()) + "-" + std::to_string(++runs);
    std::string error;
    RunRecord run{runId,
                  "2026-12-12T09:00:00.000Z",
                  "bench",
                  "bench",
                  "1.0",
                  "x",
                  "",
                  "4711",
                  "HVT-7240",
                  "SIM",
                  "V3.05",
                  "bench_ProDes.txt",
                  std::string(64, '0'),
                  "sequence",
                  500};
    if (!store.Write(run, error)) state.SkipWithError(error.c_str());
    for (int seq = 1; seq <= kSteps; ++seq) {
      // The first failing step ends the run, and the benchmark is reported with that error.
      if (!store.Write(Step(runId, seq), error)) {
        state.SkipWithError(error.c_str());
        break;
      }
    }
  }
  // kIsRate divides by the elapsed time: with one iteration written in 2 s, this reports 10000 / 2
  // = 5000 steps per second.
  state.counters["steps_per_second"] =
      benchmark::Counter(static_cast<double>(kSteps) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

void BM_TenThousandStepsToSqlite(benchmark::State& state) {
  // A fresh folder per process, so the database starts empty.
  const auto folder = std::filesystem::temp_directory_path() /
                      ("hvt-bench-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder);
  {
    // The inner scope destroys the store, closing the database, before its folder is deleted.
    SqliteStore store((folder / "results.db").string());
    WriteSteps(state, store);
  }
  std::filesystem::remove_all(folder);
}
// One timed iteration in wall-clock time, since the writes spend their time waiting on storage
// rather than on the CPU.
BENCHMARK(BM_TenThousandStepsToSqlite)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_TenThousandStepsToPostgres(benchmark::State& state) {
  const char* url = std::getenv("HVT_BENCH_PG_URL");
  // An unset or empty variable skips only this benchmark, and the SQLite one still runs.
  if (!url || !*url) {
    state.SkipWithError("HVT_BENCH_PG_URL names no PostgreSQL database");
    for (auto _ : state) {
    }
    return;
  }
  PostgresStore store(url);
  WriteSteps(state, store);
}
BENCHMARK(BM_TenThousandStepsToPostgres)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
