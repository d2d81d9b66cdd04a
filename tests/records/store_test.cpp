// The stores keep what they are given, once, and give it back as it was.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "records/export.h"
#include "store_fixture.h"

namespace hvt::records {
namespace {

using testing::StoreKind;
using testing::StoreTest;

// Fills a RunRecord by position; the operator name holds a comma and double quotes, which the CSV
// and JSON exports must escape, and the procedure hash is 64 characters, the length of a hex
// SHA-256.
RunRecord SampleRun(const std::string& id, const std::string& started, const std::string& dut) {
  return {id,
          started,
          "bench-3",
          "line-3",
          "1.0",
          "abc1234",
          "Ann, \"A\" shift",
          dut,
          "HVT-7240",
          "SN42",
          "V3.05",
          "motor_ProDes.txt",
          std::string(64, 'e'),
          "sequence",
          2};
}

// The step number equals `seq`, and judgedAt is built from it: seq 2 gives
// "2026-12-12T10:00:02.000+01:00"; the single digit keeps the time well formed only for seq 0 to
// 9.
StepRecord SampleStep(const std::string& id, int seq, const std::string& verdict) {
  StepRecord step;
  step.runId = id;
  step.seq = seq;
  step.loop = 1;
  step.step = seq;
  step.stepName = "Hipot";
  step.function = "ACW";
  step.freq = "60 Hz";
  step.testValue = "1.500 kV";
  step.hiSet = "10.00 mA";
  step.loSet = "0.000 mA";
  step.ramp = "0.1 S";
  step.timer = "1.0 S";
  step.arc = "Off";
  step.passHold = "Off";
  step.failMode = "Continue";
  step.maxHold = "Off";
  step.ground = "Off";
  step.firstReading = "1.501 kV";
  step.secondReading = "0.523 mA";
  step.testTime = "1.0 S";
  step.verdict = verdict;
  step.judgedAt = "2026-12-12T10:00:0" + std::to_string(seq) + ".000+01:00";
  return step;
}

// The run, its two steps and its end are each written twice, and every write must succeed; the
// reads below then find one of each.
TEST_P(StoreTest, KeepsEachRecordOnceAndGivesItBack) {
  std::string error;
  const RunRecord run = SampleRun("run-1", "2026-12-12T10:00:00.000+01:00", "4711");
  for (int twice = 0; twice < 2; ++twice) {  // a record handed on twice is kept once
    ASSERT_TRUE(Store().Write(run, error)) << error;
    ASSERT_TRUE(Store().Write(SampleStep("run-1", 1, "PASS"), error)) << error;
    ASSERT_TRUE(Store().Write(SampleStep("run-1", 2, "FAIL(HI)"), error)) << error;
    ASSERT_TRUE(Store().Write(
        RunEndRecord{"run-1", "2026-12-12T10:00:09.000+01:00", "completed", "FAIL"}, error))
        << error;
  }
  // A second, later run with no steps and no end, so the run list has an open run to order and
  // filter.
  ASSERT_TRUE(Store().Write(SampleRun("run-2", "2026-12-12T11:00:00.000+01:00", "4712"), error));

  std::vector<StoredRun> runs;
  ASSERT_TRUE(Store().Runs({}, runs, error)) << error;
  ASSERT_EQ(runs.size(), 2u);
  // run-2 started at 11:00, run-1 at 10:00, so run-2 comes first.
  EXPECT_EQ(runs[0].run.runId, "run-2");  // newest first
  EXPECT_TRUE(runs[0].end.endedAt.empty()) << "a run without an end has not ended";
  // The run written twice comes back once, with its end joined to it.
  const StoredRun& first = runs[1];
  EXPECT_EQ(first.run.operatorName, run.operatorName);
  EXPECT_EQ(first.run.procedureSha256, run.procedureSha256);
  EXPECT_EQ(first.run.loops, 2);
  EXPECT_EQ(first.end.endedBy, "completed");
  EXPECT_EQ(first.end.verdict, "FAIL");

  std::vector<StepRecord> steps;
  ASSERT_TRUE(Store().Steps("run-1", steps, error)) << error;
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[1].verdict, "FAIL(HI)");
  EXPECT_EQ(steps[1].secondReading, "0.523 mA");
  EXPECT_EQ(steps[1].judgedAt, "2026-12-12T10:00:02.000+01:00");

