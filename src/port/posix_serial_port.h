// The serial port on a POSIX system: a termios device opened non-blocking, written at
// once and read until nothing more is waiting. The window watches WaitHandle() and calls
// NotifyIfData() when it is idle.
#pragma once

#include <string>

#include "watched_port.h"

namespace hvt {

class PosixSerialPort : public WatchedPort {
 public:
  // Port numbers map to devices under `dataRoot`/ports first (see PortDevicePath).
  explicit PosixSerialPort(std::string dataRoot);
  ~PosixSerialPort() override;
  PosixSerialPort(const PosixSerialPort&) = delete;
  PosixSerialPort& operator=(const PosixSerialPort&) = delete;

  void SetPortNumber(int number) override { portNumber_ = number; }
  int PortNumber() const override { return portNumber_; }
  // A rate outside the table is refused by the next Open; an open port keeps its rate.
  void SetBaudRate(int rate) override;
  int BaudRate() const override { return baudRate_; }
  bool Open(std::string& errorText) override;
  void Close() override;
  bool Active() const override { return fd_ >= 0 && !lost_; }
  void SetDtr(bool on) override;
  void SetRts(bool on) override;
  void WriteText(const std::string& text) override;
  std::string ReadText() override;

  int WaitHandle() const override { return fd_; }
  void NotifyIfData() override;

  // The device path of the last Open.
  const std::string& DevicePath() const { return devicePath_; }

 private:
  // The line settings for the present rate; empty on success, else why they failed.
  std::string ApplyLineSettings();
  std::string OpenError(const std::string& reason) const;
  void SetModemLine(int line, bool on);
  void MarkLost() { lost_ = true; }

  std::string dataRoot_;
  std::string devicePath_;
  int portNumber_ = 1;
  int baudRate_ = 115200;
  int fd_ = -1;
  bool lost_ = false;
};

}  // namespace hvt
