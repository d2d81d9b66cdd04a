// A store filled with a plant's year: 100,000 runs of three procedures on four stations, four
// judged steps each, about 1 % of the units tested again after a failure. Written with multi-row
// inserts in one transaction through the store's own connection, SQLite and PostgreSQL alike.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "records/postgres_store.h"
#include "records/record_store.h"
#include "records/schema.h"
#include "records/sqlite_store.h"

namespace hvt::bench {

inline constexpr int kHistoryRuns = 100000;
inline constexpr const char* kChartProcedure = "line_a.txt";

// Run `i`'s start: every 315 s from the first of January (a year in 100,000 runs).
inline std::string RunTime(int i, int plusSeconds = 0) {
  using namespace std::chrono;
  const sys_seconds at = sys_days{year{2026} / January / 1} + seconds{315LL * i + plusSeconds};
  const auto day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss time{at - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ld.000Z",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<long>(time.hours().count()),
                static_cast<long>(time.minutes().count()),
                static_cast<long>(time.seconds().count()));
  return text;
}

// Writes `rows` (each a full row of `columns` values) with inserts of a few rows each.
inline bool InsertRows(records::RecordStore& store, const std::string& table,
                       const std::string& columns, int width,
                       const std::vector<std::vector<records::Value>>& rows, std::string& error) {
  constexpr size_t kBatch = 8;  // SQLite looks its $n parameters up one by one
  std::vector<std::vector<std::string>> ignored;
  for (size_t first = 0; first < rows.size(); first += kBatch) {
    std::string sql = "INSERT INTO " + table + " (" + columns + ") VALUES ";
    std::vector<records::Value> values;
    for (size_t row = first; row < std::min(rows.size(), first + kBatch); ++row) {
      sql += row > first ? ", (" : "(";
      for (int column = 0; column < width; ++column) {
        values.push_back(rows[row][static_cast<size_t>(column)]);
        sql += (column ? ", $" : "$") + std::to_string(values.size());
      }
      sql += ")";
    }
    if (!store.Select(sql, values, ignored, error)) return false;
  }
  return true;
}

inline bool FillHistory(records::RecordStore& store, std::string& error, int count = kHistoryRuns) {
  std::vector<std::vector<std::string>> ignored;
  // Creates the tables (a store does on its first use).
  if (!store.Select("SELECT COUNT(*) FROM runs", {}, ignored, error)) return false;
  const std::string runColumns = std::string(records::kRunColumns) + ", " + records::kRunEndColumns;
  // Written 10,000 runs at a time, so that a million need no more memory than a hundred
  // thousand.
  constexpr int kRunsAtATime = 10000;
  const auto insert = [&](std::vector<std::vector<records::Value>>& runs,
                          std::vector<std::vector<records::Value>>& steps) {
    const bool done =
        InsertRows(store, "runs", runColumns, records::kRunColumnCount + 3, runs, error) &&
        InsertRows(store, "steps",
                   std::string(records::kStepColumns) + ", " + records::kStepNumberColumns,
                   records::kStepColumnCount + records::kStepNumberColumnCount, steps, error);
    runs.clear();
    steps.clear();
    return done;
  };
  if (!store.Select("BEGIN", {}, ignored, error)) return false;
  std::mt19937 random(7);
  std::normal_distribution<double> current(2.5, 0.5);
  std::vector<std::vector<records::Value>> runs;
  std::vector<std::vector<records::Value>> steps;
  const char* procedures[] = {"line_a.txt", "line_b.txt", "line_c.txt"};
  for (int i = 0; i < count; ++i) {
    if (i % kRunsAtATime == 0 && !insert(runs, steps)) return false;
    const std::string id = "run-" + std::to_string(i);
    const bool retest = i % 100 == 99;
    const std::string serial = "SN-" + std::to_string(retest ? i - 3 : i);
    const std::string started = RunTime(i);
    bool failed = false;
    for (int step = 1; step <= 4; ++step) {
      const double reading = current(random);
      const bool fail = reading > 3.5 || reading < 0.5;
      failed = failed || fail;
      char text[16];
      std::snprintf(text, sizeof text, "%.2f mA", reading);
      records::StepRecord record;
      record.testValue = "1.500 KV";
      record.hiSet = "3.50 mA";
      record.loSet = "0.50 mA";
      record.firstReading = "1.500 kV";
      record.secondReading = text;
      record.testTime = "1.0 S";
      steps.push_back({id,
                       static_cast<long long>(step),
                       1LL,
                       static_cast<long long>(step),
                       "Hipot" + std::to_string(step),
                       "ACW",
                       "50 Hz",
                       "1.500 KV",
                       "3.50 mA",
                       "0.50 mA",
                       "0.00 mA",
                       "0.5 S",
                       "1.0 S",
                       "Off",
                       "Off",
                       "Continue",
                       "Off",
                       "Off",
                       "1.500 kV",
                       text,
                       "1.0 S",
                       fail ? "FAIL" : "PASS",
                       RunTime(i, step * 3)});
      for (records::Value& number : records::StepNumbers(record)) {
        steps.back().push_back(std::move(number));
      }
    }
    // Four stations, one line each.
    const std::string station = "line-" + std::to_string(i % 4 + 1);
    runs.push_back({id, started, "bench", station, "1.0", "x", "op", serial, "HVT-7240", "SIM",
                    "V3.05", procedures[i % 3], std::string(64, '0'), "sequence", 1LL,
                    RunTime(i, 14), "completed", failed ? "FAIL" : "PASS"});
  }
  return insert(runs, steps) && store.Select("COMMIT", {}, ignored, error) &&
         // As the server's autovacuum leaves a table: its visibility map set for index-only
         // scans.
         store.Select(dynamic_cast<records::PostgresStore*>(&store) ? "VACUUM ANALYZE" : "ANALYZE",
                      {}, ignored, error);
}

// The number of runs the benchmarks fill their store with: HVT_BENCH_HISTORY_RUNS, else a
// year of 100,000 (a plant of ten stations keeps about a million).
inline int HistoryRuns() {
  const char* runs = std::getenv("HVT_BENCH_HISTORY_RUNS");
  return runs && *runs ? std::atoi(runs) : kHistoryRuns;
}

// The store filled once per process: SQLite in a temporary folder, or PostgreSQL when
// HVT_BENCH_PG_URL names an empty database (null without one, or when filling failed).
inline records::RecordStore* FilledStore(bool postgres) {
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
  if (!FillHistory(*store, error, HistoryRuns())) {
    std::fprintf(stderr, "filling the store: %s\n", error.c_str());
    store.reset();
  }
  return store.get();
}

}  // namespace hvt::bench
