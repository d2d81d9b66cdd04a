// Test runs against the simulated instrument on virtual time: whole procedures by steps
// and loops, holds, stops and ends, the receive handler's lines, and the measurement parse.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "designer/step_record.h"
#include "download/download.h"
#include "form_fixture.h"
#include "link/connection.h"
#include "link/link_status.h"
#include "link/port_panel.h"
#include "run/measurement.h"
#include "run/receive.h"
#include "run/result_table.h"
#include "run/run_control.h"
#include "run/run_state.h"
#include "run/run_summary.h"
#include "sim/instrument.h"
#include "station/session.h"
#include "station/step_timer.h"
#include "tripwire.h"

namespace hvt {
namespace {

using testing::FakeUi;

// Replaces the instrument's answers to "MEAS?" by a bad line, `count` times.
class BadMeasurements : public sim::LineDevice {
 public:
  // The wrapper keeps a reference to `inner`, so the instrument has to outlive it; `count` is how
  // many "MEAS?" queries still get the bad answer.
  BadMeasurements(sim::LineDevice& inner, int count) : inner_(inner), left_(count) {}
  // Only a write that is exactly "MEAS?\n" is caught, and only while `left_` is above zero. A
  // caught query never reaches the instrument, so the instrument has nothing to answer; the queued
  // line is what the receive handler sees next.
  void Receive(std::int64_t now, const std::string& bytes) override {
    if (bytes == "MEAS?\n" && left_ > 0) {
      --left_;
      // The line has the shape and length of a valid result, but its function is not the step's,
      // so the parse rejects it, as the "another function" case of ParseMeasurement shows.
      pending_ += "XYZ ,PASS,1.500kV,0.250mA  ,T=001.0S\r\n";  // not the step's function
      return;
    }
    inner_.Receive(now, bytes);
  }
  std::string Transmit(std::int64_t now) override {
    // Queued bad lines come out ahead of whatever the instrument transmits at `now`. The
    // moved-from string is cleared next, because its contents after a move are unspecified.
    std::string out = std::move(pending_);
    pending_.clear();
    return out + inner_.Transmit(now);
  }
  // The line state is the instrument's own, so closing the port still shows through the wrapper.
  bool LineUp() const override { return inner_.LineUp(); }

 private:
  sim::LineDevice& inner_;
  int left_;
  std::string pending_;
};

class RunTest : public ::testing::Test {
 protected:
  // Every test starts on a default simulated instrument with no bad answers; a test that needs a
  // scenario calls Reset again.
  RunTest() { Reset({}); }
  void Reset(sim::SimOptions options, int badMeasurements = 0) {
    // The station is built on `*bad`, which wraps `*instrument`. The station goes first, so
    // nothing above is left holding a reference while the objects under it are replaced.
    simulated.reset();
    instrument = std::make_unique<sim::Instrument>(std::move(options));
    bad = std::make_unique<BadMeasurements>(*instrument, badMeasurements);
    simulated =
        std::make_unique<testing::SimulatedStation>(ui, clock, *bad, folder.Path() / "HVT-7000");
    form = &simulated->form;
    link = &simulated->link;
    run = &simulated->run;
    port = &simulated->port;
    simulated->ListenToThePort();
    // An ASSERT in a helper returns only from Reset, not from the test, so a failed connect is
    // reported but the test body still runs.
    ASSERT_TRUE(simulated->ConnectPort());
  }
  // A procedure of `count` default ACW steps, each changed by `edit`, downloaded.
  void Procedure(int count, std::vector<std::pair<int, std::pair<int, std::string>>> cells = {}) {
    Grid& grid = form->ProDesGrid;
    // Row 0 is the header, so `count` steps take rows 1 to `count`.
    grid.SetRowCount(count + 1);
    for (int row = 1; row <= count; ++row) WriteDefaultStep(*form, row);
    RenumberSteps(grid);
    // The edits are applied after RenumberSteps, so an edit to the step column (kColStep) keeps
    // its value instead of being renumbered.
    for (auto& [row, cell] : cells) grid.SetCell(cell.first, row, cell.second);
    ProDesLoadBtnClick(*form);
    // One step-timer tick is expected to finish the download; the ASSERT on Downloaded checks
    // this. The first message box, if any, is shown when the check fails.
    StepTimerTimer(*run);
    ASSERT_TRUE(run->Downloaded) << (ui.boxes.empty() ? "" : ui.boxes[0].text);
    // Boxes from the download are dropped, so the later `ui.Texts()` checks see only the run's
    // messages.
    ui.boxes.clear();
  }
  // The window's idle loop: the step timer and the received characters, until the run
  // halts or `ms` of virtual time have passed.
  void Idle(int ms = 60000) {
    // The loop goes in 10 ms ticks, so the default 60000 ms is 6000 ticks. In each tick the clock
    // moves first, then the timer fires, then received characters are pumped to the handler.
    for (int t = 0; t < ms; t += 10) {
      clock.Advance(10);
      if (form->StepTimer.enabled) StepTimerTimer(*run);
      port->Pump();
      // The loop also returns on a pause, because a hold stops the run and its timer without
      // ending it. Tests therefore call Start and Idle again to resume.
      if (!run->Running() && !form->StepTimer.enabled) return;
    }
  }
  const std::string& Result(int col, int row) { return form->TestResultGrid.Cell(col, row); }
  // The loop starts at row 1, so the header row is skipped.
  std::vector<std::string> Column(int col) {
    std::vector<std::string> cells;
    for (int row = 1; row < form->TestResultGrid.RowCount(); ++row)
      cells.push_back(Result(col, row));
    return cells;
  }
  std::vector<std::string> Lines() { return simulated->Lines(); }

