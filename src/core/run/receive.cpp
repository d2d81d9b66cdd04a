#include "run/receive.h"

#include "instrument/commands.h"
#include "link/transport.h"
#include "run/measurement.h"
#include "run/result_table.h"
#include "run/run_state.h"
#include "shell/hvt_form.h"

namespace hvt {
namespace {

const std::string kMeasureQuery = Query(Command::Measure);

void EndRunOnBadMeasure(HvtForm& form) {
  form.ui.ShowBox(form.WarningCaption, std::string(kMeasureErrorMessage), BoxIcon::Warning,
                  BoxButtons::Ok);
  ShowRunEnded(form, kMeasureErrorReason);
  TellRunEnded(form, RunEnd::MeasureError);
}

}  // namespace

void HVTComRxChar(HvtForm& form, int count) {
  if (count <= 0) return;
  const std::string text = form.HVTCom.ReadText();
  form.RxBuffer += text;
  // A line that never ends is noise, not a reply: keep only its newest characters, so
  // that the buffer stays small and the next line feed still ends a line.
  if (form.RxBuffer.size() > kMaxRxBufferChars) {
    form.RxBuffer.erase(0, form.RxBuffer.size() - kMaxRxBufferChars);
  }
  if (text.empty() || text.back() != '\n') return;  // the line is not complete yet
  form.ReceiveMemo = form.RxBuffer;

  if (form.RxBuffer == kTestEndLine) {
    form.RxBuffer.clear();
    SendCommand(form, kMeasureQuery);
    return;
  }
  if (form.LastCommand != kMeasureQuery) {
    form.RxBuffer.clear();  // a complete line that nothing waits for is dropped
    form.MeasRetry = 0;
    return;
  }
  // A result line is exactly 38 characters; a longer text counts when its 38th is the line
  // feed. A shorter line is no result either: it is asked for again, so that no row is
  // judged without its measurement.
  const std::string& buffer = form.RxBuffer;
  if (buffer.size() >= kMeasurementLineLength && buffer[kMeasurementLineLength - 1] == '\n') {
    ParseMeasurement(form, buffer.substr(0, kMeasurementLineLength));
  } else {
    form.BadMeasure = true;
  }
  if (form.BadMeasure) {
    form.BadMeasure = false;
    form.RxBuffer.clear();
    // A bad line's judgement is no verdict: it must not stand if no good line follows.
    form.TestResultGrid.SetCell(kResultJudgement, form.ResultRow, "");
    if (form.MeasRetry <= kMaxMeasureRetries) {
      ++form.MeasRetry;
      SendCommand(form, kMeasureQuery);
      return;
    }
    EndRunOnBadMeasure(form);
    return;
  }
  form.MeasRetry = 0;
  form.RxBuffer.clear();
  form.RowJudged = true;
  TellStepJudged(form, form.ResultRow);
  if (form.Running) MakeRunDecision(form);
}

}  // namespace hvt
