// hvtctl results over a store of many runs (HVT_BENCH_EXPORT_RUNS, 100,000 unless set; a
// plant's ten stations keep about 1,000,000 a year): its time and its peak memory, as CSV
// and as JSON lines, beside the sqlite3 tool writing the same rows as CSV when it is
// installed. Each is a program of its own, so that its peak memory is its own.
// HVT_BENCH_EXPORT_RUNS=1000000 build/bench/bin/hvt_bench --benchmark_filter=Export
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "history_fill.h"

extern char** environ;

namespace {

using namespace hvt;

// The filled SQLite file, made once per process.
const std::string& ExportStore() {
  static std::string path;
  if (!path.empty()) return path;
  const char* runs = std::getenv("HVT_BENCH_EXPORT_RUNS");
  const int count = runs && *runs ? std::atoi(runs) : bench::kHistoryRuns;
  const auto folder = std::filesystem::temp_directory_path() /
                      ("hvt-export-bench-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "results.db").string();
  records::SqliteStore store(file);
  std::string error;
  if (!bench::FillHistory(store, error, count)) {
    std::fprintf(stderr, "filling the store: %s\n", error.c_str());
    return path;
  }
  path = file;
  return path;
}

// Runs `argv` with its output to /dev/null: its wall time and peak resident memory (the
// high-water mark of its own memory, read while it runs: a child's rusage would carry the
// bench's own).
struct Measured {
  bool ok = false;
  double seconds = 0;
  double peakMb = 0;
};
Measured RunProgram(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {};
  Measured measured;
  int status = 0;
  const std::string statusFile = "/proc/" + std::to_string(pid) + "/status";
  while (waitpid(pid, &status, WNOHANG) == 0) {
    std::ifstream proc(statusFile);
    for (std::string line; std::getline(proc, line);) {
      if (line.rfind("VmHWM:", 0) == 0) {
        measured.peakMb = std::max(measured.peakMb, std::atof(line.c_str() + 6) / 1024.0);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  measured.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  measured.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return measured;
}

void Export(benchmark::State& state, const std::vector<std::string>& argv) {
  if (ExportStore().empty()) {
    state.SkipWithError("the store could not be filled");
    for (auto _ : state) {
    }
    return;
  }
  Measured measured;
  for (auto _ : state) {
    measured = RunProgram(argv);
    if (!measured.ok) state.SkipWithError(("failed: " + argv[0]).c_str());
    state.SetIterationTime(measured.seconds);
  }
  state.counters["peak_MB"] = measured.peakMb;
}

void BM_ExportCsv(benchmark::State& state) {
  Export(state, {HVTCTL_PROGRAM, "results", "--store", ExportStore()});
}

void BM_ExportJsonLines(benchmark::State& state) {
  Export(state, {HVTCTL_PROGRAM, "results", "--format", "json", "--store", ExportStore()});
}

// The same joined rows by the sqlite3 tool, for comparison.
void BM_ExportCsvBySqlite3Tool(benchmark::State& state) {
  if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) {
    state.SkipWithError("no sqlite3 tool");
    for (auto _ : state) {
    }
    return;
  }
  std::string query = records::RunStepsQuery({});
  query.replace(query.find("$1"), 2, "''");
  Export(state, {"sqlite3", "-csv", "-header", ExportStore(), query});
}

BENCHMARK(BM_ExportCsv)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportJsonLines)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsvBySqlite3Tool)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