  // Members are destroyed in reverse order, so `simulated` goes before `bad`, `instrument`,
  // `clock`, `ui` and `folder`, which it uses.
  testing::TempFolder folder;
  FakeUi ui;
  testing::VirtualClock clock;
  std::unique_ptr<sim::Instrument> instrument;
  std::unique_ptr<BadMeasurements> bad;
  std::unique_ptr<testing::SimulatedStation> simulated;
  // These point into `*simulated`, and each Reset sets them again.
  sim::ClockedPort* port = nullptr;
  HvtForm* form = nullptr;
  Link* link = nullptr;
  hvt::Run* run = nullptr;
};

TEST_F(RunTest, TwoStepsByThreeLoopsInSequence) {
  Procedure(2);
  form->LoopEdit.text = "3";
  StartBtnClick(*run);
  EXPECT_TRUE(run->Running());
  EXPECT_FALSE(form->StartBtn.enabled);
  EXPECT_TRUE(form->StopBtn.enabled);
  EXPECT_FALSE(form->TestModeGroupBox.enabled);
  EXPECT_EQ(form->TestResultGrid.selectionColor, Color::Red);
  EXPECT_EQ(form->RunStatusText, "Testing step 1 of 2, loop 1 of 3");
  Idle();
  // Rows follow loops and then steps, so 2 steps times 3 loops give six rows.
  EXPECT_EQ(Column(kResultLoop), (std::vector<std::string>{"1", "1", "2", "2", "3", "3"}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"1", "2", "1", "2", "1", "2"}));
  EXPECT_EQ(Column(kResultJudgement), std::vector<std::string>(6, "PASS"));
  // The other columns show the step's settings as the tester holds them: voltage, frequency, times
  // and switches.
  EXPECT_EQ(Result(kResultFirstReading, 1), "0.100 kV");
  EXPECT_EQ(Result(kResultTime, 1), "1.0 S");
  EXPECT_EQ(Result(5, 1), "0.100 KV");
  EXPECT_EQ(Result(4, 1), "50 Hz");
  EXPECT_EQ(Result(9, 1), "0.1 S");
  EXPECT_EQ(Result(11, 1), "Off");
  EXPECT_TRUE(run->RunEnded());
  EXPECT_FALSE(run->Running());
  EXPECT_TRUE(form->StartBtn.enabled);
  EXPECT_FALSE(form->StopBtn.enabled);
  EXPECT_TRUE(form->MeasSaveBtn.enabled);
  EXPECT_TRUE(form->TestModeGroupBox.enabled);
  EXPECT_EQ(form->TestResultGrid.selectionColor, Color::Yellow);
  EXPECT_TRUE(ui.boxes.empty());

  StartBtnClick(*run);  // Sequence: the next run goes on below
  Idle();
  // Sequence mode appends six more rows under the first six; with the header that makes 13.
  EXPECT_EQ(form->TestResultGrid.RowCount(), 13);
  // With Single and one loop, the table is emptied first, so it ends as the header plus two rows.
  form->TestModeRadio.index = 0;  // Single: a fresh run empties the table first
  form->LoopEdit.text = "1";
  StartBtnClick(*run);
  Idle();
  EXPECT_EQ(form->TestResultGrid.RowCount(), 3);
  EXPECT_EQ(Column(kResultJudgement), std::vector<std::string>(2, "PASS"));
}

TEST_F(RunTest, APassHoldPausesAndStartResumesWithTheNextStep) {
  // A pass hold on step 1 of 3 pauses the run after step 1's row, which gives a header and one
  // row.
  Procedure(3, {{1, {kColPassHold, "On"}}});
  StartBtnClick(*run);
  Idle();
  EXPECT_FALSE(run->Running());
  EXPECT_TRUE(run->RunHalted());
  EXPECT_FALSE(run->RunEnded());
  EXPECT_TRUE(form->StartBtn.enabled);
  EXPECT_TRUE(form->StopBtn.enabled) << "a pause can still be stopped";
  EXPECT_FALSE(form->MeasSaveBtn.enabled);
  EXPECT_EQ(form->TestResultGrid.RowCount(), 2);
  // Start resumes with step 2 in the same loop, so the loop column stays 1 for all three rows.
  StartBtnClick(*run);
  Idle();
  EXPECT_EQ(Column(1), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Column(kResultLoop), (std::vector<std::string>{"1", "1", "1"}));
  EXPECT_TRUE(run->RunEnded());
}

TEST_F(RunTest, AFailHoldPausesAndFailModeStopEnds) {
  sim::SimOptions failing;
  failing.scenario = sim::Scenario::AllFailHi;
  Reset(failing);
  // Every step fails: step 1 (Hold) pauses, step 2 (Stop) ends the run, and step 3 never gets a
  // row.
  Procedure(3, {{1, {kColFailMode, "Hold"}}, {2, {kColFailMode, "Stop"}}});
  StartBtnClick(*run);
  Idle();
  EXPECT_EQ(Result(kResultJudgement, 1), "FAIL(HI)");
  EXPECT_FALSE(run->RunEnded()) << "a fail hold is a pause";
  StartBtnClick(*run);
  Idle();
  EXPECT_EQ(Column(1), (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(run->RunEnded()) << "fail mode Stop ends the run";
  EXPECT_FALSE(form->StopBtn.enabled);
}

TEST_F(RunTest, AFailedStepWithContinueGoesOn) {
  sim::SimOptions alternate;
  // The Alternate scenario fails step 2 here. The default steps' fail mode lets the run go on to
  // step 3.
  alternate.scenario = sim::Scenario::Alternate;
  Reset(alternate);
  Procedure(3);
  StartBtnClick(*run);
  Idle();
  EXPECT_EQ(Column(kResultJudgement), (std::vector<std::string>{"PASS", "FAIL(HI)", "PASS"}));
  EXPECT_TRUE(run->RunEnded());
}

TEST_F(RunTest, FiveBadResultLinesEndTheRunWithOneMessage) {
  // The first five "MEAS?" queries get the bad line.
  Reset({}, 5);
  Procedure(2);
  StartBtnClick(*run);
  Idle();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Receive ''Measure'' Error !"});
  EXPECT_EQ(form->RunStatusText, "Run ended: no valid measurement");
  EXPECT_EQ(Result(kResultJudgement, 1), "") << "a bad line's verdict does not stand";
  EXPECT_TRUE(run->RunEnded());
  EXPECT_FALSE(run->Running());
  const std::vector<std::string> lines = Lines();
  // Each bad line is asked again, so five queries go out before the run gives up with one message.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "MEAS?"), 5);
}

TEST_F(RunTest, FourBadLinesAreAskedAgainAndTheFifthCounts) {
  // Four bad answers are retried, and the fifth query reaches the instrument, which gives a valid
  // PASS with no message.
  Reset({}, 4);
  Procedure(1);
  StartBtnClick(*run);
  Idle();
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(Result(kResultJudgement, 1), "PASS");
}

TEST_F(RunTest, StopWritesStopAndTurnsTheTestOff) {
  // A 30 s timer keeps step 1 under test when Stop comes at 1 s.
  Procedure(2, {{1, {kColTimer, "30.0"}}});
  StartBtnClick(*run);
  clock.Advance(1000);
  port->Pump();
  ASSERT_TRUE(instrument->Testing(clock.NowMs()));
  // The written lines are cleared, so `Lines().front()` is the first line that Stop writes.
  port->ClearWritten();
  StopBtnClick(*run);
  EXPECT_EQ(Result(kResultJudgement, 1), "STOP");
  // Switching the test off and querying its state go out as one line.
  EXPECT_EQ(Lines().front(), "FUNC:TEST OFF;:FUNC:TEST?");
  EXPECT_FALSE(instrument->Testing(clock.NowMs()));
  EXPECT_FALSE(link->CommandFailed);
  EXPECT_FALSE(run->Running());
  EXPECT_TRUE(form->StartBtn.enabled);
  EXPECT_FALSE(form->StopBtn.enabled);
  // Three more seconds of idling check that no late answer overwrites STOP.
  Idle(3000);
  EXPECT_EQ(Result(kResultJudgement, 1), "STOP") << "nothing arrives after the stop";
  // Without a hold, Start after Stop begins at step 1, and in Sequence mode it writes into the
  // next row.
  StartBtnClick(*run);  // no hold: a fresh run in the next row
  EXPECT_EQ(run->CurStep, 1);
  EXPECT_EQ(run->ResultRow, 2);
}

TEST_F(RunTest, StartNeedsADownloadedProcedure) {
  // A run that was never downloaded is refused with a message and does not start.
  run->Downloaded = false;
  StartBtnClick(*run);
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"The ''Test Parameter'' has not been Loading to HVT-7240"});
  EXPECT_FALSE(run->Running());
}

// The run runs what the tester holds: a procedure changed on screen after Loading is not
// started until it is loaded, and a run started anyway (as hvtctl starts it) shows the
// loaded settings, never the edited ones.
TEST_F(RunTest, TheRunRunsTheLoadedProcedureNotTheEditedOne) {
  // The tester is loaded with step name Hipot_AC and limit 1. The screen is then edited to EDITED
  // and 0.5 without loading.
  Procedure(1, {{1, {kColStepName, "Hipot_AC"}}, {1, {kColHiSet, "1"}}});
  form->ProDesGrid.SetCell(kColStepName, 1, "EDITED");
  form->ProDesGrid.SetCell(kColHiSet, 1, "0.5");
  // StartLoadedProcedure compares the screen with the loaded procedure and refuses while they
  // differ.
  StartLoadedProcedure(*run);
  EXPECT_FALSE(run->Running());
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"The procedure on screen is not the one loaded to "
                                                 "HVT-7240: press Loading before Start."});
  // StartBtnClick runs anyway, and row 1 shows the loaded name and limit, not the edited ones.
  StartBtnClick(*run);
  Idle();
  EXPECT_EQ(Result(kResultStepName, 1), "Hipot_AC");
  EXPECT_EQ(Result(kResultHiSet, 1), "1 mA");
  EXPECT_EQ(Result(kResultJudgement, 1), "PASS");

  ui.boxes.clear();
  // Once the edits are loaded, StartLoadedProcedure accepts them, and row 2 in Sequence mode shows
  // the new values.
  ProDesLoadBtnClick(*form);  // the edited procedure into the tester
  StepTimerTimer(*run);
  ASSERT_TRUE(run->Downloaded);
  StartLoadedProcedure(*run);
  Idle();
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(Result(kResultStepName, 2), "EDITED");
  EXPECT_EQ(Result(kResultHiSet, 2), "0.5 mA");
}

