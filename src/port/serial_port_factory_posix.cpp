/*
 * Makes the POSIX serial port, whose device paths begin under dataRoot.
 */
#include "posix_serial_port.h"
#include "watched_port.h"

namespace hvt {

std::unique_ptr<WatchedPort> MakeSerialPort(const std::string& dataRoot) {
  return std::make_unique<PosixSerialPort>(dataRoot);
}

}  // namespace hvt
