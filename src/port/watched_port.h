// A serial port that the window's idle loop watches, and the factory that makes the
// platform's own: the window and the automation tool get their port here.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/serial_port.h"

namespace hvt {

class WatchedPort : public SerialPort {
 public:
  // A descriptor that becomes readable when characters arrive or the line hangs up, or -1
  // when the watcher must poll instead.
  virtual int WaitHandle() const = 0;
  // Reports waiting characters through the received-characters handler, and notices a
  // line that went away (Active() turns false).
  virtual void NotifyIfData() = 0;
  // Told true after every open and false before every close, so that a watcher never
  // waits on a closed descriptor.
  void SetOpenHandler(std::function<void(bool open)> handler) { onOpen_ = std::move(handler); }

 protected:
  void TellOpen(bool open) {
    if (onOpen_) onOpen_(open);
  }

 private:
  std::function<void(bool)> onOpen_;
};

// The platform's serial port; port numbers map to devices as PortDevicePath says.
std::unique_ptr<WatchedPort> MakeSerialPort(const std::string& dataRoot);

}  // namespace hvt