// After a run the Serial No. field takes the keyboard with its text selected, so that the
// next scan replaces it; a Start under the serial number tested last asks first.
TEST_F(RunTest, TheNextUnitsSerialNumber) {
  Procedure(1);
  form->DutSerialEdit.text = "UNIT-0001";
  StartBtnClick(*run);
  // While the run goes, the keyboard is on the result table; the end moves it to the serial field
  // with its text selected.
  EXPECT_EQ(form->FocusedControl, Focus::TestResultGrid);
  Idle();
  EXPECT_EQ(form->FocusedControl, Focus::DutSerialEdit);
  EXPECT_TRUE(form->SelectFocusedText);

  // The same serial number asks before the run. Cancel leaves it not running, and Ok starts it.
  ui.boxAnswers = {BoxAnswer::Cancel};
  StartBtnClick(*run);
  EXPECT_FALSE(run->Running());
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"UNIT-0001 was tested last. Test it again ?"});
  ui.boxAnswers = {BoxAnswer::Ok};
  StartBtnClick(*run);
  EXPECT_TRUE(run->Running()) << "tested again when the operator says so";
  Idle();

  ui.boxes.clear();
  // A new serial number starts the run with no question.
  form->DutSerialEdit.text = "UNIT-0002";
  StartBtnClick(*run);
  EXPECT_TRUE(run->Running());
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(RunTest, StepsAreSelectedWithThreeDigits) {
  Procedure(1);
  for (auto [step, text] : {std::pair{7, "007"}, {42, "042"}, {100, "100"}}) {
    port->ClearWritten();
    // A procedure of `step` rows is built on screen and made the loaded one directly, without a
    // download, so StartTestStep can select step `step`.
    form->ProDesGrid.SetRowCount(step + 1);
    for (int row = 1; row <= step; ++row) WriteDefaultStep(*form, row);
    RenumberSteps(form->ProDesGrid);
    run->Loaded = ProcedureOnScreen(*form);
    run->ResultRow = 1;
    // StartTestStep writes "*CLS" first, then the step number padded to three digits with its
    // query: 7 gives "007" and 42 gives "042".
    StartTestStep(*run, step);
    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "*CLS");
    EXPECT_EQ(lines[1], "MANU:STEP " + std::string(text) + ";:MANU:STEP?");
  }
}

TEST_F(RunTest, TheRunSelectsTheStepsTheDownloadWrote) {
  // The step column is set to 7, 12 and 100, so the run selects those numbers, not the row
  // positions 1, 2 and 3.
  Procedure(3, {{1, {kColStep, "7"}}, {2, {kColStep, "12"}}, {3, {kColStep, "100"}}});
  port->ClearWritten();
  StartBtnClick(*run);
  Idle();
  std::vector<std::string> selected;
  for (const std::string& line : Lines()) {
    // The check `rfind(..., 0) == 0` is a prefix test, so only the step-selection lines are kept.
    if (line.rfind("MANU:STEP ", 0) == 0) selected.push_back(line);
  }
  EXPECT_EQ(selected,
            (std::vector<std::string>{"MANU:STEP 007;:MANU:STEP?", "MANU:STEP 012;:MANU:STEP?",
                                      "MANU:STEP 100;:MANU:STEP?"}));
  EXPECT_EQ(Column(kResultJudgement), std::vector<std::string>(3, "PASS"));
}

