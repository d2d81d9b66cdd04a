// Runs on the in-process simulator, recorded as they happen: what each way of ending
// leaves in the store.
#include "records/run_recorder.h"

#include <gtest/gtest.h>

#include "designer/step_record.h"
#include "download/download.h"
#include "link/link_status.h"
#include "records/record_keeper.h"
#include "run/result_table.h"
#include "run/run_control.h"
#include "run/run_summary.h"
#include "sim/instrument.h"
#include "station/step_timer.h"
#include "store_fixture.h"
#include "tripwire.h"

namespace hvt::records {
namespace {

using testing::StoreKind;

class RecorderTest : public testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    if (IsSkipped()) return;
    Start({});
  }
  void Start(sim::SimOptions options) {
    recorder.reset();
    simulated.reset();
    instrument = std::make_unique<sim::Instrument>(std::move(options));
    simulated = std::make_unique<testing::SimulatedStation>(ui, clock, *instrument,
                                                            folder.Path() / "HVT-7000");
    simulated->ListenToThePort();
    ASSERT_TRUE(simulated->ConnectPort());
    keeper = std::make_unique<RecordKeeper>(
        Store(), [this](const std::string& why) { reports.push_back(why); });
    RecorderContext context{"bench-3",
                            "line-3",
                            "1.0",
                            "abc1234",
                            [this] { return Now(); },
                            [this] { return "run-" + std::to_string(++runs); }};
    recorder = std::make_unique<RunRecorder>(simulated->station, *keeper, context);
  }
  std::string Now() {
    const long long ms = clock.NowMs();
    char text[40];
    std::snprintf(text, sizeof text, "2026-12-12T10:%02lld:%02lld.%03lld+01:00", ms / 60000 % 60,
                  ms / 1000 % 60, ms % 1000);
    return text;
  }
  void Procedure(int count, std::vector<std::pair<int, std::pair<int, std::string>>> cells = {}) {
    HvtForm& form = simulated->form;
    Grid& grid = form.ProDesGrid;
    grid.SetRowCount(count + 1);
    for (int row = 1; row <= count; ++row) WriteDefaultStep(form, row);
    RenumberSteps(grid);
    for (auto& [row, cell] : cells) grid.SetCell(cell.first, row, cell.second);
    ProDesLoadBtnClick(form);
    StepTimerTimer(simulated->run);
    ASSERT_TRUE(simulated->run.Downloaded);
  }
  // The window's idle loop until the run halts, or `ms` of virtual time.
  void Idle(int ms = 60000) {
    for (int t = 0; t < ms; t += 10) {
      clock.Advance(10);
      if (simulated->form.StepTimer.enabled) StepTimerTimer(simulated->run);
      simulated->port.Pump();
      if (!simulated->run.Running() && !simulated->form.StepTimer.enabled) return;
    }
  }
  StoredRun OnlyRun() {
    std::vector<StoredRun> stored;
    std::string error;
    EXPECT_TRUE(Store().Runs({}, stored, error)) << error;
    return stored.empty() ? StoredRun{} : stored.front();
  }
  std::vector<StepRecord> Steps(const std::string& id) {
    std::vector<StepRecord> steps;
    std::string error;
    EXPECT_TRUE(Store().Steps(id, steps, error)) << error;
    return steps;
  }

  testing::FakeUi ui;
  testing::VirtualClock clock;
  std::unique_ptr<sim::Instrument> instrument;
  std::unique_ptr<testing::SimulatedStation> simulated;
  std::unique_ptr<RecordKeeper> keeper;
  std::unique_ptr<RunRecorder> recorder;
  std::vector<std::string> reports;
  int runs = 0;
};

