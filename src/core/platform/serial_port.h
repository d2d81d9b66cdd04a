// The serial port as the core uses it: open and close, port number and baud rate, the
// modem lines, writing a text and reading at once everything received and not yet read.
#pragma once

#include <functional>
#include <string>

namespace hvt {

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  virtual void SetPortNumber(int number) = 0;
  virtual int PortNumber() const = 0;
  virtual void SetBaudRate(int rate) = 0;
  virtual int BaudRate() const = 0;

  // Opens the port with 8N1 and no flow control. On failure the port stays closed and
  // the platform's message text is returned.
  virtual bool Open(std::string& errorText) = 0;
  virtual void Close() = 0;
  // False once the port is closed, also when the line went away under it.
  virtual bool Active() const = 0;

  virtual void SetDtr(bool on) = 0;
  virtual void SetRts(bool on) = 0;

  virtual void WriteText(const std::string& text) = 0;
  // Every character received and not yet read; never waits.
  virtual std::string ReadText() = 0;

  // Called with the count of waiting characters when characters arrive while the window is
  // idle; never during a synchronous exchange.
  void SetRxCharHandler(std::function<void(int)> handler) { rxChar_ = std::move(handler); }

 protected:
  void NotifyRxChar(int count) {
    if (rxChar_) rxChar_(count);
  }

 private:
  std::function<void(int)> rxChar_;
};

}  // namespace hvt
