// What the History page reads back, against SQLite and PostgreSQL alike: the run list with
// its filter, a step's control chart and the first-pass yield.
#include "records/history.h"

#include <gtest/gtest.h>

#include <cmath>

#include "store_fixture.h"

namespace hvt::testing {
namespace {

// One step result for WriteRun: its loop, step number, reading text and verdict.
struct Row {
  int loop;
  int step;
  std::string reading;
  std::string verdict;
};

// WriteRun writes a run, then one step per row, numbered 1 upward in order, all with the limits
// 5.00 mA and 0.50 mA. An end record is written only when endedAt is given, so a run without one
// stays not ended.
void WriteRun(records::RecordStore& store, const std::string& id, const std::string& startedAt,
              const std::string& serial, const std::vector<Row>& rows,
              const std::string& endedAt = "", const std::string& verdict = "",
              const std::string& procedure = "line_a.txt") {
  std::string error;
  records::RunRecord run;
  run.runId = id;
  run.startedAt = startedAt;
  run.dutSerial = serial;
  run.procedureName = procedure;
  run.mode = "sequence";
  // A fatal failure returns from WriteRun only, and the calling test goes on with a partly written
  // run.
  ASSERT_TRUE(store.Write(run, error)) << error;
  int seq = 0;
  for (const Row& row : rows) {
    records::StepRecord step;
    step.runId = id;
    step.seq = ++seq;
    step.loop = row.loop;
    step.step = row.step;
    // Step names come from the step numbers, so step 1 is listed as "Step1".
    step.stepName = "Step" + std::to_string(row.step);
    step.function = "ACW";
    step.hiSet = "5.00 mA";
    step.loSet = "0.50 mA";
    step.secondReading = row.reading;
    step.verdict = row.verdict;
    step.judgedAt = startedAt;
    ASSERT_TRUE(store.Write(step, error)) << error;
  }
  if (!endedAt.empty()) {
    ASSERT_TRUE(store.Write(records::RunEndRecord{id, endedAt, "completed", verdict}, error))
        << error;
  }
}

// The fixture comes from StoreTest, and each TEST_P runs once per store kind listed in
// INSTANTIATE_TEST_SUITE_P.
class HistoryTest : public StoreTest {};

TEST_P(HistoryTest, ListsRunsNewestFirstByUnitAndDay) {
  WriteRun(Store(), "r1", "2026-12-10T08:00:00.000+01:00", "U1", {{1, 1, "2.50 mA", "PASS"}},
           "2026-12-10T08:00:12.340+01:00", "PASS");
  WriteRun(Store(), "r2", "2026-12-11T09:00:00.000+01:00", "U2", {{1, 1, "9.00 mA", "FAIL"}},
           "2026-12-11T09:04:05.000+01:00", "FAIL");
  WriteRun(Store(), "r3", "2026-12-12T10:00:00.000+01:00", "U1", {{1, 1, "2.40 mA", "PASS"}});

  struct Case {
    records::HistoryFilter filter;
    std::vector<std::string> ids;
  };
  // Filter fields in order are serial, first day, last day and limit. A first day alone keeps that
  // day and later ones, and a last day alone keeps that day and earlier ones. Limit 2 keeps the
  // two newest runs, and an unknown serial yields nothing.
  const std::vector<Case> cases = {
      {{}, {"r3", "r2", "r1"}},
      {{"U1", "", "", records::kHistoryRunLimit}, {"r3", "r1"}},
      {{"", "2026-12-11", "2026-12-11", records::kHistoryRunLimit}, {"r2"}},
      {{"", "2026-12-11", "", records::kHistoryRunLimit}, {"r3", "r2"}},
      {{"", "", "2026-12-10", records::kHistoryRunLimit}, {"r1"}},
      {{"", "", "", 2}, {"r3", "r2"}},
      {{"U9", "", "", records::kHistoryRunLimit}, {}},
  };
  for (const Case& c : cases) {
    std::vector<records::StoredRun> runs;
    std::string error;
    ASSERT_TRUE(records::ListRuns(Store(), c.filter, runs, error)) << error;
    std::vector<std::string> ids;
    for (const auto& run : runs) ids.push_back(run.run.runId);
    EXPECT_EQ(ids, c.ids) << c.filter.dutSerial << " " << c.filter.fromDay << ".."
                          << c.filter.toDay;
  }

  std::vector<records::StoredRun> runs;
  std::string error;
  ASSERT_TRUE(records::ListRuns(Store(), {}, runs, error)) << error;
  ASSERT_EQ(runs.size(), 3u);
  // r3 has no end record, so its verdict reads "not ended" and its duration is empty.
  EXPECT_EQ(records::HistoryVerdictText(runs[0]), "not ended");
  EXPECT_EQ(records::DurationText(runs[0]), "");
  EXPECT_EQ(records::HistoryVerdictText(runs[1]), "FAIL");
  // r2 ran from 09:00:00 to 09:04:05, shown as minutes with the seconds padded to two digits.
  EXPECT_EQ(records::DurationText(runs[1]), "4 min 05 s");
  // r1 ran 12.34 s. Under a minute the duration is shown with one decimal, 12.3 s.
  EXPECT_EQ(records::DurationText(runs[2]), "12.3 s");
}

TEST_P(HistoryTest, ControlChartHoldsTheStepsReadingsOfTheLastRunsOldestFirst) {
  WriteRun(Store(), "r1", "2026-12-10T08:00:00.000+01:00", "U1",
           {{1, 1, "2.50 mA", "PASS"}, {1, 2, "30.0 mOhm", "PASS"}});
  WriteRun(Store(), "r2", "2026-12-10T08:10:00.000+01:00", "U2",
           {{1, 1, "0.20 mA", "FAIL"}, {1, 2, "31.0 mOhm", "PASS"}});
  WriteRun(Store(), "r3", "2026-12-10T08:20:00.000+01:00", "U3",
           {{1, 1, "2.60 mA", "PASS"}, {2, 1, "2.70 mA", "PASS"}});
  // This run belongs to another procedure, so it must not reach the line_a chart.
  WriteRun(Store(), "other", "2026-12-10T08:30:00.000+01:00", "U4", {{1, 1, "4.00 mA", "PASS"}}, "",
           "", "line_b.txt");

  std::vector<records::ControlPoint> points;
  std::string error;
  // The arguments ask for step 1 over the last two line_a runs, r2 and r3. That gives r2's single
  // loop and both loops of r3, oldest first.
  ASSERT_TRUE(records::ControlChart(Store(), "line_a.txt", 1, 2, points, error)) << error;
  ASSERT_EQ(points.size(), 3u);  // r2 once, r3 in both loops; r1 is beyond the last two runs
  EXPECT_EQ(points[0].dutSerial, "U2");
  EXPECT_TRUE(points[0].failed);
  // The reading 0.20 mA is held in base units as 0.0002. The limits come from the 5.00 mA and 0.50
  // mA settings.
  EXPECT_DOUBLE_EQ(*points[0].value, 0.0002);
  EXPECT_DOUBLE_EQ(*points[0].hi, 0.005);
  EXPECT_DOUBLE_EQ(*points[0].lo, 0.0005);
  EXPECT_EQ(points[2].loop, 2);
  EXPECT_EQ(points[2].reading, "2.70 mA");
  EXPECT_FALSE(points[2].failed);
  // UnitOfReadings picks mA with factor 0.001, the scale that turns the base values back into the
  // unit the readings were written in.
  const records::ReadingUnit unit = records::UnitOfReadings(points);
  EXPECT_EQ(unit.unit, "mA");
  EXPECT_DOUBLE_EQ(unit.factor, 0.001);

  std::vector<std::string> names;
  ASSERT_TRUE(records::ProcedureNames(Store(), names, error)) << error;
  EXPECT_EQ(names, (std::vector<std::string>{"line_a.txt", "line_b.txt"}));
  std::vector<records::ProcedureStep> steps;
  ASSERT_TRUE(records::ProcedureSteps(Store(), "line_a.txt", steps, error)) << error;
  ASSERT_EQ(steps.size(), 1u);  // the newest run (r3) has step 1 only
  EXPECT_EQ(steps[0].name, "Step1");
}

TEST_P(HistoryTest, FirstPassYieldCountsEachUnitsFirstRunOnly) {
  // Day 1: U1 fails step 2 and passes at its retest; U2 passes; a run without a serial fails
  // step 1 (a unit of its own). Day 2: U1 again (not a first pass), U3 fails step 1 with a text.
  WriteRun(Store(), "a", "2026-12-10T08:00:00.000+01:00", "U1",
           {{1, 1, "2.5 mA", "PASS"}, {1, 2, "9 mA", "FAIL"}});
  WriteRun(Store(), "b", "2026-12-10T08:05:00.000+01:00", "U1",
           {{1, 1, "2.5 mA", "PASS"}, {1, 2, "2 mA", "PASS"}});
  WriteRun(Store(), "c", "2026-12-10T09:00:00.000+01:00", "U2",
           {{1, 1, "2.5 mA", "PASS"}, {1, 2, "2 mA", "PASS"}, {2, 1, "9 mA", "FAIL"}});
  WriteRun(Store(), "d", "2026-12-10T10:00:00.000+01:00", "",
           {{1, 1, "9 mA", "FAIL"}, {1, 2, "", "STOP"}});
  WriteRun(Store(), "e", "2026-12-11T08:00:00.000+01:00", "U1", {{1, 1, "9 mA", "FAIL"}});
  WriteRun(Store(), "f", "2026-12-11T09:00:00.000+01:00", "U3", {{1, 1, "0 mA", "FAIL(ARC)"}});

  std::vector<records::YieldPoint> points;
  std::string error;
  // Empty first and last days take every day. Points come per day and step, counting each serial's
  // first run only. On the first day, a, c and the serial-less run d judge step 1; c's failing
  // second loop does not count against U2. On the second day, e is U1 again and is skipped.
  ASSERT_TRUE(records::FirstPassYield(Store(), "line_a.txt", "", "", points, error)) << error;
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].day, "2026-12-10");
  EXPECT_EQ(points[0].step, 1);
  EXPECT_EQ(points[0].passed, 2);  // U1 and U2; the serial-less run failed
  EXPECT_EQ(points[0].judged, 3);
  EXPECT_EQ(points[1].step, 2);
  EXPECT_EQ(points[1].passed, 1);  // U2; U1 failed; the STOP row is not judged
  EXPECT_EQ(points[1].judged, 2);
  EXPECT_EQ(points[2].day, "2026-12-11");
  EXPECT_EQ(points[2].passed, 0);
  EXPECT_EQ(points[2].judged, 1);  // U3 only

