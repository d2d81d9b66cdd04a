// Times a question to the filled store of a benchmark's argument.
#pragma once

#include <benchmark/benchmark.h>

#include "history_fill.h"

namespace hvt::bench {

// Times `ask` on the filled store of the benchmark's argument (0 SQLite, 1 PostgreSQL).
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

}  // namespace hvt::bench