TEST_F(RunTest, ALostLineOrAnIdentificationForgetsWhatWasLoaded) {
  // The caption names the file that is shown in the loaded-procedure text.
  form->ProDesGroupBox.caption = "line7_ProDes.txt";
  Procedure(2);
  EXPECT_EQ(LoadedProcedureText(*run), "Loaded in the tester: line7_ProDes.txt, 2 steps");
  EXPECT_FALSE(form->ProDesLoadBtn.enabled);

  // The port is closed under the link, and HVTComLineLost then tells the link that the line is
  // gone.
  port->Close();  // the cable
  HVTComLineLost(*link);
  EXPECT_FALSE(run->Downloaded);
  EXPECT_TRUE(form->ProDesLoadBtn.enabled);
  EXPECT_EQ(LoadedProcedureText(*run), kNothingLoadedText);

  // After a reconnect the loaded procedure stays unknown, so Start is refused until Loading is
  // pressed again.
  SetComPortOkBtnClick(*link);  // back, perhaps with another tester behind the cable
  ASSERT_TRUE(link->Connected());
  ui.boxes.clear();
  StartBtnClick(*run);
  EXPECT_FALSE(run->Running());
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"The ''Test Parameter'' has not been Loading to HVT-7240"});

  Procedure(2);
  // Closing by hand and identifying again also clears Downloaded.
  link->HVTCom.Close();  // closed by hand and identified again: still not known to be loaded
  SetComPortOkBtnClick(*link);
  EXPECT_FALSE(run->Downloaded);
}

TEST_F(RunTest, StopDuringAPauseKeepsTheJudgedRowAndEndsTheRun) {
  Procedure(3, {{1, {kColPassHold, "On"}}});
  StartBtnClick(*run);
  Idle();
  ASSERT_FALSE(run->Running());
  ASSERT_EQ(Result(kResultJudgement, 1), "PASS");
  port->ClearWritten();
  StopBtnClick(*run);
  // Stop does not overwrite a row that already has a verdict, but it still turns the test off and
  // ends the run.
  EXPECT_EQ(Result(kResultJudgement, 1), "PASS") << "a judged row keeps its verdict";
  EXPECT_TRUE(run->RunEnded());
  EXPECT_EQ(Lines().front(), "FUNC:TEST OFF;:FUNC:TEST?") << "the test is still turned off";
  // The stopped run cannot be resumed; Start begins again at step 1.
  StartBtnClick(*run);  // a fresh run, not a resume of the stopped one
  EXPECT_EQ(run->CurStep, 1);
}

TEST_F(RunTest, AnEmptyJudgementIsNoPassAndNoStop) {
  sim::SimOptions options;
  options.scenario = sim::Scenario::PerStep;
  // Step 1 gets an empty judgement, which is neither PASS nor STOP.
  options.perStepJudgement = {{1, ""}};
  Reset(options);
  Procedure(2, {{1, {kColFailMode, "Hold"}}});
  StartBtnClick(*run);
  Idle();
  EXPECT_EQ(Result(kResultJudgement, 1), "");
  // With fail mode Hold on step 1, the empty verdict pauses the run.
  EXPECT_FALSE(run->Running()) << "an empty verdict holds like a failure";
  StopBtnClick(*run);
  // The row counts as judged, so Stop leaves it empty instead of writing STOP.
  EXPECT_EQ(Result(kResultJudgement, 1), "") << "the row was judged: no STOP over it";
}

TEST_F(RunTest, AnOverRangeReadingOnAMegohmModelIsJudged) {
  sim::SimOptions options;
  // This model's insulation readings are in megohms.
  options.model = "HVT-7140";
  Reset(options);
  Grid& grid = form->ProDesGrid;
  grid.SetRowCount(2);
  WriteDefaultStep(*form, 1);
  RenumberSteps(grid);
  grid.SetCell(kColFunction, 1, "IR");
  // The IR defaults are applied before the limit is set, so the 10000 set here is the value that
  // gets loaded.
  ApplyFunctionDefaults(*form, 1, "IR");
  grid.SetCell(kColHiSet, 1, "10000");  // no upper limit: the reading goes over the range
  ProDesLoadBtnClick(*form);
  StepTimerTimer(*run);
  ASSERT_TRUE(run->Downloaded) << (ui.boxes.empty() ? "" : ui.boxes[0].text);
  StartBtnClick(*run);
  Idle();
  // The text after `<<` is built only when the expectation fails, that is, only when a box exists.
  EXPECT_TRUE(ui.boxes.empty()) << ui.boxes[0].text;
  EXPECT_EQ(Result(kResultSecondReading, 1), ">999 MOhm");
  EXPECT_EQ(Result(kResultJudgement, 1), "PASS");
}

TEST_F(RunTest, TheRunTellsItsListenersWhatHappensOnce) {
  std::vector<std::string> events;
  run->OnRun.started.Listen([&] { events.push_back("started"); });
  run->OnRun.resumed.Listen([&] { events.push_back("resumed"); });
  run->OnRun.stepJudged.Listen([&](const StepResult& result) {
    events.push_back("row " + std::to_string(result.row) + " " + result.judgement);
    // The listener checks that the table already shows the verdict when stepJudged fires.
    EXPECT_EQ(result.judgement, Result(kResultJudgement, result.row)) << "the table shows it";
  });
  run->OnRun.ended.Listen(
      [&](RunEnd why) { events.push_back("ended " + std::to_string(int(why))); });
  // With 2 loops and a hold after step 1: the first pause gives row 1, and the resume gives row 2
  // (step 2) and row 3 (step 1 of loop 2) before pausing again.
  Procedure(2, {{1, {kColPassHold, "On"}}});
  form->LoopEdit.text = "2";
  StartBtnClick(*run);
  Idle();  // a pass hold after step 1: a pause, no end
  StartBtnClick(*run);
  Idle();              // step 2, then loop 2 pauses after step 1 again
  StopBtnClick(*run);  // ends the paused run
  port->Close();
  // The run has already ended, so the lost line reports nothing more; each event is heard once.
  HVTComLineLost(*link);  // after the end: nothing more to tell
  EXPECT_EQ(events, (std::vector<std::string>{"started", "row 1 PASS", "resumed", "row 2 PASS",
                                              "row 3 PASS", "ended 1"}));

  events.clear();
  Reset({});
  run->OnRun.started.Listen([&] { events.push_back("started"); });
  run->OnRun.ended.Listen(
      [&](RunEnd why) { events.push_back("ended " + std::to_string(int(why))); });
  // A 30 s timer on step 2 keeps it under test when the line is pulled at 2.5 s, so the end comes
  // from the lost line.
  Procedure(2, {{2, {kColTimer, "30.0"}}});
  StartBtnClick(*run);
  Idle(2500);
  port->Close();
  HVTComLineLost(*link);
  EXPECT_EQ(events, (std::vector<std::string>{"started", "ended 4"})) << "the line lost";

  for (const auto& [scenario, why] : {std::pair{sim::Scenario::AllPass, RunEnd::Completed},
                                      {sim::Scenario::AllFailHi, RunEnd::FailStop}}) {
    events.clear();
    sim::SimOptions options;
    options.scenario = scenario;
    Reset(options);
    run->OnRun.ended.Listen(
        [&](RunEnd end) { events.push_back("ended " + std::to_string(int(end))); });
    // A fail mode of Stop on step 1 ends an all-fail run after step 1, while an all-pass run
    // completes. Each case reports exactly one end.
    Procedure(2, {{1, {kColFailMode, "Stop"}}});
    StartBtnClick(*run);
    Idle();
    EXPECT_EQ(events, std::vector<std::string>{"ended " + std::to_string(int(why))});
  }
}

