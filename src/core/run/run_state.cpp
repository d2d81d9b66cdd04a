/*
 * Moves a run into its halted or ended state on the form and tells the run's listeners about
 * starts, judged steps and ends. ShowRunHalted sets the phase and the idle buttons, and
 * ShowRunEnded adds the status line. TellRunStarted and TellRunEnded bracket a run with RunOpen,
 * so each end is told once. ListenToTheLink ties the link's lost-line and identified events to
 * ending the run and forgetting the download.
 */
#include "run/run_state.h"

#include "designer/designer_modes.h"
#include "instrument/vocabulary.h"
#include "run/result_table.h"
#include "run/run.h"
#include "shell/hvt_form.h"

namespace hvt {

void ShowRunEnded(Run& run, std::string_view reason) {
  HvtForm& form = run.form;
  // Counts as under way when running, or when halted with status text and not yet ended (a paused
  // or stopped run).
  const bool underWay = run.Running() || (!run.RunEnded() && !form.RunStatusText.empty());
  if (underWay) form.RunStatusText = std::string(kRunEndedText) + std::string(reason);
  ShowRunHalted(run, RunPhase::Ended);
  form.TestModeGroupBox.enabled = true;
}

void ShowRunHalted(Run& run, RunPhase phase) {
  HvtForm& form = run.form;
  run.Phase = phase;
  form.StartBtn.enabled = true;
  form.MeasSaveBtn.enabled = true;
  form.ClearTestResultBtn.enabled = true;
  form.StopBtn.enabled = false;
  form.TestResultGrid.selectionColor = Color::Yellow;
  // The next unit's serial number: a scan replaces the last one.
  form.FocusedControl = Focus::DutSerialEdit;
  form.SelectFocusedText = true;
}

bool ResultRowPassed(const Run& run) {
  return run.Current.row == run.ResultRow && run.Current.verdict() == Verdict::Pass;
}

bool ResultSaveAllowed(const Run& run) {
  const HvtForm& form = run.form;
  const Grid& results = form.TestResultGrid;
  const bool rows = results.RowCount() > 1 && !results.Cell(kResultLoop, 1).empty();
  return rows && !run.Running() && form.MeasSaveBtn.enabled;
}

void TellRunStarted(Run& run, bool fresh) {
  run.RunOpen = true;
  if (fresh) {
    // Only a fresh run records its first row and serial number and clears the last end; a resume
    // keeps them.
    run.FirstRow = run.ResultRow;
    run.LastDutSerial = run.form.DutSerialEdit.text;
    run.LastEnd.reset();
  }
  (fresh ? run.OnRun.started : run.OnRun.resumed)();  // a listener may still end the run before (a
                                                      // paused run started afresh)
  if (fresh) run.JudgedVerdicts.clear();
}

void TellStepJudged(Run& run) {
  run.Current.judged = true;
  // The verdict is appended before listeners hear it, so any listener that reads the run sees it
  // counted.
  run.JudgedVerdicts.push_back(run.Current.verdict());
  run.OnRun.stepJudged(run.Current);
}

void TellRunEnded(Run& run, RunEnd why) {
  // RunOpen guards against a second end, e.g. a line lost after Stop has already ended the run.
  if (!run.RunOpen) return;
  run.RunOpen = false;
  run.LastEnd = why;
  run.LastEndedAt = std::time(nullptr);
  run.OnRun.ended(why);
}

void ListenToTheLink(Run& run) {
  run.link.OnLink.lineLost.Listen([&run] {
    ShowRunEnded(run, kLineLostReason);
    ForgetDownload(run);
    TellRunEnded(run, RunEnd::LineLost);  // a run going on or paused ends with the line
    // Set after the end is told, so a later resume from this state starts counting from step 1.
    run.CurStep = 1;
  });
  run.link.OnLink.identified.Listen([&run] { ForgetDownload(run); });
}

void ForgetDownload(Run& run) {
  HvtForm& form = run.form;
  run.Downloaded = false;
  // Loading is enabled only outside the designer's edit mode.
  form.ProDesLoadBtn.enabled = !InEditMode(form);
}

}  // namespace hvt
