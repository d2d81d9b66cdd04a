#include "run/run_state.h"

#include "designer/designer_modes.h"
#include "instrument/vocabulary.h"
#include "run/result_table.h"
#include "shell/hvt_form.h"

namespace hvt {

void ShowRunEnded(HvtForm& form, std::string_view reason) {
  const bool underWay = form.Running || (!form.RunEnded && !form.RunStatusText.empty());
  if (underWay) form.RunStatusText = std::string(kRunEndedText) + std::string(reason);
  form.RunEnded = true;
  ShowRunHalted(form);
  form.TestModeGroupBox.enabled = true;
}

void ShowRunHalted(HvtForm& form) {
  form.Running = false;
  form.RunHalted = true;
  form.StartBtn.enabled = true;
  form.MeasSaveBtn.enabled = true;
  form.ClearTestResultBtn.enabled = true;
  form.StopBtn.enabled = false;
  form.TestResultGrid.selectionColor = Color::Yellow;
}

bool ResultRowPassed(const HvtForm& form) {
  return ParseVerdict(form.TestResultGrid.Cell(kResultJudgement, form.ResultRow)) == Verdict::Pass;
}

bool ResultSaveAllowed(const HvtForm& form) {
  const Grid& results = form.TestResultGrid;
  const bool rows = results.RowCount() > 1 && !results.Cell(kResultLoop, 1).empty();
  return rows && !form.Running && form.MeasSaveBtn.enabled;
}

void TellRunStarted(HvtForm& form, bool fresh) {
  form.RunOpen = true;
  const auto& tell = fresh ? form.OnRun.started : form.OnRun.resumed;
  if (tell) tell();
}

void TellStepJudged(HvtForm& form, int row) {
  if (form.OnRun.stepJudged) form.OnRun.stepJudged(row);
}

void TellRunEnded(HvtForm& form, RunEnd why) {
  if (!form.RunOpen) return;
  form.RunOpen = false;
  if (form.OnRun.ended) form.OnRun.ended(why);
}

void ListenToTheLink(HvtForm& form) {
  form.OnLink.lineLost = [&form] {
    ShowRunEnded(form, kLineLostReason);
    ForgetDownload(form);
    TellRunEnded(form, RunEnd::LineLost);  // a run going on or paused ends with the line
  };
  form.OnLink.identified = [&form] { ForgetDownload(form); };
}

void ForgetDownload(HvtForm& form) {
  form.Downloaded = false;
  form.ProDesLoadBtn.enabled = !InEditMode(form);
}

}  // namespace hvt