// The unit's verdict of the run that ended last, with its counts per loop.
TEST_F(RunTest, TheUnitsVerdictSumsUpTheRunThatEnded) {
  Procedure(2);
  form->LoopEdit.text = "2";
  form->DutSerialEdit.text = "4711";
  // There is no verdict before a run ends, and none while a run is going.
  EXPECT_EQ(SummarizeRun(*run).verdict, UnitVerdict::None);
  StartBtnClick(*run);
  EXPECT_EQ(SummarizeRun(*run).verdict, UnitVerdict::None) << "nothing while it runs";
  // RowUnderTest is true for the current row during the run and false after it ends.
  EXPECT_TRUE(RowUnderTest(*run, run->ResultRow));
  Idle();
  RunSummary summary = SummarizeRun(*run);
  EXPECT_EQ(summary.verdict, UnitVerdict::Pass);
  EXPECT_EQ(summary.dutSerial, "4711");
  // Counts are per loop: 2 steps in each of 2 loops.
  EXPECT_EQ(SummaryCountLine(summary), "Loop 1: 2 passed, 0 failed   Loop 2: 2 passed, 0 failed");
  EXPECT_FALSE(RowUnderTest(*run, run->ResultRow));

  // Sequence mode adds rows below: only the new run counts. Stopped during its first test.
  form->LoopEdit.text = "1";
  StartBtnClick(*run);
  Idle(100);
  StopBtnClick(*run);
  summary = SummarizeRun(*run);
  EXPECT_EQ(summary.verdict, UnitVerdict::Stopped);
  EXPECT_EQ(SummaryCountLine(summary), "Loop 1: 0 passed, 0 failed");
  ClearTestResultBtnClick(*run);
  EXPECT_EQ(SummarizeRun(*run).verdict, UnitVerdict::None);

  sim::SimOptions failing;
  failing.scenario = sim::Scenario::Alternate;
  Reset(failing);
  // Alternate fails the second of two steps, so one passes and one fails, and the unit fails.
  Procedure(2);
  StartBtnClick(*run);
  Idle();
  summary = SummarizeRun(*run);
  EXPECT_EQ(summary.verdict, UnitVerdict::Fail);
  EXPECT_EQ(SummaryCountLine(summary), "Loop 1: 1 passed, 1 failed");
  EXPECT_EQ(UnitVerdictText(summary.verdict), "FAIL");
}

// Result rows neither saved nor stored are asked about before Clear or a single run
// empties the table; saved or stored rows are not.
TEST_F(RunTest, ClearAndASingleStartAskBeforeUnsavedRowsGo) {
  Procedure(1);
  StartBtnClick(*run);
  Idle();
  ui.boxes.clear();
  // Cancel keeps the unsaved PASS row in the table.
  ui.boxAnswers = {BoxAnswer::Cancel};
  ClearTestResultBtnClick(*run);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{std::string(kClearResultsQuestion)});
  EXPECT_EQ(form->TestResultGrid.Cell(kResultJudgement, 1), "PASS");

  // Index 0 is Single: a start would empty the table, so with unsaved rows it asks first, and
  // Cancel keeps it from running.
  form->TestModeRadio.index = 0;  // Single
  ui.boxAnswers = {BoxAnswer::Cancel};
  StartBtnClick(*run);
  EXPECT_FALSE(run->Running());
  EXPECT_EQ(ui.Texts().back(), kStartClearsResultsQuestion);

  // When the rowsStored hook says the rows are stored, neither Start nor Clear asks.
  run->OnRun.rowsStored = [] { return true; };  // the records hold them
  ui.boxes.clear();
  StartBtnClick(*run);
  EXPECT_TRUE(ui.boxes.empty());
  Idle();
  run->OnRun.rowsStored = {};
  // Rows marked as saved are cleared without a question.
  form->ResultRowsSaved = true;  // as after Save
  ClearTestResultBtnClick(*run);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(form->TestResultGrid.Cell(kResultLoop, 1), "");
}

TEST_F(RunTest, TheLastStepNeverHolds) {
  Procedure(1, {{1, {kColPassHold, "On"}}});
  StartBtnClick(*run);
  // A single step is also the last step, so its hold and fail mode are not taken and the run ends
  // instead of pausing.
  EXPECT_EQ(run->PassHold, "");
  EXPECT_EQ(run->FailMode, "");
  Idle();
  EXPECT_TRUE(run->RunEnded());
}

TEST_F(RunTest, LoopCountChecks) {
  const char* const message = " ''Loop'' over  range!  1 <= Loop  <= 10000 !";
  // Loops must be from 1 to 10000. Each value out of range is refused on leaving the field and
  // again on Enter (13), so the message appears twice.
  for (const char* text : {"0", "10001", "99999"}) {
    ui.boxes.clear();
    form->LoopEdit.text = text;
    LoopEditExit(*run);
    EXPECT_TRUE(form->InputInvalid) << text;
    LoopEditKeyDown(*run, 13);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{message, message})) << text;
  }
  for (const char* text : {"1", "10000"}) {
    ui.boxes.clear();
    form->LoopEdit.text = text;
    LoopEditExit(*run);
    LoopEditKeyDown(*run, 13);
    EXPECT_TRUE(ui.boxes.empty()) << text;
    EXPECT_FALSE(form->InputInvalid) << text;
  }
  // An empty field becomes 1 when the field is left.
  form->LoopEdit.text = "";
  LoopEditExit(*run);
  EXPECT_EQ(form->LoopEdit.text, "1");
}

