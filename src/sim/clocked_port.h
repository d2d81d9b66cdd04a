// A serial port joined in-process to a LineDevice on a Clock: on virtual time a whole
// download or run takes milliseconds.
#pragma once

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/serial_port.h"
#include "sim/line_device.h"

namespace hvt::sim {

class ClockedPort : public SerialPort {
 public:
  ClockedPort(Clock& clock, LineDevice& device) : clock_(clock), device_(device) {}

  void SetPortNumber(int number) override { portNumber_ = number; }
  int PortNumber() const override { return portNumber_; }
  void SetBaudRate(int rate) override { baudRate_ = rate; }
  int BaudRate() const override { return baudRate_; }
  bool Open(std::string& errorText) override;
  void Close() override { open_ = false; }
  bool Active() const override { return open_ && device_.LineUp(); }
  void SetDtr(bool on) override { dtr_ = on; }
  void SetRts(bool on) override { rts_ = on; }
  void WriteText(const std::string& text) override;
  std::string ReadText() override;

  // The window's idle moment: reports waiting characters through the received-characters
  // handler. Returns true when it did.
  bool Pump();

  // The port numbers that refuse to open, with the platform's text.
  void RefuseOpen(std::string errorText) { openError_ = std::move(errorText); }
  bool Dtr() const { return dtr_; }
  bool Rts() const { return rts_; }
  // Every text written, in order.
  const std::vector<std::string>& Written() const { return written_; }
  void ClearWritten() { written_.clear(); }

 private:
  Clock& clock_;
  LineDevice& device_;
  int portNumber_ = 1;
  int baudRate_ = 115200;
  bool open_ = false;
  bool dtr_ = false;
  bool rts_ = false;
  std::string openError_;
  std::string received_;
  std::vector<std::string> written_;
};

}  // namespace hvt::sim
