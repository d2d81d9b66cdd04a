/*
 * Makes the Windows serial port; the data root plays no part in it.
 */
#include "watched_port.h"
#include "win32_serial_port.h"

namespace hvt {

std::unique_ptr<WatchedPort> MakeSerialPort(const std::string&) {
  return std::make_unique<Win32SerialPort>();
}

}  // namespace hvt