TEST_F(RunTest, ALinePulledDuringARunEndsItAndKeepsTheResults) {
  sim::SimOptions options;
  Reset(options);
  Procedure(3, {{2, {kColTimer, "30.0"}}});
  StartBtnClick(*run);
  Idle(2500);  // step 1 is done, step 2 under test
  ASSERT_EQ(Result(kResultJudgement, 1), "PASS");
  port->Close();  // the cable: the port finds itself closed
  HVTComLineLost(*link);
  // Idling after the loss lets the run notice it and end.
  Idle();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"''HVT-7240'' ComPort Off_Line !"});
  EXPECT_FALSE(run->Running());
  EXPECT_TRUE(run->RunEnded());
  EXPECT_FALSE(link->Connected());
  EXPECT_EQ(Result(kResultJudgement, 1), "PASS") << "nothing in the table is lost";
  EXPECT_EQ(Result(1, 2), "2");
  // The results survive the lost line and can still be saved without a connection.
  EXPECT_TRUE(ResultSaveAllowed(*run)) << "the rows can be saved off-line";
  EXPECT_EQ(form->RunStatusText, "Run ended: line lost");
}

TEST_F(RunTest, ClosingDuringATestTurnsItOffBeforeTheRelease) {
  Procedure(1, {{1, {kColTimer, "30.0"}}});
  StartBtnClick(*run);
  ASSERT_TRUE(instrument->Testing(clock.NowMs()));
  port->ClearWritten();
  ui.boxAnswers = {BoxAnswer::Ok};
  // With Ok, closing first turns the running test off and then releases remote control; these are
  // exactly the two lines written.
  EXPECT_TRUE(FormCloseQuery(simulated->station));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"FUNC:TEST OFF;:FUNC:TEST?", "*RMTOFF"}));
  EXPECT_FALSE(instrument->Testing(clock.NowMs()));
}

// A bad measurement or a lost line while "Sure to quit ?" waits is told after the answer,
// never on top of the question; a quit answered Ok drops it (the run's end is recorded).
TEST_F(RunTest, WarningsOfTheRunWaitForTheQuitQuestion) {
  for (const BoxAnswer answer : {BoxAnswer::Cancel, BoxAnswer::Ok}) {
    // Five bad answers make the run end with a warning while the quit question is open.
    Reset({}, 5);
    Procedure(2);
    StartBtnClick(*run);
    ui.boxes.clear();
    ui.boxAnswers = {answer};
    // Idle runs while the question is shown, so the warning comes up during it.
    ui.whileOpen = [this] { Idle(); };
    EXPECT_EQ(FormCloseQuery(simulated->station), answer == BoxAnswer::Ok);
    // No box is ever shown on top of another.
    EXPECT_EQ(ui.boxesOverOthers, std::vector<std::string>{});
    const std::vector<std::string> shown =
        answer == BoxAnswer::Cancel
            ? std::vector<std::string>{"Sure to quit ?", "Receive ''Measure'' Error !"}
            : std::vector<std::string>{"Sure to quit ?"};
    EXPECT_EQ(ui.Texts(), shown);
    EXPECT_EQ(form->RunStatusText, "Run ended: no valid measurement");
    // Either way, the held warnings are drained.
    EXPECT_TRUE(form->HeldWarnings.empty());
  }
}

// A station of its own on an instrument that may outlive it, as the window drives it: a
// Stop pressed while a handler waits is asked for at once and carried out when the
// handler has returned.
class BenchStation {
 public:
  // `device` may be a plain instrument or a wrapper around it, and it is not owned here, so it may
  // outlive the station.
  BenchStation(sim::LineDevice& device, testing::VirtualClock& clock,
               const std::filesystem::path& root)
      : clock_(clock), simulated(ui, clock, device, root) {
    simulated.ListenToThePort();
  }
  // `count` default steps, each with a `timer`, step 1 holding after a PASS when asked.
  bool Load(int count, const std::string& timer, bool passHold = false) {
    HvtForm& form = simulated.form;
    form.ProDesGrid.SetRowCount(count + 1);
    for (int row = 1; row <= count; ++row) {
      WriteDefaultStep(form, row);
      // Every step gets the same timer.
      form.ProDesGrid.SetCell(kColTimer, row, timer);
    }
    // Only step 1 can hold.
    if (passHold) form.ProDesGrid.SetCell(kColPassHold, 1, "On");
    RenumberSteps(form.ProDesGrid);
    ProDesLoadBtnClick(form);
    // As in RunTest::Procedure, one timer tick finishes the download; the result is Downloaded.
    StepTimerTimer(simulated.run);
    return simulated.run.Downloaded;
  }
  // The window's idle loop for `ms`, or until `stopNow` says the operator presses Stop.
  void Idle(int ms, const std::function<bool()>& stopNow = {}) {
    for (int t = 0; t < ms; t += 10) {
      clock_.Advance(10);
      if (simulated.form.StepTimer.enabled) StepTimerTimer(simulated.run);
      simulated.port.Pump();
      // A stop asked for while a handler ran (StopAsked) is carried out here, after the handler
      // has returned.
      if (simulated.link.StopAsked) StopBtnClick(simulated.run);
      if (stopNow && stopNow()) {
        // The number of lines written before this Stop is recorded, so LinesAfter gives only what
        // the Stop and later steps wrote.
        stoppedAfter = static_cast<int>(simulated.port.Written().size());
        StopBtnClick(simulated.run);
      }
    }
  }
  // The lines written after the first `count`, without their line feeds.
  std::vector<std::string> LinesAfter(int count) const {
    const std::vector<std::string> lines = simulated.Lines();
    // Clamping to the size makes a count past the end give an empty list.
    return {lines.begin() + std::min<size_t>(lines.size(), static_cast<size_t>(count)),
            lines.end()};
  }

  FakeUi ui;
  // A value of 0 means no Stop was pressed from the stopNow predicate yet; the predicate checks it
  // so Stop is pressed once.
  int stoppedAfter = 0;

 private:
  testing::VirtualClock& clock_;

 public:
  // Declared after `ui` and `clock_`, so both are constructed before the station is built on them.
  testing::SimulatedStation simulated;
};

