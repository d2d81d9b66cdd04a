#include "run/receive.h"

#include "instrument/commands.h"
#include "link/transport.h"
#include "run/measurement.h"
#include "run/result_table.h"
#include "run/run.h"
#include "run/run_state.h"
#include "shell/hvt_form.h"

namespace hvt {
namespace {

const std::string kMeasureQuery = Query(Command::Measure);

void EndRunOnBadMeasure(Run& run) {
  HvtForm& form = run.form;
  ShowEventWarning(form, std::string(kMeasureErrorMessage));
  ShowRunEnded(run, kMeasureErrorReason);
  TellRunEnded(run, RunEnd::MeasureError);
}

}  // namespace

void HVTComRxChar(Run& run, int count) {
  HvtForm& form = run.form;
  Link& link = run.link;
  if (count <= 0) return;
  const std::string text = link.HVTCom.ReadText();
  link.RxBuffer += text;
  // A line that never ends is noise, not a reply: keep only its newest characters, so
  // that the buffer stays small and the next line feed still ends a line.
  if (link.RxBuffer.size() > kMaxRxBufferChars) {
    link.RxBuffer.erase(0, link.RxBuffer.size() - kMaxRxBufferChars);
  }
  if (text.empty() || text.back() != '\n') return;  // the line is not complete yet
  form.ReceiveMemo = link.RxBuffer;

  if (link.RxBuffer == kTestEndLine) {
    link.RxBuffer.clear();
    SendCommand(link, kMeasureQuery);
    return;
  }
  if (link.LastCommand != kMeasureQuery) {
    link.RxBuffer.clear();  // a complete line that nothing waits for is dropped
    run.MeasRetry = 0;
    return;
  }
  // A result line is exactly 38 characters; a longer text counts when its 38th is the line
  // feed. A shorter line is no result either: it is asked for again, so that no row is
  // judged without its measurement.
  const std::string& buffer = link.RxBuffer;
  if (buffer.size() >= kMeasurementLineLength && buffer[kMeasurementLineLength - 1] == '\n') {
    ParseMeasurement(run, buffer.substr(0, kMeasurementLineLength));
  } else {
    run.BadMeasure = true;
  }
  if (run.BadMeasure) {
    run.BadMeasure = false;
    link.RxBuffer.clear();
    // A bad line's judgement is no verdict: it must not stand if no good line follows.
    run.Current.judgement.clear();
    ShowResultRow(run);
    if (run.MeasRetry <= kMaxMeasureRetries) {
      ++run.MeasRetry;
      SendCommand(link, kMeasureQuery);
      return;
    }
    EndRunOnBadMeasure(run);
    return;
  }
  run.MeasRetry = 0;
  link.RxBuffer.clear();
  TellStepJudged(run);
  if (run.Running()) MakeRunDecision(run);
}

}  // namespace hvt
