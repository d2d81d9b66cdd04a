// How long the command transport waits after a line and before reading its reply. The
// standard pace waits fixed times; a faster pace may read a reply as soon as it is
// complete, but never counts one as missing sooner than the standard pace would.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/serial_port.h"

namespace hvt {

class Pace {
 public:
  virtual ~Pace() = default;
  // The port opened: a new link starts at this pace's own speed.
  virtual void LinkOpened() {}
  // A line is about to go out.
  virtual void BeforeLine(Clock&) {}
  // What the port held when the line went out (the exchange starts from an empty buffer).
  virtual void Discarded(const std::string&) {}
  // A line went out; `standardMs` is the standard pause after it.
  virtual void AfterLine(Clock& clock, int standardMs) = 0;
  // Before a reply is read: the standard pace waits `extraMs` more. A faster pace may
  // take what has arrived into `pending` (the read takes it from there) and return as
  // soon as `lines` line ends are in, but not before the standard time when they are not.
  virtual void BeforeRead(SerialPort& port, Clock& clock, std::string& pending, int extraMs,
                          int lines) = 0;
  // All that a read took (its line ends included), after BeforeRead.
  virtual void Took(const std::string&) {}
  virtual bool Fast() const = 0;
};

}  // namespace hvt