// Stop in every phase of a run: no test is switched on after it, the test goes off with
// the first line after it, and the tester ends with its test off.
TEST(StopPhasesTest, NoTestIsSwitchedOnAfterStop) {
  struct Phase {
    const char* name;
    const char* line;  // the stop comes while this line's exchange is under way
    int nth;           // counted after step 1 was switched on; 0: no line, see below
  };
  // The first five phases stop from inside a line's exchange. The last two have no line and are
  // caught by the Idle predicate below.
  const Phase phases[] = {
      {"reading step 1's result", "MEAS?", 1},
      {"clearing before step 2", "*CLS", 1},
      {"selecting step 2", "MANU:STEP 002", 1},
      {"between selecting step 2 and switching it on", "TEST:RET ON", 1},
      {"switching step 2 on", "FUNC:TEST ON", 1},
      {"waiting for step 2's end", "", 0},
      {"paused in a hold after step 1", "", 0},
  };
  for (const Phase& phase : phases) {
    // Each failure is labelled with its phase name.
    SCOPED_TRACE(phase.name);
    const std::string name = phase.name;
    // Each phase gets a fresh folder, clock and instrument, so no state carries over.
    testing::TempFolder folder;
    testing::VirtualClock clock;
    sim::Instrument instrument({});
    // The lambda captures `run` by reference; it is set below, before the wire can trip.
    hvt::Run* run = nullptr;
    testing::Tripwire wire(
        instrument, phase.line, phase.nth, [&run] { RequestStop(*run); }, "FUNC:TEST ON");
    BenchStation bench(wire, clock, folder.Path() / "HVT-7000");
    run = &bench.simulated.run;
    ASSERT_TRUE(bench.simulated.ConnectPort());
    // Only the hold phase loads a pass hold on step 1.
    ASSERT_TRUE(bench.Load(2, "30.0", name.find("hold") != std::string::npos));
    StartBtnClick(*run);
    bench.Idle(70000, [&] {
      // Once Stop has been pressed, the predicate stays false.
      if (bench.stoppedAfter > 0) return false;
      if (name.find("waiting") != std::string::npos)
        return run->CurStep == 2 && instrument.Testing(clock.NowMs());
      // Stop while paused: the run is not going but has not ended.
      if (name.find("hold") != std::string::npos) return !run->Running() && !run->RunEnded();
      return false;
    });
    // Phases with a line take the wire's count; the other phases take the one recorded in Idle.
    const int stoppedAfter = phase.nth > 0 ? wire.trippedAfter : bench.stoppedAfter;
    ASSERT_GT(stoppedAfter, 0);
    const std::vector<std::string> after = bench.LinesAfter(stoppedAfter);
    ASSERT_FALSE(after.empty());
    // The first line after the stop turns the test off, and no later line turns a test on.
    EXPECT_EQ(after.front(), "FUNC:TEST OFF;:FUNC:TEST?");
    EXPECT_EQ(std::count(after.begin(), after.end(), "FUNC:TEST ON;:FUNC:TEST?"), 0);
    EXPECT_FALSE(instrument.Testing(clock.NowMs()));
    EXPECT_FALSE(run->Running());
    // The asked-for stop was carried out and its flag cleared.
    EXPECT_FALSE(bench.simulated.link.StopAsked);
  }
}

// A test left running by a station that died during it: the next station's connect turns
// it off before it writes anything, says so once, and its run judges a test of its own.
TEST(TestLeftRunningTest, TheConnectTurnsItOffAndTheRunJudgesItsOwnTest) {
  testing::TempFolder folder;
  testing::VirtualClock clock;
  // One instrument outlives the first station and serves the next ones.
  sim::Instrument instrument({});
  {
    BenchStation dying(instrument, clock, folder.Path() / "first");
    ASSERT_TRUE(dying.simulated.ConnectPort());
    ASSERT_TRUE(dying.Load(1, "30.0"));
    StartBtnClick(dying.simulated.run);
    ASSERT_TRUE(instrument.Testing(clock.NowMs()));
  }  // gone without a word, as after SIGKILL or a power cut
  // Earlier notes are discarded, so the notes read below cover only the next station.
  instrument.TakeNotes();

  BenchStation next(instrument, clock, folder.Path() / "next");
  ASSERT_TRUE(next.simulated.ConnectPort());
  // The connect asks the test state and turns the test off before setting up anything else.
  EXPECT_EQ(next.LinesAfter(0),
            (std::vector<std::string>{"*CLS", "*IDN?", "FUNC:TEST?", "FUNC:TEST OFF;:FUNC:TEST?",
                                      "TEST:RET ON;:TEST:RET?", "MAIN:FUNC MANU;:MAIN:FUNC?"}));
  EXPECT_EQ(next.ui.Texts(), std::vector<std::string>{std::string(kTestLeftRunningMessage)});
  EXPECT_FALSE(instrument.Testing(clock.NowMs()));

  ASSERT_TRUE(next.Load(1, "1.0"));
  StartBtnClick(next.simulated.run);
  next.Idle(5000);
  EXPECT_EQ(next.simulated.form.TestResultGrid.Cell(kResultJudgement, 1), "PASS");
  const std::vector<std::string> notes = instrument.TakeNotes();
  // The notes show that the judged result comes from test 2, the new station's own, and not from
  // the one left running.
  EXPECT_NE(std::find(notes.begin(), notes.end(), "test 2 started at step 1"), notes.end());
  EXPECT_NE(std::find(notes.begin(), notes.end(), "MEAS? answered for test 2"), notes.end());
  EXPECT_EQ(std::find(notes.begin(), notes.end(), "MEAS? answered for test 1"), notes.end());
  EXPECT_EQ(next.ui.Texts().size(), 1u) << "told once";

  // With the test already off, a third connect shows no message.
  BenchStation third(instrument, clock, folder.Path() / "third");  // nothing left running
  ASSERT_TRUE(third.simulated.ConnectPort());
  EXPECT_TRUE(third.ui.boxes.empty());
}

// The receive handler fed line by line, with a scripted instrument.
class ReceiveLinesTest : public testing::FormTest {
 protected:
  ReceiveLinesTest() {
    Connect("HVT-7240");
    // Received characters are passed to the receive handler, so each Arrive is handled at once.
    port.SetRxCharHandler([this](int count) { HVTComRxChar(run, count); });
    run.ResultRow = 1;
    run.CurStep = 1;
    UnderTest("ACW");
  }
  // Row 1 is the row of an ACW (or `function`) step under test.
  void UnderTest(const std::string& function) {
    run.Current = {};
    run.Current.row = 1;
    run.Current.loop = 1;
    run.Current.step = 1;
    // The function stored here is what the parse checks the line's function against.
    run.Current.settings[kResultFunction] = function;
  }
  void Arrive(const std::string& text) {
    device.SendAt(clock.NowMs(), text);
    // Pumping delivers the sent text to the handler in the same call.
    port.Pump();
  }
  int MeasQueries() {
    // This counts the "MEAS?" lines the handler wrote.
    return static_cast<int>(std::count(device.lines.begin(), device.lines.end(), "MEAS?"));
  }
};

