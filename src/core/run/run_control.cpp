/*
 * Drives a run of the downloaded procedure from the form: Start, Stop, Clear, the loop edit, grid
 * clicks and the step timer. StartBtnClick checks the serial number and the download, then decides
 * between a fresh run and a resume. It disables the buttons, tells the listeners and calls
 * StartTestStep. RunTimerTick moves to the next step and row and calls StartTestStep again, which
 * fills the row and sends the step's commands. StopBtnClick halts the run, switches the test off,
 * marks the row and tells the end. The link's StopAsked flag, set by RequestStop, blocks Start and
 * the timer until StopBtnClick clears it.
 */
#include "run/run_control.h"

#include "common/number_text.h"
#include "designer/step_record.h"
#include "designer/validation.h"
#include "instrument/vocabulary.h"
#include "link/transport.h"
#include "run/result_table.h"
#include "run/run.h"
#include "run/run_state.h"
#include "shell/hvt_form.h"

namespace hvt {
namespace {

constexpr int kLastRecordColumn = 18;  // a selected result row spans columns 0..18

void Warn(HvtForm& form, std::string_view text) {
  form.ui.ShowBox(form.WarningCaption, std::string(text), BoxIcon::Warning, BoxButtons::Ok);
}

void ClearResults(HvtForm& form) {
  Grid& results = form.TestResultGrid;
  // Clears every data row, keeping header row 0, then shrinks the grid to the header plus one
  // empty row.
  results.ClearRect(0, 1, kTestResultColumns - 1, results.RowCount() - 1);
  results.SetRowCount(2);
}

// Result rows neither saved to a file nor kept by the records would go: asked first.
bool ClearingRefused(Run& run, std::string_view question) {
  HvtForm& form = run.form;
  const Grid& results = form.TestResultGrid;
  // Rows count only when row 1 holds a loop number; an empty first row means nothing to lose.
  const bool rows = results.RowCount() > 1 && !results.Cell(kResultLoop, 1).empty();
  // rowsStored may be unset; then only a saved file protects the rows.
  const bool stored = run.OnRun.rowsStored && run.OnRun.rowsStored();
  if (!rows || form.ResultRowsSaved || stored) return false;
  // Any answer but Ok refuses the clearing.
  return form.ui.ShowBox(form.WarningCaption, std::string(question), BoxIcon::Warning,
                         BoxButtons::OkCancel) != BoxAnswer::Ok;
}

// A fresh run under the serial number of the unit tested last is asked about first.
bool SameUnitRefused(Run& run) {
  HvtForm& form = run.form;
  const std::string serial = Trim(form.DutSerialEdit.text);
  // Asks only when a serial number is entered, a run has started before (FirstRow >= 1) and the
  // trimmed numbers match, e.g. "4711 " after "4711".
  if (serial.empty() || run.FirstRow < 1 || serial != Trim(run.LastDutSerial)) return false;
  return form.ui.ShowBox(form.WarningCaption, serial + std::string(kTestedLastQuestion),
                         BoxIcon::Warning, BoxButtons::OkCancel) != BoxAnswer::Ok;
}

void FreshRunStart(Run& run) {
  HvtForm& form = run.form;
  // Single mode starts over at row 1 of a cleared table; the other mode appends the run's first
  // row below the last one.
  if (form.TestModeRadio.index == 0) {  // Single
    ClearResults(form);
    run.ResultRow = 1;
  } else {
    ++run.ResultRow;
  }
  run.CurStep = 1;
  run.CurLoop = 1;
}

bool ResumeHolds(const Run& run) {
  // A resume needs a phase that is neither Ended nor Running, plus the hold the last row set off:
  // PassHold on with a passed row, or FailMode Hold with a row that did not pass.
  if (run.RunEnded() || !run.RunHalted()) return false;
  const bool passed = ResultRowPassed(run);
  return (ParseSwitch(run.PassHold) == Switch::On && passed) ||
         (ParseFailMode(run.FailMode) == FailMode::Hold && !passed);
}

bool LoopInRange(const std::string& text) {
  const std::optional<long long> loops = ParseWholeNumber(text);
  // Accepts 1..kMaxLoops; text that is not a whole number fails.
  return loops && *loops >= 1 && *loops <= kMaxLoops;
}

}  // namespace

int LoopCount(const HvtForm& form) {
  const std::optional<long long> loops = ParseWholeNumber(form.LoopEdit.text);
  // Anything that is not a positive whole number counts as one loop; the kMaxLoops bound is not
  // applied here.
  return loops && *loops >= 1 ? static_cast<int>(*loops) : 1;
}

void ShowRunStatus(Run& run) {
  HvtForm& form = run.form;
  const int steps = run.Loaded.StepCount();
  if (run.Running()) {
    form.RunStatusText = "Testing step " + std::to_string(run.CurStep) + " of " +
                         std::to_string(steps) + ", loop " + std::to_string(run.CurLoop) + " of " +
                         std::to_string(LoopCount(form));
  } else if (run.RunEnded()) {
    form.RunStatusText = std::string(kRunEndedText);
  } else if (run.RunHalted() && !form.RunStatusText.empty()) {
    form.RunStatusText = "Run halted after step " + std::to_string(run.CurStep);
  }
}

std::string LoadedProcedureText(const Run& run) {
  if (!run.Downloaded) return std::string(kNothingLoadedText);
  const int steps = run.Loaded.StepCount();
  const std::string& name = run.Loaded.name;
  // E.g. an unnamed procedure with one step reads "Loaded in the tester: unsaved procedure, 1
  // step".
  return "Loaded in the tester: " + (name.empty() ? std::string(kUnsavedProcedureName) : name) +
         ", " + std::to_string(steps) + (steps == 1 ? " step" : " steps");
}

void StartBtnClick(Run& run) {
  HvtForm& form = run.form;
  Link& link = run.link;
  // Ignored while a run goes on or a stop is still pending.
  if (run.Running() || link.StopAsked) return;
  if (form.SerialRequired && Trim(form.DutSerialEdit.text).empty()) {
    Warn(form, std::string(kSerialRequiredMessage));
    form.FocusedControl = Focus::DutSerialEdit;
    return;
  }
  if (!run.Downloaded) {
    Warn(form, std::string(kNotLoadedMessage) + form.ModelName);
    return;
  }
  // Decided before any question: a resumed run skips both the same-unit and the clearing question.
  const bool resume = ResumeHolds(run);
  const bool single = form.TestModeRadio.index == 0;
  if (!resume && SameUnitRefused(run)) return;
  if (!resume && single && ClearingRefused(run, kStartClearsResultsQuestion)) return;
  // The phase is set before TellRunStarted and ShowRunStatus, so the status reads "Testing step
  // ...".
  run.Phase = resume ? RunPhase::Resumed : RunPhase::Running;
  form.StartBtn.enabled = false;
  form.MeasSaveBtn.enabled = false;
  form.ClearTestResultBtn.enabled = false;
  form.TestStatusPanel.enabled = false;
  form.StopBtn.enabled = true;
  run.MeasRetry = 0;
  // A resume goes on with the step after the held one, in a new row.
  if (resume) {
    ++run.CurStep;
    ++run.ResultRow;
  } else {
    FreshRunStart(run);
  }
  // The flag !resume marks a fresh run, which records FirstRow and the serial number.
  TellRunStarted(run, !resume);
  form.TestResultGrid.selectionColor = Color::Red;
  ShowRunStatus(run);
  StartTestStep(run, run.CurStep);
  // The panel stays disabled while the step's commands are sent and comes back only if the link is
  // still connected.
  form.TestStatusPanel.enabled = link.Connected();
  form.FocusedControl = Focus::TestResultGrid;
  form.TestModeGroupBox.enabled = false;
}

void StopBtnClick(Run& run) {
  HvtForm& form = run.form;
  Link& link = run.link;
  // Clearing the pending stop lets Start and the timer work again.
  link.StopAsked = false;
  // Only a test still under way is marked "STOP"; a row already judged keeps its verdict,
  // and Stop on a paused run ends it.
  const bool testUnderWay = run.Running() && !run.Current.judged;
  // The Stop button is already disabled before anything is sent.
  ShowRunHalted(run, testUnderWay ? RunPhase::Stopped : RunPhase::Ended);
  // Characters received before the stop are dropped, so they are not taken as the reply to the
  // switch-off.
  link.RxBuffer.clear();
  // The test goes off first: nothing shown, recorded or written may hold it up.
  SendAndVerify(link, Command::TestSwitch, kOffArgument, std::string(kTestStoppedReply));
  // The row is marked only while Current is still the run's newest row.
  if (testUnderWay && run.Current.row == run.ResultRow) {
    run.Current.judgement = std::string(kStopText);
    ShowResultRow(run);
  }
  // TellRunEnded reports only a run still open, so pressing Stop after an end tells nothing twice.
  TellRunEnded(run, RunEnd::Stopped);
  form.TestModeGroupBox.enabled = true;
  ShowRunStatus(run);
}

void RequestStop(Run& run) {
  if (StopKeyAllowed(run.form)) run.link.StopAsked = true;
}

void ClearTestResultBtnClick(Run& run) {
  if (ClearingRefused(run, kClearResultsQuestion)) return;
  ClearResults(run.form);
  // An appending run started next begins again at row 1, since FreshRunStart increments ResultRow.
  run.ResultRow = 0;
  run.LastEnd.reset();  // no rows, no verdict to show
}

void LoopEditExit(Run& run) {
  HvtForm& form = run.form;
  // An empty edit silently becomes 1, and InputInvalid is left as it was.
  if (form.LoopEdit.text.empty()) {
    form.LoopEdit.text = "1";
    return;
  }
  if (!LoopInRange(form.LoopEdit.text)) {
    Warn(form, kLoopRangeMessage);
    form.FocusedControl = Focus::LoopEdit;
    // Only leaving the edit sets InputInvalid; Enter in LoopEditKeyDown warns without setting it.
    form.InputInvalid = true;
  } else {
    form.InputInvalid = false;
  }
}

void LoopEditKeyDown(Run& run, int key) {
  HvtForm& form = run.form;
  if (key != kKeyEnter) return;
  if (form.LoopEdit.text.empty()) {
    form.LoopEdit.text = "1";
    return;
  }
  if (!LoopInRange(form.LoopEdit.text)) {
    Warn(form, kLoopRangeMessage);
    form.FocusedControl = Focus::LoopEdit;
  }
}

bool StartKeyAllowed(const HvtForm& form) {
  return form.ActivePage == Page::TestMonitor && form.PagesEnabled &&
         form.TestStatusPanel.enabled && form.StartBtn.enabled;
}

bool StopKeyAllowed(const HvtForm& form) {
  return form.StopBtn.enabled;
}

void DutSerialEditKeyDown(HvtForm& form, int key) {
  if (key == kKeyEnter) form.FocusedControl = Focus::StartBtn;
}

void TestResultGridMouseDown(Run& run, int row) {
  HvtForm& form = run.form;
  Grid& results = form.TestResultGrid;
  if (run.Running()) {
    // The click is overridden: the selection snaps back to the row under test.
    results.selection = {0, run.ResultRow, kLastRecordColumn, run.ResultRow};
    results.currentRow = run.ResultRow;
    return;
  }
  // Header row 0 and rows past the end are ignored.
  if (row < 1 || row >= results.RowCount()) return;
  results.selection = {0, row, kLastRecordColumn, row};
  results.currentRow = row;
}

void RunTimerTick(Run& run) {
  if (!run.Running() || run.link.StopAsked) return;  // a stop is on its way: no next test
  ++run.CurStep;
  ++run.ResultRow;
  ShowRunStatus(run);
  StartTestStep(run, run.CurStep);
}

void StartTestStep(Run& run, int step) {
  HvtForm& form = run.form;
  Link& link = run.link;
  Grid& results = form.TestResultGrid;
  // When the grid has data rows, its count becomes the row under test plus the header, which drops
  // any rows below it.
  if (results.RowCount() > 1) results.SetRowCount(run.ResultRow + 1);
  results.currentRow = run.ResultRow;
  results.selection = {0, run.ResultRow, kLastRecordColumn, run.ResultRow};
  FillResultRow(run, run.ResultRow, step);

  const int steps = run.Loaded.StepCount();
  // The last step, or a procedure with fewer than two steps, sets no hold (e.g. step 5 of 5), so
  // ResumeHolds finds nothing to resume after it.
  if (steps < 2 || step == steps) {
    run.PassHold.clear();
    run.FailMode.clear();
  } else {
    run.PassHold = run.Loaded.Cell(kColPassHold, step);
    run.FailMode = run.Loaded.Cell(kColFailMode, step);
  }
  // The instrument step that the download wrote for this row.
  const std::string text = StepCellSelectionText(run.Loaded.Cell(kColStep, step));
  // Clear first, then the step selection, then test return on; the switch-on is sent last, after
  // the step is selected.
  SendCommand(link, Keyword(Command::Clear));
  SendAndVerify(link, Command::Step, text, text);
  SendAndVerify(link, Command::TestReturn, kOnArgument, std::string(kOnArgument));
  SendAndVerify(link, Command::TestSwitch, kOnArgument, std::string(kTestOnReply));
}

}  // namespace hvt