  runs.clear();
  // The first filter field bounds the start time: run-1 began at 10:00, before "2026-12-12T10:30",
  // run-2 at 11:00, after it, so only run-2 is kept.
  ASSERT_TRUE(Store().Runs({"2026-12-12T10:30", ""}, runs, error));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].run.runId, "run-2");
  runs.clear();
  // The second filter field selects by DUT serial: only run-1 was for "4711".
  ASSERT_TRUE(Store().Runs({"", "4711"}, runs, error));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].run.runId, "run-1");
}

// The export reads runs and steps in one query, row by row: the newest run first, each
// run's steps in order, a run without steps on its own.
TEST_P(StoreTest, ExportStreamsRunsWithTheirSteps) {
  std::string error;
  ASSERT_TRUE(Store().Write(SampleRun("run-1", "2026-12-12T10:00:00.000Z", "4711"), error));
  // Steps are written out of order, seq 2 before seq 1; the export must still give them in seq
  // order.
  ASSERT_TRUE(Store().Write(SampleStep("run-1", 2, "FAIL(HI)"), error)) << error;
  ASSERT_TRUE(Store().Write(SampleStep("run-1", 1, "PASS"), error)) << error;
  ASSERT_TRUE(Store().Write(SampleRun("run-2", "2026-12-12T11:00:00.000Z", "4712"), error));

  std::ostringstream json;
  ASSERT_TRUE(ExportRuns(Store(), {}, ExportFormat::JsonLines, json, error)) << error;
  std::istringstream lines(json.str());
  std::vector<nlohmann::json> runs;
  for (std::string line; std::getline(lines, line);) runs.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0]["runId"], "run-2");
  // A run without steps is still exported, with an empty steps array.
  EXPECT_TRUE(runs[0]["steps"].empty());
  ASSERT_EQ(runs[1]["steps"].size(), 2u);
  EXPECT_EQ(runs[1]["steps"][0]["seq"], 1);
  EXPECT_EQ(runs[1]["steps"][1]["verdict"], "FAIL(HI)");

  std::ostringstream csv;
  // Only run-1 matches DUT "4711", so the CSV holds a header line and one line per step, three
  // line feeds in all; a line break inside a field would raise the count.
  ASSERT_TRUE(ExportRuns(Store(), {.dutSerial = "4711"}, ExportFormat::Csv, csv, error)) << error;
  const std::string text = csv.str();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;  // the header, two steps
}

// Old runs go with their steps, in one go; newer ones stay whole.
TEST_P(StoreTest, PruneRemovesOldRunsWithTheirSteps) {
  std::string error;
  // Two runs start before the cutoff of 2026-12-01 and one after, each with two steps.
  for (const auto& [id, started] : {std::pair{"old-1", "2026-11-01T08:00:00.000Z"},
                                    {"old-2", "2026-11-15T08:00:00.000Z"},
                                    {"new", "2026-12-12T08:00:00.000Z"}}) {
    ASSERT_TRUE(Store().Write(SampleRun(id, started, "4711"), error)) << error;
    ASSERT_TRUE(Store().Write(SampleStep(id, 1, "PASS"), error)) << error;
    ASSERT_TRUE(Store().Write(SampleStep(id, 2, "PASS"), error)) << error;
  }
  PruneCounts counts;
  // The counts report what was removed: two old runs and their 2 × 2 steps.
  ASSERT_TRUE(Store().Prune("2026-12-01T00:00:00.000Z", counts, error)) << error;
  EXPECT_EQ(counts.runs, 2);
  EXPECT_EQ(counts.steps, 4);
  std::vector<StoredRun> runs;
  ASSERT_TRUE(Store().Runs({}, runs, error)) << error;
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].run.runId, "new");
  std::vector<StepRecord> steps;
  // Asking for a removed run's steps succeeds and gives none.
  ASSERT_TRUE(Store().Steps("old-1", steps, error)) << error;
  EXPECT_TRUE(steps.empty());
  ASSERT_TRUE(Store().Steps("new", steps, error)) << error;
  EXPECT_EQ(steps.size(), 2u);
}

// Each StoreTest case runs once per store kind; the PostgreSQL run is skipped only when the test
// command started no server.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         testing::StoreKindName);

}  // namespace
}  // namespace hvt::records
