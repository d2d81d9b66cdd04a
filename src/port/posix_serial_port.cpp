#include "posix_serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/platform.h"

namespace hvt {
namespace {

std::optional<speed_t> SpeedOf(int rate) {
  switch (rate) {
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    default:
      return std::nullopt;
  }
}

constexpr int kWriteWaitMs = 1000;  // a device that takes no bytes for this long is gone

// Waits for `events`, going on after a signal; the poll result.
int PollRetrying(pollfd& waitFor, int timeoutMs) {
  int ready;
  do {
    waitFor.revents = 0;
    ready = ::poll(&waitFor, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  return ready;
}

// "process 1234 (hvtctl)" for the process whose lock holds `device`, or empty when no
// lock on it is listed.
std::string ProcessHolding(const std::string& device) {
  struct stat wanted {};
  if (::stat(device.c_str(), &wanted) != 0) return {};
  std::ifstream locks("/proc/locks");
  // "1: FLOCK  ADVISORY  WRITE 12345 00:19:5 0 EOF"
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, file;
    if (!(fields >> number >> kind >> mode >> access >> pid >> file) || kind != "FLOCK") continue;
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    if (std::sscanf(file.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) continue;
    if (inode != wanted.st_ino || major != ::major(wanted.st_dev) ||
        minor != ::minor(wanted.st_dev)) {
      continue;
    }
    std::string name;
    std::ifstream("/proc/" + pid + "/comm") >> name;
    return "process " + pid + (name.empty() ? "" : " (" + name + ")");
  }
  return {};
}

std::string InUseText(const std::string& device) {
  const std::string holder = ProcessHolding(device);
  return "the port is in use by " + (holder.empty() ? std::string("another program") : holder);
}

}  // namespace

PosixSerialPort::PosixSerialPort(std::string dataRoot) : dataRoot_(std::move(dataRoot)) {}

PosixSerialPort::~PosixSerialPort() {
  Close();
}

void PosixSerialPort::SetBaudRate(int rate) {
  baudRate_ = rate;
  if (fd_ >= 0 && SpeedOf(rate)) ApplyLineSettings();
}

std::string PosixSerialPort::OpenError(const std::string& reason) const {
  return "Cannot open COM" + std::to_string(portNumber_) + " (" + devicePath_ + "): " + reason;
}

bool PosixSerialPort::Open(std::string& errorText) {
  Close();
  devicePath_ = PortDevicePath(portNumber_, dataRoot_);
  if (!SpeedOf(baudRate_)) {
    errorText = OpenError("unsupported baud rate " + std::to_string(baudRate_));
    return false;
  }
  if (const std::string leftover = LeftoverPortLinkError(devicePath_); !leftover.empty()) {
    errorText = "Cannot open COM" + std::to_string(portNumber_) + ": " + leftover;
    return false;
  }
  const int fd = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int openErrno = errno;
    if (openErrno == EBUSY) {
      errorText = OpenError(InUseText(devicePath_));
      return false;
    }
    std::error_code error;
    const auto target = std::filesystem::read_symlink(devicePath_, error);
    if (!error && openErrno == ENOENT) {
      errorText = "Cannot open COM" + std::to_string(portNumber_) + ": the port link " +
                  devicePath_ + " leads to " + target.string() + ", which does not exist";
    } else {
      errorText = OpenError(std::strerror(openErrno));
    }
    return false;
  }
  if (!::isatty(fd)) {
    ::close(fd);
    errorText = OpenError("not a serial device");
    return false;
  }
  // Like a COM port: no second program on the same line.
  if (::ioctl(fd, TIOCEXCL) != 0) {
    errorText = OpenError(std::string("cannot take the line for this program alone: ") +
                          std::strerror(errno));
    ::close(fd);
    return false;
  }
  // The exclusive open does not hold for root: a lock on the device does, for every user.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int lockErrno = errno;
    ::close(fd);
    errorText = OpenError(lockErrno == EWOULDBLOCK
                              ? InUseText(devicePath_)
                              : std::string("cannot lock the line: ") + std::strerror(lockErrno));
    return false;
  }
  fd_ = fd;
  lost_ = false;
  if (const std::string failure = ApplyLineSettings(); !failure.empty()) {
    ::close(fd_);
    fd_ = -1;
    errorText = OpenError(failure);
    return false;
  }
  tcflush(fd_, TCIOFLUSH);
  TellOpen(true);
  return true;
}

std::string PosixSerialPort::ApplyLineSettings() {
  const std::optional<speed_t> speed = SpeedOf(baudRate_);
  if (!speed) return "unsupported baud rate " + std::to_string(baudRate_);
  termios settings{};
  if (tcgetattr(fd_, &settings) != 0) {
    return std::string("cannot read the line settings: ") + std::strerror(errno);
  }
  cfmakeraw(&settings);
  settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  settings.c_cflag |= CS8 | CLOCAL | CREAD;
  settings.c_iflag &= ~(IXON | IXOFF | IXANY);
  // VMIN 1: with O_NONBLOCK an empty line reads as EAGAIN, so a read of 0 bytes can only
  // mean that the other end hung up (with VMIN 0 Linux returns 0 for both).
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  cfsetispeed(&settings, *speed);
  cfsetospeed(&settings, *speed);
  if (tcsetattr(fd_, TCSANOW, &settings) != 0) {
    return std::string("cannot set 8N1 at ") + std::to_string(baudRate_) +
           " baud: " + std::strerror(errno);
  }
  return {};
}

void PosixSerialPort::Close() {
  if (fd_ >= 0) TellOpen(false);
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
      if (PollRetrying(waitFor, kWriteWaitMs) > 0 && !(waitFor.revents & (POLLERR | POLLHUP))) {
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
  if (PollRetrying(probe, 0) > 0 && (probe.revents & (POLLHUP | POLLERR))) MarkLost();
}

}  // namespace hvt
