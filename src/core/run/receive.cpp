#include "run/receive.h"

#include "shell/hvt_form.h"

namespace hvt {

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
  // A complete line that nothing waits for is dropped.
  form.RxBuffer.clear();
}

}  // namespace hvt
