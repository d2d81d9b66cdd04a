// Cost of checking one designer cell: the work done each time the operator leaves a cell.
#include <benchmark/benchmark.h>

#include "designer/cell_check.h"

namespace {

// One step row of twenty cells, returned by value so each benchmark gets its own copy to change.
hvt::RowCells AcwRow() {
  return {"1",    "",   "ACW", "50",  "1.500",    "KV",   "5.00", "mA",       "0.50", "mA",
          "0.00", "mA", "0.1", "1.0", "Continue", "2.00", "Off",  "Continue", "Off",  "Off"};
}

void BM_CheckHiSetWithArc(benchmark::State& state) {
  const hvt::RowCells row = AcwRow();
  // Built once before the loop, so each iteration times only CheckStepCell.
  const hvt::CheckContext context{hvt::FindModel("HVT-7110"), false, false};
  for (auto _ : state) {
    benchmark::DoNotOptimize(hvt::CheckStepCell(row, hvt::kCheckHiSet, context));
  }
}
BENCHMARK(BM_CheckHiSetWithArc);

void BM_CheckTestValueRejected(benchmark::State& state) {
  hvt::RowCells row = AcwRow();
  // Only cell 4 differs from AcwRow, with 1.500 becoming 5.001, so this run times the check of
  // that changed value.
  row[4] = "5.001";
  const hvt::CheckContext context{hvt::FindModel("HVT-7110"), false, false};
  for (auto _ : state) {
    benchmark::DoNotOptimize(hvt::CheckStepCell(row, hvt::kCheckTestValue, context));
  }
}
BENCHMARK(BM_CheckTestValueRejected);

}  // namespace
