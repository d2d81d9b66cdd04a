// The serial port on a POSIX system: a termios device opened non-blocking, written at
// once and read until nothing more is waiting. The window watches Fd() and calls
// NotifyIfData() when it is idle.
#pragma once

#include <functional>
#include <string>

#include "platform/serial_port.h"

namespace hvt {

class PosixSerialPort : public SerialPort {
 public:
  // Port numbers map to devices under `dataRoot`/ports first (see PortDevicePath).
  explicit PosixSerialPort(std::string dataRoot);
  ~PosixSerialPort() override;
  PosixSerialPort(const PosixSerialPort&) = delete;
  PosixSerialPort& operator=(const PosixSerialPort&) = delete;

  void SetPortNumber(int number) override { portNumber_ = number; }
  int PortNumber() const override { return portNumber_; }
  void SetBaudRate(int rate) override;
  int BaudRate() const override { return baudRate_; }
  bool Open(std::string& errorText) override;
  void Close() override;
  bool Active() const override { return fd_ >= 0 && !lost_; }
  void SetDtr(bool on) override;
  void SetRts(bool on) override;
  void WriteText(const std::string& text) override;
  std::string ReadText() override;

  // The open device's descriptor, or -1.
  int Fd() const { return fd_; }
  // Reports waiting characters through the received-characters handler.
  void NotifyIfData();
  // Told the descriptor after every open and -1 before every close, so that a watcher
  // never waits on a closed descriptor.
  void SetDescriptorHandler(std::function<void(int)> handler) {
    onDescriptor_ = std::move(handler);
  }
  // The device path of the last Open.
  const std::string& DevicePath() const { return devicePath_; }

 private:
  void ApplyLineSettings();
  void SetModemLine(int line, bool on);
  void MarkLost() { lost_ = true; }

  std::string dataRoot_;
  std::string devicePath_;
  int portNumber_ = 1;
  int baudRate_ = 115200;
  int fd_ = -1;
  bool lost_ = false;
  std::function<void(int)> onDescriptor_;
};

}  // namespace hvt
