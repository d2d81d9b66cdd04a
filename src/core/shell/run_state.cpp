/*
 * Resets the form to idle after a run ends, and marks the procedure as no longer known to be
 * downloaded.
 */
#include "shell/run_state.h"

#include "shell/hvt_form.h"

namespace hvt {

void ShowRunEnded(HvtForm& form) {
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

void ForgetDownload(HvtForm& form) {
  form.Downloaded = false;
  // An enabled Save button stands for unsaved designer edits.
  const bool designerEditing = form.ProDesSaveBtn.enabled;
  form.ProDesLoadBtn.enabled = !designerEditing;
}

}  // namespace hvt
