#include "run/run_control.h"

#include "common/number_text.h"
#include "designer/step_record.h"
#include "designer/validation.h"
#include "instrument/vocabulary.h"
#include "link/transport.h"
#include "run/result_table.h"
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
  results.ClearRect(0, 1, kTestResultColumns - 1, results.RowCount() - 1);
  results.SetRowCount(2);
}

void FreshRunStart(HvtForm& form) {
  if (form.TestModeRadio.index == 0) {  // Single
    ClearResults(form);
    form.ResultRow = 1;
  } else {
    ++form.ResultRow;
  }
  form.CurStep = 1;
  form.CurLoop = 1;
  form.RunHalted = false;
  form.RunEnded = false;
}

bool ResumeHolds(const HvtForm& form) {
  if (form.RunEnded || !form.RunHalted) return false;
  const bool passed = ResultRowPassed(form);
  return (ParseSwitch(form.PassHold) == Switch::On && passed) ||
         (ParseFailMode(form.FailMode) == FailMode::Hold && !passed);
}

bool LoopInRange(const std::string& text) {
  const std::optional<long long> loops = ParseWholeNumber(text);
  return loops && *loops >= 1 && *loops <= kMaxLoops;
}

}  // namespace

int LoopCount(const HvtForm& form) {
  const std::optional<long long> loops = ParseWholeNumber(form.LoopEdit.text);
  return loops && *loops >= 1 ? static_cast<int>(*loops) : 1;
}

void ShowRunStatus(HvtForm& form) {
  const int steps = form.ProDesGrid.RowCount() - 1;
  if (form.Running) {
    form.RunStatusText = "Testing step " + std::to_string(form.CurStep) + " of " +
                         std::to_string(steps) + ", loop " + std::to_string(form.CurLoop) + " of " +
                         std::to_string(LoopCount(form));
  } else if (form.RunEnded) {
    form.RunStatusText = std::string(kRunEndedText);
  } else if (form.RunHalted && !form.RunStatusText.empty()) {
    form.RunStatusText = "Run halted after step " + std::to_string(form.CurStep);
  }
}

std::string LoadedProcedureText(const HvtForm& form) {
  if (!form.Downloaded) return std::string(kNothingLoadedText);
  const int steps = form.LoadedProcedureSteps;
  const std::string& name = form.LoadedProcedureName;
  return "Loaded in the tester: " + (name.empty() ? std::string(kUnsavedProcedureName) : name) +
         ", " + std::to_string(steps) + (steps == 1 ? " step" : " steps");
}

void StartBtnClick(HvtForm& form) {
  if (form.Running) return;
  if (!form.Downloaded) {
    Warn(form, std::string(kNotLoadedMessage) + form.ModelName);
    return;
  }
  form.Running = true;
  form.StartBtn.enabled = false;
  form.MeasSaveBtn.enabled = false;
  form.ClearTestResultBtn.enabled = false;
  form.TestStatusPanel.enabled = false;
  form.StopBtn.enabled = true;
  form.MeasRetry = 0;
  const bool resume = ResumeHolds(form);
  if (resume) {
    ++form.CurStep;
    ++form.ResultRow;
  } else {
    FreshRunStart(form);
  }
  TellRunStarted(form, !resume);
  form.TestResultGrid.selectionColor = Color::Red;
  ShowRunStatus(form);
  StartTestStep(form, form.CurStep);
  form.TestStatusPanel.enabled = form.Connected();
  form.FocusedControl = Focus::TestResultGrid;
  form.TestModeGroupBox.enabled = false;
}

void StopBtnClick(HvtForm& form) {
  // Only a test still under way is marked "STOP"; a row already judged keeps its verdict,
  // and Stop on a paused run ends it.
  const bool testUnderWay = form.Running && !form.RowJudged;
  if (!testUnderWay) form.RunEnded = true;
  ShowRunHalted(form);
  form.RxBuffer.clear();
  if (testUnderWay) {
    form.TestResultGrid.SetCell(kResultJudgement, form.ResultRow, std::string(kStopText));
  }
  TellRunEnded(form, RunEnd::Stopped);
  SendAndVerify(form, Command::TestSwitch, kOffArgument, std::string(kTestStoppedReply));
  form.TestModeGroupBox.enabled = true;
  ShowRunStatus(form);
}

void ClearTestResultBtnClick(HvtForm& form) {
  ClearResults(form);
  form.ResultRow = 0;
}

void LoopEditExit(HvtForm& form) {
  if (form.LoopEdit.text.empty()) {
    form.LoopEdit.text = "1";
    return;
  }
  if (!LoopInRange(form.LoopEdit.text)) {
    Warn(form, kLoopRangeMessage);
    form.FocusedControl = Focus::LoopEdit;
    form.InputInvalid = true;
  } else {
    form.InputInvalid = false;
  }
}

void LoopEditKeyDown(HvtForm& form, int key) {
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

void TestResultGridMouseDown(HvtForm& form, int row) {
  Grid& results = form.TestResultGrid;
  if (form.Running) {
    results.selection = {0, form.ResultRow, kLastRecordColumn, form.ResultRow};
    results.currentRow = form.ResultRow;
    return;
  }
  if (row < 1 || row >= results.RowCount()) return;
  results.selection = {0, row, kLastRecordColumn, row};
  results.currentRow = row;
}

void RunTimerTick(HvtForm& form) {
  if (!form.Running) return;
  ++form.CurStep;
  ++form.ResultRow;
  ShowRunStatus(form);
  StartTestStep(form, form.CurStep);
}

void StartTestStep(HvtForm& form, int step) {
  Grid& results = form.TestResultGrid;
  if (results.RowCount() > 1) results.SetRowCount(form.ResultRow + 1);
  results.currentRow = form.ResultRow;
  results.selection = {0, form.ResultRow, kLastRecordColumn, form.ResultRow};
  FillResultRow(form, form.ResultRow, step);
  form.RowJudged = false;

  const int steps = form.ProDesGrid.RowCount() - 1;
  if (steps < 2 || step == steps) {
    form.PassHold.clear();
    form.FailMode.clear();
  } else {
    form.PassHold = form.ProDesGrid.Cell(kColPassHold, step);
    form.FailMode = form.ProDesGrid.Cell(kColFailMode, step);
  }
  // The instrument step that the download wrote for this row.
  const std::string text = StepCellSelectionText(form.ProDesGrid.Cell(kColStep, step));
  SendCommand(form, Keyword(Command::Clear));
  SendAndVerify(form, Command::Step, text, text);
  SendAndVerify(form, Command::TestReturn, kOnArgument, std::string(kOnArgument));
  SendAndVerify(form, Command::TestSwitch, kOnArgument, std::string(kTestOnReply));
}

}  // namespace hvt
