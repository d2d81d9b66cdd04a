/*
 * Each tick disarms the one-shot timer, then runs a download step while the loading panel shows,
 * else a run step.
 */
#include "run/step_timer.h"

#include "download/download.h"
#include "run/run_control.h"
#include "shell/hvt_form.h"

namespace hvt {

void StepTimerTimer(HvtForm& form) {
  form.StepTimer.enabled = false;
  if (form.LoadParaHVTPanel.visible) {
    DownloadTimerTick(form);
    return;
  }
  RunTimerTick(form);
}

}  // namespace hvt
