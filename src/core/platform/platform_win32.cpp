/*
 * Windows side of the platform layer. The data root is fixed, COM port names are used as they are,
 * and port links are never checked. Times are formatted as local time and the program path is
 * returned as UTF-8. A file is saved through an exclusively created, random-named neighbour that
 * MoveFileExW puts over the target. Paths reach the wide-character API after conversion from
 * UTF-8.
 */
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/platform.h"

namespace hvt {

std::string DefaultDataRoot() {
  return "C:\\HVT-7000";
}

std::string DataRootNotice() {
  return {};
}

// The data root plays no part here: port 3 is simply COM3.
std::string PortDevicePath(int number, const std::string&) {
  return "COM" + std::to_string(number);
}

std::string PortLinkOwnerFile(const std::string& link) {
  return link + ".pid";
}

std::string LeftoverPortLinkError(const std::string&) {
  return {};  // COM ports are no links here
}

std::string FormatLocalTime(std::time_t time) {
  std::tm local{};
  localtime_s(&local, &time);
  char text[32];
  std::strftime(text, sizeof text, "%Y/%m/%d-%H:%M:%S", &local);
  return text;
}

std::string RunningProgramFile() {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  // A length that fills the whole buffer means the path was cut short, so none is returned.
  if (length == 0 || length >= std::size(path)) return {};
  // The first conversion only measures the UTF-8 size; the second fills a string of exactly that
  // size.
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(length), text.data(), bytes, nullptr,
                      nullptr);
  return text;
}

namespace {

// The same two-pass conversion, from UTF-8 to the UTF-16 the wide file calls take.
std::wstring Wide(const std::string& text) {
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

}  // namespace

std::FILE* CreateTemporaryBeside(const std::string& target, std::string& temporary,
                                 std::string& error) {
  std::random_device random;
  // A clash with an existing name retries with new random digits, up to 100 times, before giving
  // up.
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[32];
    // Two random 32-bit values give 16 hex digits: 42 and 255 give .saving-0000002a000000ff.
    std::snprintf(suffix, sizeof suffix, ".saving-%08x%08x", random(), random());
    const std::string name = target + suffix;
    // _O_EXCL fails on any existing name, a link included.
    const int fd = _wopen(Wide(name).c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY,
                          _S_IREAD | _S_IWRITE);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error = std::strerror(errno);
      return nullptr;
    }
    // When _fdopen fails, the descriptor is still open, so it is closed here and the empty file
    // removed.
    std::FILE* file = _fdopen(fd, "wb");
    if (!file) {
      error = std::strerror(errno);
      _close(fd);
      _wunlink(Wide(name).c_str());
      return nullptr;
    }
    temporary = name;
    return file;
  }
  error = "no free temporary name";
  return nullptr;
}

bool PutFileInPlace(const std::string& from, const std::string& to, std::string& error) {
  // WRITE_THROUGH makes the call return only after the move has been flushed to disk.
  if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  char text[512] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 GetLastError(), 0, text, sizeof text, nullptr);
  error = text;
  while (!error.empty() && (error.back() == '\n' || error.back() == '\r')) error.pop_back();
  return false;
}

void RaiseProcessPriority() {
  // The result is not checked: where the priority cannot be raised, the process keeps its current
  // one.
  SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
}

}  // namespace hvt
