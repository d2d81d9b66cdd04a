/*
 * POSIX side of the platform layer. Data lives under HOME. Serial ports are links in the data
 * root's ports folder or /dev/ttyS devices, and links left by a simulator that is gone are
 * refused. Times are formatted as local time and the program's own path is read from /proc. A file
 * is saved by writing a random-named neighbour that rename then puts over the target.
 */
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/platform.h"

namespace hvt {
namespace fs = std::filesystem;

std::string DefaultDataRoot() {
  const char* home = std::getenv("HOME");
  std::error_code error;
  // An empty HOME counts as unset and the current folder is used; if even that fails, the base is
  // empty and the root becomes a relative HVT-7000.
  const fs::path base = home && *home ? fs::path(home) : fs::current_path(error);
  return (base / "HVT-7000").string();
}

std::string DataRootNotice() {
  const char* home = std::getenv("HOME");
  if (home && *home) return {};
  return "HOME is not set: the data folder is " + DefaultDataRoot();
}

std::string PortDevicePath(int number, const std::string& dataRoot) {
  const fs::path link = fs::path(dataRoot) / "ports" / ("COM" + std::to_string(number));
  std::error_code error;
  // A link whose target is gone must not fall back to another device (a console line).
  if (fs::is_symlink(link, error) || fs::exists(link, error)) return link.string();
  // COM numbers count from 1 and ttyS devices from 0, so COM1 is /dev/ttyS0.
  return "/dev/ttyS" + std::to_string(number - 1);
}

std::string PortLinkOwnerFile(const std::string& link) {
  return link + ".pid";
}

std::string LeftoverPortLinkError(const std::string& devicePath) {
  std::error_code error;
  // Only a symlink can be a simulator's link; a plain device passes with no error.
  if (!fs::is_symlink(devicePath, error)) return {};
  std::ifstream owner(PortLinkOwnerFile(devicePath));
  long pid = 0;
  if (!(owner >> pid) || pid <= 0) return {};  // a link made by hand: no owner to ask
  const fs::path process = fs::path("/proc") / std::to_string(pid);
  std::string name;
  std::ifstream(process / "comm") >> name;
  // Signal 0 only probes for the process: EPERM means it exists but belongs to another user.
  const bool alive = ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
  // A live process whose name is unreadable or is the simulator keeps the link valid; a dead one,
  // or a reused number now running something else, makes it a leftover.
  if (alive && (name.empty() || name == kSimulatorProcessName)) return {};
  return "the port link " + devicePath + " was left by a simulator that is gone (process " +
         std::to_string(pid) + "); the terminal behind it may be another program's. Remove " +
         "the link or start the simulator again";
}

std::string FormatLocalTime(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y/%m/%d-%H:%M:%S", &local);
  return text;
}

std::string RunningProgramFile() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.string();
}

std::FILE* CreateTemporaryBeside(const std::string& target, std::string& temporary,
                                 std::string& error) {
  // mkstemp replaces the six X's in place, so name ends up holding the real file name.
  std::string name = target + ".saving-XXXXXX";
  const int fd = ::mkstemp(name.data());  // O_CREAT | O_EXCL, a random name
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  // The saved file gets the mode any new file of the user gets, not mkstemp's 0600.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  // If no stream can be made, the empty file is closed and removed so that no temporary stays
  // behind.
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    error = std::strerror(errno);
    ::close(fd);
    ::unlink(name.c_str());
    return nullptr;
  }
  temporary = name;
  return file;
}

bool PutFileInPlace(const std::string& from, const std::string& to, std::string& error) {
  // rename replaces an existing target in one step when both lie on one file system, which a file
  // created beside the target ensures.
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  error = std::strerror(errno);
  return false;
}

void RaiseProcessPriority() {}  // an ordinary user cannot raise it here

}  // namespace hvt
