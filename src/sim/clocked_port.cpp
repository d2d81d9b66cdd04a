/*
 * Writes go to the LineDevice stamped with the clock's time, and are dropped while the port is
 * closed or the device's line is down. Pump and ReadText share received_, so text that Pump has
 * reported is still returned by the next ReadText.
 */
#include "sim/clocked_port.h"

namespace hvt::sim {

bool ClockedPort::Open(std::string& errorText) {
  if (!openError_.empty()) {
    errorText = openError_;
    return false;
  }
  open_ = true;
  received_.clear();
  return true;
}

void ClockedPort::WriteText(const std::string& text) {
  if (!Active()) return;
  written_.push_back(text);
  device_.Receive(clock_.NowMs(), text);
}

std::string ClockedPort::ReadText() {
  if (!open_) return {};
  std::string text = std::move(received_);
  received_.clear();
  text += device_.Transmit(clock_.NowMs());
  return text;
}

bool ClockedPort::Pump() {
  if (!open_) return false;
  received_ += device_.Transmit(clock_.NowMs());
  if (received_.empty()) return false;
  NotifyRxChar(static_cast<int>(received_.size()));
  return true;
}

}  // namespace hvt::sim
