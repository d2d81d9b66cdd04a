/*
 * Disarms the one-shot StepTimer, then hands the tick to the download while LoadParaHVTPanel is
 * visible, otherwise to the run.
 */
#include "station/step_timer.h"

#include "download/download.h"
#include "run/run.h"
#include "run/run_control.h"
#include "shell/hvt_form.h"

namespace hvt {

void StepTimerTimer(Run& run) {
  HvtForm& form = run.form;
  form.StepTimer.enabled = false;
  if (form.LoadParaHVTPanel.visible) {
    DownloadTimerTick(run);
    return;
  }
  RunTimerTick(run);
}

}  // namespace hvt