TEST_P(RecorderTest, ACompletedRunKeepsItsRowsAsTheTableShowsThem) {
  Procedure(3);
  simulated->form.DutSerialEdit.text = "4711";
  simulated->form.OperatorEdit.text = "Ann";
  simulated->form.LoopEdit.text = "2";
  StartBtnClick(simulated->run);
  Idle();
  const StoredRun run = OnlyRun();
  EXPECT_EQ(run.run.dutSerial, "4711");
  EXPECT_EQ(run.run.operatorName, "Ann");
  EXPECT_EQ(run.run.instrumentModel, "HVT-7240");
  EXPECT_EQ(run.run.instrumentSerial, "SIM00001");
  EXPECT_EQ(run.run.instrumentFirmware, "V3.05");
  EXPECT_EQ(run.run.loops, 2);
  EXPECT_EQ(run.run.mode, "sequence");
  EXPECT_EQ(run.run.procedureSha256.size(), 64u);
  EXPECT_EQ(run.end.endedBy, "completed");
  EXPECT_EQ(run.end.verdict, "PASS");
  const std::vector<StepRecord> steps = Steps(run.run.runId);
  const Grid& results = simulated->form.TestResultGrid;
  ASSERT_EQ(steps.size(), 6u);
  for (const StepRecord& step : steps) {
    const int row = step.seq;
    EXPECT_EQ(step.loop, std::stoi(results.Cell(kResultLoop, row)));
    EXPECT_EQ(step.testValue, results.Cell(kResultTestValue, row));
    EXPECT_EQ(step.hiSet, results.Cell(kResultHiSet, row));
    EXPECT_EQ(step.firstReading, results.Cell(kResultFirstReading, row));
    EXPECT_EQ(step.secondReading, results.Cell(kResultSecondReading, row));
    EXPECT_EQ(step.verdict, "PASS");
    EXPECT_FALSE(step.judgedAt.empty());
  }
  EXPECT_LT(steps[0].judgedAt, steps[5].judgedAt);
  EXPECT_TRUE(reports.empty());
}

// Every other end is no PASS, and the screen and the record give the same verdict: a run
// stopped, or cut by a lost line, is STOPPED; a completed run with a row judged without a
// verdict is FAIL. The row a run ended in is kept as the result table holds it.
TEST_P(RecorderTest, EveryOtherEndIsNoPass) {
  const auto screen = [this] {
    return std::string(UnitVerdictText(SummarizeRun(simulated->run).verdict));
  };
  // Stopped during the second test: the first row, the stopped row, "stopped".
  Procedure(3, {{2, {kColTimer, "30.0"}}});
  StartBtnClick(simulated->run);
  Idle(3000);
  ASSERT_TRUE(simulated->run.Running());
  StopBtnClick(simulated->run);
  StoredRun run = OnlyRun();
  EXPECT_EQ(run.end.endedBy, "stopped");
  EXPECT_EQ(run.end.verdict, "STOPPED");
  EXPECT_EQ(screen(), "STOPPED");
  std::vector<StepRecord> steps = Steps(run.run.runId);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].verdict, "PASS");
  EXPECT_EQ(steps[1].verdict, "STOP");

  // The line lost during the second test: its row without a verdict, as in the table.
  StartBtnClick(simulated->run);
  Idle(1500);
  ASSERT_TRUE(simulated->run.Running());
  simulated->port.Close();
  const std::string lostAt = Now();
  ui.whileOpen = [this] { clock.Advance(20000); };  // the operator reads the box a while
  HVTComLineLost(simulated->link);
  ui.whileOpen = {};
  run = OnlyRun();
  EXPECT_EQ(run.end.endedBy, "line_lost");
  EXPECT_EQ(run.end.endedAt, lostAt) << "ended when the line went";
  EXPECT_EQ(run.end.verdict, "STOPPED");
  EXPECT_EQ(screen(), "STOPPED");
  steps = Steps(run.run.runId);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[1].step, 2);
  EXPECT_EQ(steps[1].verdict, "");
  // The same rows as the result table (and so its file) holds for the run.
  const Grid& table = simulated->form.TestResultGrid;
  const int firstRow = simulated->run.FirstRow;
  ASSERT_EQ(table.RowCount() - firstRow, static_cast<int>(steps.size()));
  for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
    EXPECT_EQ(table.Cell(kResultJudgement, firstRow + i), steps[static_cast<size_t>(i)].verdict);
    EXPECT_EQ(table.Cell(kResultStep, firstRow + i),
              std::to_string(steps[static_cast<size_t>(i)].step));
  }

  // Completed, with a row the tester judged with nothing.
  sim::SimOptions blank;
  blank.scenario = sim::Scenario::PerStep;
  blank.perStepJudgement = {{2, ""}};
  Start(blank);
  Procedure(2);
  StartBtnClick(simulated->run);
  Idle();
  run = OnlyRun();
  EXPECT_EQ(run.end.endedBy, "completed");
  EXPECT_EQ(run.end.verdict, "FAIL");
  EXPECT_EQ(screen(), "FAIL");
}

