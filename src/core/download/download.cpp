/*
 * Runs the Loading download and guards Start. Loading shows the progress panel and enables
 * StepTimer; the next tick runs DownloadProcedure. That clears the tester, sends each designer row
 * through DownloadStep and, on success, stores the screen's steps in run.Loaded. Each step is
 * first screened by StepCellProblems; then its parameter commands are sent and read back one by
 * one. The function's limits are reset before Hi_Set, and the error queue is read after the last
 * command. Link.CommandFailed carries the outcome between these functions.
 */
#include "download/download.h"

#include "designer/procedure_check.h"
#include "designer/step_record.h"
#include "designer/validation.h"
#include "download/function_preparation.h"
#include "download/step_commands.h"
#include "instrument/model_table.h"
#include "link/transport.h"
#include "run/run.h"
#include "run/run_control.h"
#include "shell/hvt_form.h"

namespace hvt {
namespace {

// A parameter that did not verify (or may not be sent): its cell selected, the operator
// told, by the parameter message unless a more telling one is given.
void ReportParameterFailure(Run& run, int step, int col, std::string message = {}) {
  HvtForm& form = run.form;
  form.LoadParaHVTPanel.visible = false;
  Grid& grid = form.ProDesGrid;
  grid.selection = {col, step, col, step};
  grid.currentCol = col;
  grid.currentRow = step;
  Grid& results = form.TestResultGrid;
  const int resultCol = ResultColumnOfParameter(col);
  // The result-grid cell is selected only when the run's result row has content in column 0 and
  // the parameter has a result column.
  if (!results.Cell(0, run.ResultRow).empty() && resultCol >= 0) {
    results.selection = {resultCol, run.ResultRow, resultCol, run.ResultRow};
  }
  // With no message given, the parameter's label is joined to the generic error text.
  if (message.empty())
    message = std::string(ParameterLabel(col)) + std::string(kParameterErrorText);
  form.ui.ShowBox(form.WarningCaption, "Step" + std::to_string(step) + message, BoxIcon::Warning,
                  BoxButtons::Ok);
}

// The line went away during the download (it was reported once as off-line), or a stop
// was asked for: nothing more is said about the parameter that could not be sent.
bool LineLost(const Link& link) {
  return link.State == LinkState::Lost || LineAbandoned(link);
}

}  // namespace

LoadedProcedure ProcedureOnScreen(const HvtForm& form) {
  LoadedProcedure procedure;
  procedure.name = form.ProDesGroupBox.caption;
  const Grid& grid = form.ProDesGrid;
  // Rows from 1 on are the steps; row 0 is not part of the procedure.
  for (int row = 1; row < grid.RowCount(); ++row)
    procedure.steps.push_back(ReadRowCells(grid, row));
  return procedure;
}

bool LoadedIsOnScreen(const HvtForm& form, const Run& run) {
  // Only the steps are compared, not the procedure's name.
  return run.Downloaded && ProcedureOnScreen(form).steps == run.Loaded.steps;
}

void StartLoadedProcedure(Run& run) {
  HvtForm& form = run.form;
  // Start is held back only when idle, after a download, with different steps on screen. Before
  // any download Start goes ahead.
  if (!run.Running() && run.Downloaded && !LoadedIsOnScreen(form, run)) {
    form.ui.ShowBox(
        form.WarningCaption,
        std::string(kProcedureChangedText) + form.ModelName + std::string(kLoadAgainText),
        BoxIcon::Warning, BoxButtons::Ok);
    return;
  }
  StartBtnClick(run);
}

void ProDesLoadBtnClick(HvtForm& form) {
  form.LoadStepsDone = 0;
  form.LoadStepsTotal = form.ProDesGrid.RowCount() - 1;
  form.LoadStartedMs = form.clock.NowMs();
  form.LoadParaHVTPanel.visible = true;
  form.ProDesPanel.enabled = false;
  form.StepTimer.enabled = true;
}

std::string LoadingElapsedText(const HvtForm& form) {
  // Before any download has started both fields are 0 and the text is "0:00". Seconds are padded
  // to two digits: 67 s gives "1:07".
  const bool started = form.LoadStartedMs > 0 || form.LoadStepsTotal > 0;
  const long long seconds = started ? (form.clock.NowMs() - form.LoadStartedMs) / 1000 : 0;
  const long long rest = seconds % 60;
  return std::to_string(seconds / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

void DownloadTimerTick(Run& run) {
  HvtForm& form = run.form;
  // The timer is switched off first, so one tick starts at most one download. A tick with the
  // panel hidden belongs to a test run.
  form.StepTimer.enabled = false;
  if (!form.LoadParaHVTPanel.visible) return;
  DownloadProcedure(run);
}

bool DownloadProcedure(Run& run) {
  HvtForm& form = run.form;
  form.ProDesLoadBtn.enabled = false;
  LoadProcedureStep(run);
  if (run.link.CommandFailed) {
    run.Downloaded = false;
    form.ProDesLoadBtn.enabled = true;
    form.LoadParaHVTPanel.visible = false;
    return false;
  }
  run.Downloaded = true;
  // Loaded is captured from the screen after the download, so later edits make LoadedIsOnScreen
  // false.
  run.Loaded = ProcedureOnScreen(form);
  form.LoadParaHVTPanel.visible = false;
  form.ProDesPanel.enabled = true;
  form.FocusedControl = Focus::ProDesPanel;
  return true;
}

void LoadProcedureStep(Run& run) {
  HvtForm& form = run.form;
  Link& link = run.link;
  link.CommandFailed = false;
  form.PagesEnabled = false;
  const int steps = form.ProDesGrid.RowCount() - 1;
  form.LoadStepsTotal = steps;
  form.LoadStepsDone = 0;
  form.LoadStartedMs = form.clock.NowMs();
  // Clear is sent once, before the first step.
  SendCommand(link, Keyword(Command::Clear));
  // The loop stops at the first failing step or a lost line. LoadStepsDone counts only completed
  // steps.
  for (int step = 1; step <= steps && !LineLost(link); ++step) {
    form.LoadParaHVTPanel.caption = std::string(kLoadingCaption) + std::to_string(step);
    run.OnRun.stepLoading(step);
    // Pending UI messages are processed between steps, so the caption can repaint and events run
    // during the download.
    form.ui.ProcessMessages();
    DownloadStep(run, step);
    if (link.CommandFailed) break;
    form.LoadStepsDone = step;
  }
  // A lost line counts as a failure even when the last command verified.
  if (LineLost(link)) link.CommandFailed = true;
  form.PagesEnabled = true;
  // On failure the designer panel is re-enabled here only while the link is still connected; on
  // success DownloadProcedure does it.
  if (link.CommandFailed && link.Connected()) {
    form.ProDesPanel.enabled = true;
    form.FocusedControl = Focus::ProDesPanel;
  }
}

void DownloadStep(Run& run, int step) {
  HvtForm& form = run.form;
  Link& link = run.link;
  // Nothing of a step goes to the tester while one of its cells may not.
  const std::vector<CellProblem> problems =
      StepCellProblems(form.ProDesGrid, step, FindModel(form.ModelName));
  // Only the first problem of the step is reported.
  if (!problems.empty()) {
    link.CommandFailed = true;
    ReportParameterFailure(run, step, problems.front().col, problems.front().message);
    return;
  }
  const RowCells row = ReadRowCells(form.ProDesGrid, step);
  const std::vector<ParameterCommand> commands =
      StepParameterCommands(row, FindModel(form.ModelName), form.CommaDecimalLocale);
  for (const ParameterCommand& command : commands) {
    // The function's present limits are brought down just before the Hi_Set command is sent.
    if (command.col == kColHiSet) ResetFunctionDefaults(link, step);
    if (LineLost(link)) {
      link.CommandFailed = true;
      form.LoadParaHVTPanel.visible = false;
      return;
    }
    // CommandFailed is cleared before each command, so every verification stands on its own.
    link.CommandFailed = false;
    // A command marked numberError is never sent and counts as failed.
    if (command.numberError) {
      link.CommandFailed = true;  // nothing that is no number goes to the instrument
    } else {
      SendAndVerify(link, command.command, command.argument, command.expected, command.function);
    }
    if (LineLost(link)) {
      form.LoadParaHVTPanel.visible = false;
      return;
    }
    if (link.CommandFailed) {
      ReportParameterFailure(run, step, command.col);
      return;
    }
  }
  // The error queue is read only after every parameter of the step has verified.
  CheckInstrumentError(link, step);
}

}  // namespace hvt