  points.clear();
  // From the second day on, only U3's point remains.
  ASSERT_TRUE(records::FirstPassYield(Store(), "line_a.txt", "2026-12-11", "", points, error))
      << error;
  ASSERT_EQ(points.size(), 1u);
  // The last day is included, the days after it are not.
  points.clear();
  // Up to the first day, that day's two points remain.
  ASSERT_TRUE(records::FirstPassYield(Store(), "line_a.txt", "", "2026-12-10", points, error))
      << error;
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].day, "2026-12-10");
}

// Each HistoryTest case runs against both stores, named by StoreKindName.
INSTANTIATE_TEST_SUITE_P(Stores, HistoryTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

TEST(HistoryValues, ReadingsAndLimitsInTheirUnitWithoutPrefix) {
  // Values are given in base units. The prefixes m, u, k or K, M and G scale the number, with m
  // and M told apart by case, so mOhm is milli and MOhm is mega. Underscore forms such as G_ohm
  // also parse. "Off", dashes, empty text and an unknown unit like mX give no value.
  const std::vector<std::pair<std::string, std::optional<double>>> cases = {
      {"2.50 mA", 0.0025},    {"1.500 KV", 1500.0},  {"1.500 kV", 1500.0},
      {"25.00 GOhm", 2.5e10}, {"50.0 mOhm", 0.05},   {"100.0 MOhm", 1e8},
      {"25.00 A", 25.0},      {"50.00 G_ohm", 5e10}, {"100.0 m_ohm", 0.1},
      {"1 M_ohm", 1e6},       {"0.50 uA", 5e-7},     {"Off", std::nullopt},
      {"----", std::nullopt}, {"", std::nullopt},    {"2.5 mX", std::nullopt},
  };
  for (const auto& [text, value] : cases) {
    const auto parsed = records::QuantityValue(text);
    ASSERT_EQ(parsed.has_value(), value.has_value()) << text;
    if (value) {
      // The tolerance is relative, 1e-12 of the expected value, because decimal scaling is not
      // exact in binary.
      EXPECT_NEAR(*parsed, *value, std::abs(*value) * 1e-12) << text;
    }
  }
}

TEST(HistoryValues, SecondsBetweenTimesOfDifferentOffsets) {
  // Both times are compared in UTC. 01:00:00+01:00 is 00:00:00 UTC, 1.5 s before the second time.
  EXPECT_DOUBLE_EQ(
      *records::SecondsBetween("2026-12-13T01:00:00.000+01:00", "2026-12-13T00:00:01.500+00:00"),
      1.5);
  // 23:59:59-05:00 is 04:59:59 UTC on the next day, one second before 05:00:00, so the difference
  // crosses into the next day and year.
  EXPECT_DOUBLE_EQ(
      *records::SecondsBetween("2026-12-31T23:59:59.000-05:00", "2027-01-01T05:00:00.000+00:00"),
      1.0);
  // A day without a time of day gives no value.
  EXPECT_FALSE(records::SecondsBetween("2026-12-13", "2026-12-13T00:00:00.000+00:00"));
}

}  // namespace
}  // namespace hvt::testing
