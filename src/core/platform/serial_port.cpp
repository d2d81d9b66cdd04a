/*
 * Maps a serial port number to the device to open: COM<n> on Windows; elsewhere the data root's
 * ports/COM<n> entry when it exists, else /dev/ttyS<n-1>, so COM2 falls back to /dev/ttyS1.
 */
#include "platform/serial_port.h"

#include <filesystem>
#include <system_error>

namespace hvt {

std::string PortDevicePath(int number, const std::string& dataRoot) {
#ifdef _WIN32
  (void)dataRoot;
  return "COM" + std::to_string(number);
#else
  const std::filesystem::path link =
      std::filesystem::path(dataRoot) / "ports" / ("COM" + std::to_string(number));
  std::error_code error;
  if (std::filesystem::exists(link, error)) return link.string();
  return "/dev/ttyS" + std::to_string(number - 1);
#endif
}

}  // namespace hvt
