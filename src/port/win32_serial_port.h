// The serial port on Windows: a COM port through the communications API, 8N1 without flow
// control, written at once and read without waiting. There is no descriptor to wait on:
// the window's watcher polls NotifyIfData().
#pragma once

#include <string>

#include "watched_port.h"

namespace hvt {

class Win32SerialPort : public WatchedPort {
 public:
  Win32SerialPort() = default;
  ~Win32SerialPort() override;
  Win32SerialPort(const Win32SerialPort&) = delete;
  Win32SerialPort& operator=(const Win32SerialPort&) = delete;

  void SetPortNumber(int number) override { portNumber_ = number; }
  int PortNumber() const override { return portNumber_; }
  void SetBaudRate(int rate) override;
  int BaudRate() const override { return baudRate_; }
  bool Open(std::string& errorText) override;
  void Close() override;
  bool Active() const override { return handle_ != nullptr && !lost_; }
  void SetDtr(bool on) override;
  void SetRts(bool on) override;
  void WriteText(const std::string& text) override;
  std::string ReadText() override;
  int WaitHandle() const override { return -1; }
  void NotifyIfData() override;

 private:
  std::string ApplyLineSettings();
  std::string OpenError(const std::string& reason) const;

  void* handle_ = nullptr;  // HANDLE
  int portNumber_ = 1;
  int baudRate_ = 115200;
  bool lost_ = false;
};

// The platform's text for the last error of the calling thread.
std::string LastErrorText();

}  // namespace hvt