TEST_F(ReceiveLinesTest, OkInThreePiecesIsAnsweredOnce) {
  // Pieces are buffered until a line feed; only then is "OK" answered, and with one query.
  Arrive("O");
  Arrive("K");
  Arrive("\r\n");
  EXPECT_EQ(MeasQueries(), 1);
  EXPECT_EQ(link.LastCommand, "MEAS?");
}

TEST_F(ReceiveLinesTest, LongShortAndStrayLines) {
  const std::string line = "ACW ,PASS,1.500kV,0.250mA  ,T=001.0S\r\n";
  ASSERT_EQ(line.size(), 38u);
  link.LastCommand = "MEAS?";
  // With 40 characters the 38th is the first line feed, so the first 38 are parsed as the result
  // and nothing is asked again.
  Arrive(line + "\r\n");  // 40 characters, the 38th a line feed: parsed
  EXPECT_EQ(form.TestResultGrid.Cell(kResultJudgement, 1), "PASS");
  EXPECT_EQ(MeasQueries(), 0);

  link.LastCommand = "MEAS?";
  // Here characters 37 and 38 are "xx", so the 38th is no line feed; the line is rejected and
  // "MEAS?" is sent again.
  Arrive(line.substr(0, 36) + "xx\r\n");  // the 38th is no line feed: asked again
  EXPECT_EQ(MeasQueries(), 1);

  link.LastCommand = "MEAS?";
  Arrive("ACW ,PASS\r\n");  // a short line is no result either
  EXPECT_EQ(MeasQueries(), 2);

  // No measurement is awaited after this command, so a stray line is dropped and the buffer
  // emptied.
  link.LastCommand = "SYST:ERR?";
  Arrive("stray\r\n");  // nothing waits for it
  EXPECT_EQ(MeasQueries(), 2);
  EXPECT_TRUE(link.RxBuffer.empty());
}

TEST_F(ReceiveLinesTest, ParseMeasurementPerFunctionAndBand) {
  struct Case {
    const char* name;
    const char* model;
    const char* function;
    const char* hiSet;
    const char* line;  // 36 characters, without "\r\n"
    const char* judgement;
    const char* first;
    const char* second;
    const char* time;
  };
  // The HiSet band sets the current's digits: 0.250 mA stays "0.250 mA" under 0.500, becomes "0.25
  // mA" under 5.00, and 12.25 mA becomes "12.3 mA" under 20.0. A " HI " judgement shows as
  // "FAIL(HI)".
  const Case cases[] = {
      {"AcwSmallHi", "HVT-7240", "ACW", "0.500", "ACW ,PASS,1.500kV,0.250mA  ,T=001.0S", "PASS",
       "1.500 kV", "0.250 mA", "1.0 S"},
      {"AcwMidHi", "HVT-7240", "ACW", "5.00", "ACW ,PASS,1.500kV,0.250mA  ,T=001.0S", "PASS",
       "1.500 kV", "0.25 mA", "1.0 S"},
      {"AcwHighHi", "HVT-7240", "ACW", "20.0", "ACW , HI ,1.500kV,12.25mA  ,T=001.0S", "FAIL(HI)",
       "1.500 kV", "12.3 mA", "1.0 S"},
      {"DcwEmptyJudgement", "HVT-7240", "DCW", "1.000", "DCW ,    ,2.000kV,0.100mA  ,T=002.5S", "",
       "2.000 kV", "0.100 mA", "2.5 S"},
      {"Gb", "HVT-7240", "GB", "100.0", "GB  ,PASS,25.00A ,050.0mOhm,T=003.0S", "PASS", "25.00 A",
       "50.0 mOhm", "3.0 S"},
      {"IrMegohm", "HVT-7140", "IR", "9999", "IR  ,PASS,0.500kV,0550M Ohm,T=001.0S", "PASS",
       "0.500 kV", "0550 MOhm", "1.0 S"},
      {"IrGigohmM", "HVT-7240", "IR", "50.00", "IR  ,PASS,0.500kV, 0300MOhm,T=001.0S", "PASS",
       "0.500 kV", "0300 MOhm", "1.0 S"},
      {"IrGigohmG", "HVT-7240", "IR", "50.00", "IR  ,PASS,0.500kV,5.500GOhm,T=001.0S", "PASS",
       "0.500 kV", "5.500 GOhm", "1.0 S"},
      {"IrOverRange", "HVT-7240", "IR", "50.00", "IR  ,PASS,0.500kV,>50.0GOhm,T=001.0S", "PASS",
       "0.500 kV", ">50.0 GOhm", "1.0 S"},
      {"IrMegohmOverRange", "HVT-7140", "IR", "9999", "IR  ,PASS,0.500kV,>999M Ohm,T=001.0S",
       "PASS", "0.500 kV", ">999 MOhm", "1.0 S"},
  };
  for (const Case& c : cases) {
    form.ModelName = c.model;
    // Row 1 is cleared across columns 0 to 19, so one case's cells cannot pass for the next
    // case's.
    form.TestResultGrid.ClearRect(0, 1, 19, 1);
    UnderTest(c.function);
    run.Loaded.steps.assign(1, {});
    // The band comes from the loaded step, not from the grid on screen.
    run.Loaded.steps[0][kColHiSet] = c.hiSet;  // the step under test as the tester holds it
    run.BadMeasure = false;
    const std::string line = std::string(c.line) + "\r\n";
    ASSERT_EQ(line.size(), 38u) << c.name;
    ParseMeasurement(run, line);
    EXPECT_FALSE(run.BadMeasure) << c.name;
    EXPECT_EQ(form.TestResultGrid.Cell(kResultJudgement, 1), c.judgement) << c.name;
    EXPECT_EQ(form.TestResultGrid.Cell(kResultFirstReading, 1), c.first) << c.name;
    EXPECT_EQ(form.TestResultGrid.Cell(kResultSecondReading, 1), c.second) << c.name;
    EXPECT_EQ(form.TestResultGrid.Cell(kResultTime, 1), c.time) << c.name;
  }
  UnderTest("DCW");
  // An ACW line for a DCW step is rejected as another function.
  ParseMeasurement(run, "ACW ,PASS,1.500kV,0.250mA  ,T=001.0S\r\n");
  EXPECT_TRUE(run.BadMeasure) << "another function";
  run.BadMeasure = false;
  UnderTest("ACW");
  // A reading that is no number sets BadMeasure.
  ParseMeasurement(run, "ACW ,PASS,1.5x0kV,0.250mA  ,T=001.0S\r\n");
  EXPECT_TRUE(run.BadMeasure) << "a reading that is no number";
}

}  // namespace
}  // namespace hvt
