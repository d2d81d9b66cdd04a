#include "posix_serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hvt {
namespace {

speed_t SpeedOf(int rate) {
  switch (rate) {
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    default:
      return B115200;
  }
}

constexpr int kWriteWaitMs = 1000;  // a device that takes no bytes for this long is gone

}  // namespace

PosixSerialPort::PosixSerialPort(std::string dataRoot) : dataRoot_(std::move(dataRoot)) {}

PosixSerialPort::~PosixSerialPort() {
  Close();
}

void PosixSerialPort::SetBaudRate(int rate) {
  baudRate_ = rate;
  if (fd_ >= 0) ApplyLineSettings();
}

bool PosixSerialPort::Open(std::string& errorText) {
  Close();
  devicePath_ = PortDevicePath(portNumber_, dataRoot_);
  const int fd = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    errorText = "Cannot open COM" + std::to_string(portNumber_) + " (" + devicePath_ +
                "): " + std::strerror(errno);
    return false;
  }
  if (!::isatty(fd)) {
    ::close(fd);
    errorText = "Cannot open COM" + std::to_string(portNumber_) + " (" + devicePath_ +
                "): not a serial device";
    return false;
  }
  ::ioctl(fd, TIOCEXCL);  // like a COM port: no second program on the same line
  fd_ = fd;
  lost_ = false;
  ApplyLineSettings();
  tcflush(fd_, TCIOFLUSH);
  if (onDescriptor_) onDescriptor_(fd_);
  return true;
}

void PosixSerialPort::ApplyLineSettings() {
  termios settings{};
  if (tcgetattr(fd_, &settings) != 0) return;
  cfmakeraw(&settings);
  settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  settings.c_cflag |= CS8 | CLOCAL | CREAD;
  settings.c_iflag &= ~(IXON | IXOFF | IXANY);
  // VMIN 1: with O_NONBLOCK an empty line reads as EAGAIN, so a read of 0 bytes can only
  // mean that the other end hung up (with VMIN 0 Linux returns 0 for both).
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  cfsetispeed(&settings, SpeedOf(baudRate_));
  cfsetospeed(&settings, SpeedOf(baudRate_));
  tcsetattr(fd_, TCSANOW, &settings);
}

void PosixSerialPort::Close() {
  if (fd_ >= 0 && onDescriptor_) onDescriptor_(-1);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  lost_ = false;
}

// A pseudo-terminal has no modem lines; that is no reason to refuse the port.
void PosixSerialPort::SetModemLine(int line, bool on) {
  if (fd_ < 0) return;
  ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line);
}

void PosixSerialPort::SetDtr(bool on) {
  SetModemLine(TIOCM_DTR, on);
}
void PosixSerialPort::SetRts(bool on) {
  SetModemLine(TIOCM_RTS, on);
}

void PosixSerialPort::WriteText(const std::string& text) {
  if (!Active()) return;
  size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + sent, text.size() - sent);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd waitFor{fd_, POLLOUT, 0};
      if (::poll(&waitFor, 1, kWriteWaitMs) > 0 && !(waitFor.revents & (POLLERR | POLLHUP))) {
        continue;
      }
    }
    MarkLost();
    return;
  }
}

std::string PosixSerialPort::ReadText() {
  std::string text;
  if (!Active()) return text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    MarkLost();  // end of file or an I/O error: the other end went away
    break;
  }
  return text;
}

void PosixSerialPort::NotifyIfData() {
  if (!Active()) return;
  int waiting = 0;
  if (::ioctl(fd_, FIONREAD, &waiting) != 0) waiting = 0;
  if (waiting > 0) {
    NotifyRxChar(waiting);
    return;
  }
  // Readable with nothing waiting: the other end hung up.
  pollfd probe{fd_, POLLIN, 0};
  if (::poll(&probe, 1, 0) > 0 && (probe.revents & (POLLHUP | POLLERR))) MarkLost();
}

}  // namespace hvt
