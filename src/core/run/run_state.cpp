#include "run/run_state.h"

#include "run/result_table.h"
#include "shell/hvt_form.h"

namespace hvt {

void ShowRunEnded(HvtForm& form, std::string_view reason) {
  const bool underWay = form.Running || (!form.RunEnded && !form.RunStatusText.empty());
  if (underWay) form.RunStatusText = std::string(kRunEndedText) + std::string(reason);
  form.RunEnded = true;
  form.Running = false;
  form.RunHalted = true;
  form.TestModeGroupBox.enabled = true;
  form.StartBtn.enabled = true;
  form.MeasSaveBtn.enabled = true;
  form.ClearTestResultBtn.enabled = true;
  form.StopBtn.enabled = false;
  form.TestResultGrid.selectionColor = Color::Yellow;
}

bool ResultSaveAllowed(const HvtForm& form) {
  const Grid& results = form.TestResultGrid;
  const bool rows = results.RowCount() > 1 && !results.Cell(kResultLoop, 1).empty();
  return rows && !form.Running && form.MeasSaveBtn.enabled;
}

void ListenToTheLink(HvtForm& form) {
  form.OnLink.lineLost = [&form] {
    ShowRunEnded(form, kLineLostReason);
    ForgetDownload(form);
  };
  form.OnLink.identified = [&form] { ForgetDownload(form); };
}

void ForgetDownload(HvtForm& form) {
  form.Downloaded = false;
  const bool designerEditing = form.ProDesSaveBtn.enabled;
  form.ProDesLoadBtn.enabled = !designerEditing;
}

}  // namespace hvt