// A procedure edited on screen after Loading: the record names what the tester ran (its
// settings and the loaded procedure's SHA-256), not the grid.
TEST_P(RecorderTest, TheRecordNamesTheLoadedProcedure) {
  Procedure(1, {{1, {kColHiSet, "1"}}});
  const std::string loadedSha = ProcedureSha256(simulated->run.Loaded);
  simulated->form.ProDesGrid.SetCell(kColHiSet, 1, "0.5");
  ASSERT_NE(ProcedureSha256(ProcedureOnScreen(simulated->form)), loadedSha);
  StartBtnClick(simulated->run);
  Idle();
  const StoredRun run = OnlyRun();
  EXPECT_EQ(run.run.procedureSha256, loadedSha);
  const std::vector<StepRecord> steps = Steps(run.run.runId);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].hiSet, "1 mA");
}

TEST_P(RecorderTest, AFailureThatStopsTheRunIsRecordedAsSuch) {
  sim::SimOptions failing;
  failing.scenario = sim::Scenario::AllFailHi;
  Start(failing);
  Procedure(2, {{1, {kColFailMode, "Stop"}}});
  StartBtnClick(simulated->run);
  Idle();
  const StoredRun run = OnlyRun();
  EXPECT_EQ(run.end.endedBy, "fail_stop");
  EXPECT_EQ(run.end.verdict, "FAIL");
  const std::vector<StepRecord> steps = Steps(run.run.runId);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].verdict.rfind("FAIL", 0), 0u) << steps[0].verdict;
}

// A store that takes records until it is locked (by another program), and says in a log
// when a write was tried.
class LockableStore : public RecordStore {
 public:
  explicit LockableStore(std::vector<std::string>& events) : events_(events) {}
  bool Write(const Record& record, std::string& error) override {
    events_.push_back("write " + std::to_string(record.index()));
    if (!locked) return true;
    error = "database is locked";
    return false;
  }
  bool Runs(const RunFilter&, std::vector<StoredRun>&, std::string&) override { return false; }
  bool Steps(const std::string&, std::vector<StepRecord>&, std::string&) override { return false; }
  bool Select(const std::string&, const std::vector<Value>&, std::vector<std::vector<std::string>>&,
              std::string&) override {
    return false;
  }
  bool Stream(const std::string&, const std::vector<Value>&, const RowSink&,
              std::string&) override {
    return false;
  }
  bool locked = false;

 private:
  std::vector<std::string>& events_;
};

// With the store locked, Stop turns the test off before it tries to write a record.
TEST(StopWithALockedStoreTest, TheTestGoesOffBeforeAnyRecordIsTried) {
  testing::TempFolder folder;
  testing::FakeUi ui;
  testing::VirtualClock clock;
  std::vector<std::string> events;
  sim::Instrument instrument({});
  testing::LoggedLine line(instrument, events);
  testing::SimulatedStation simulated(ui, clock, line, folder.Path() / "HVT-7000");
  simulated.ListenToThePort();
  ASSERT_TRUE(simulated.ConnectPort());
  LockableStore store(events);
  RecordKeeper keeper(store, [](const std::string&) {});
  RecorderContext context{"bench-3",
                          "line-3",
                          "1.0",
                          "abc1234",
                          [] { return "2026-12-12T10:00:00Z"; },
                          [] { return std::string("run-1"); }};
  RunRecorder recorder(simulated.station, keeper, context);
  HvtForm& form = simulated.form;
  form.ProDesGrid.SetRowCount(2);
  WriteDefaultStep(form, 1);
  form.ProDesGrid.SetCell(kColTimer, 1, "30.0");
  ProDesLoadBtnClick(form);
  StepTimerTimer(simulated.run);
  ASSERT_TRUE(simulated.run.Downloaded);
  StartBtnClick(simulated.run);
  ASSERT_TRUE(instrument.Testing(clock.NowMs()));
  store.locked = true;  // another program holds the database
  events.clear();
  StopBtnClick(simulated.run);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "line FUNC:TEST OFF;:FUNC:TEST?");
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[1].rfind("write", 0), 0u) << "the records were tried after it";
  EXPECT_FALSE(instrument.Testing(clock.NowMs()));
}

INSTANTIATE_TEST_SUITE_P(Stores, RecorderTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         testing::StoreKindName);

}  // namespace
}  // namespace hvt::records
