// The far end of a serial line, driven by time: what it receives and what it has sent by
// a given moment. The simulated instrument is one; tests script others.
#pragma once

#include <cstdint>
#include <string>

namespace hvt::sim {

class LineDevice {
 public:
  virtual ~LineDevice() = default;
  virtual void Receive(std::int64_t nowMs, const std::string& bytes) = 0;
  // The bytes that have arrived at our end by `nowMs` and were not taken yet.
  virtual std::string Transmit(std::int64_t nowMs) = 0;
  // False once the line is gone (a pulled cable).
  virtual bool LineUp() const { return true; }
};

}  // namespace hvt::sim
