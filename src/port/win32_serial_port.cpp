/*
 * Drives a Windows COM port through its handle. Open checks the rate, opens the device
 * exclusively, applies 8N1 settings and timeouts, and purges both buffers before it tells the open
 * handler. Writes loop until every byte is sent, reads loop until a read returns nothing, and
 * NotifyIfData asks the driver how many bytes are waiting. A failing call marks the line lost, so
 * Active() turns false while the handle stays open until Close.
 */
#include "win32_serial_port.h"

#include <windows.h>

#include "platform/platform.h"

namespace hvt {
namespace {

constexpr DWORD kWriteTimeoutMs = 1000;  // a device that takes no bytes for this long is gone

// These are the only rates Open accepts and SetBaudRate applies to an open port.
bool KnownRate(int rate) {
  return rate == 9600 || rate == 19200 || rate == 38400 || rate == 57600 || rate == 115200;
}

HANDLE Handle(void* handle) {
  return static_cast<HANDLE>(handle);
}

}  // namespace

std::string LastErrorText() {
  // The buffer is zeroed so that a FormatMessageA that writes nothing leaves an empty string,
  // which then falls back to the error number.
  char text[512] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 GetLastError(), 0, text, sizeof text, nullptr);
  std::string message = text;
  // System messages can end in a line break and spaces, which are trimmed here.
  while (!message.empty() &&
         (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(GetLastError()) : message;
}

Win32SerialPort::~Win32SerialPort() {
  Close();
}

void Win32SerialPort::SetBaudRate(int rate) {
  baudRate_ = rate;
  // A change on an open port takes effect at once. An unknown rate is only stored, so the next
  // Open refuses it.
  if (handle_ && KnownRate(rate)) ApplyLineSettings();
}

std::string Win32SerialPort::OpenError(const std::string& reason) const {
  return "Cannot open COM" + std::to_string(portNumber_) + ": " + reason;
}

bool Win32SerialPort::Open(std::string& errorText) {
  Close();
  if (!KnownRate(baudRate_)) {
    errorText = OpenError("unsupported baud rate " + std::to_string(baudRate_));
    return false;
  }
  // "\\.\COM<n>" reaches every port number, COM10 and above too.
  const std::string device = "\\\\.\\" + PortDevicePath(portNumber_, "");
  // Share mode 0 means no other program can open the port while this handle holds it.
  HANDLE handle = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errorText = OpenError(LastErrorText());
    return false;
  }
  handle_ = handle;
  lost_ = false;
  // On failure the handle is closed and handle_ cleared, so the port reads as closed rather than
  // lost.
  if (const std::string failure = ApplyLineSettings(); !failure.empty()) {
    CloseHandle(handle);
    handle_ = nullptr;
    errorText = OpenError(failure);
    return false;
  }
  // Bytes from before the open are dropped, so reads see only what arrives after it.
  PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR);
  // The open handler hears true only after the port is fully set up.
  TellOpen(true);
  return true;
}

std::string Win32SerialPort::ApplyLineSettings() {
  DCB settings{};
  settings.DCBlength = sizeof settings;
  if (!GetCommState(Handle(handle_), &settings)) {
    return "cannot read the line settings: " + LastErrorText();
  }
  settings.BaudRate = static_cast<DWORD>(baudRate_);
  settings.ByteSize = 8;
  settings.Parity = NOPARITY;
  settings.StopBits = ONESTOPBIT;
  settings.fBinary = TRUE;
  settings.fParity = FALSE;
  settings.fOutxCtsFlow = FALSE;
  settings.fOutxDsrFlow = FALSE;
  // DTR and RTS are raised when the settings are applied; SetDtr and SetRts can change them
  // afterwards.
  settings.fDtrControl = DTR_CONTROL_ENABLE;
  settings.fRtsControl = RTS_CONTROL_ENABLE;
  settings.fOutX = FALSE;
  settings.fInX = FALSE;
  if (!SetCommState(Handle(handle_), &settings)) {
    return "cannot set 8N1 at " + std::to_string(baudRate_) + " baud: " + LastErrorText();
  }
  // Reads return at once with what has arrived; writes give up after a second.
  COMMTIMEOUTS timeouts{};
  // A MAXDWORD interval with zero read totals makes ReadFile return at once with whatever is
  // buffered, possibly nothing. ReadText uses that as its stop.
  timeouts.ReadIntervalTimeout = MAXDWORD;
  // With a zero write multiplier, each WriteFile gives up after this constant; a write that times
  // out sends fewer bytes.
  timeouts.WriteTotalTimeoutConstant = kWriteTimeoutMs;
  if (!SetCommTimeouts(Handle(handle_), &timeouts)) {
    return "cannot set the timeouts: " + LastErrorText();
  }
  return {};
}

void Win32SerialPort::Close() {
  if (!handle_) return;
  // Nothing is told when no handle is open, so a second Close tells nobody.
  TellOpen(false);
  CloseHandle(Handle(handle_));
  handle_ = nullptr;
  lost_ = false;
}

void Win32SerialPort::SetDtr(bool on) {
  if (handle_) EscapeCommFunction(Handle(handle_), on ? SETDTR : CLRDTR);
}

void Win32SerialPort::SetRts(bool on) {
  if (handle_) EscapeCommFunction(Handle(handle_), on ? SETRTS : CLRRTS);
}

void Win32SerialPort::WriteText(const std::string& text) {
  if (!Active()) return;
  size_t sent = 0;
  while (sent < text.size()) {
    DWORD written = 0;
    if (!WriteFile(Handle(handle_), text.data() + sent, static_cast<DWORD>(text.size() - sent),
                   &written, nullptr) ||
        written == 0) {
      lost_ = true;
      return;
    }
    sent += written;
  }
}

std::string Win32SerialPort::ReadText() {
  std::string text;
  if (!Active()) return text;
  char buffer[4096];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(Handle(handle_), buffer, sizeof buffer, &got, nullptr)) {
      lost_ = true;  // the device went away (a USB adapter pulled)
      break;
    }
    // Zero bytes means the driver's buffer is empty. A larger burst keeps the loop going, 4096
    // bytes at a time, until it is drained.
    if (got == 0) break;
    text.append(buffer, got);
  }
  return text;
}

void Win32SerialPort::NotifyIfData() {
  if (!Active()) return;
  DWORD errors = 0;
  COMSTAT status{};
  // Only a failure of the call marks the line lost; the error flags it reports are not used here.
  if (!ClearCommError(Handle(handle_), &errors, &status)) {
    lost_ = true;
    return;
  }
  // The count is what the driver holds at this moment: 12 bytes waiting calls the handler with 12.
  if (status.cbInQue > 0) NotifyRxChar(static_cast<int>(status.cbInQue));
}

}  // namespace hvt
