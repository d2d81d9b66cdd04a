#include <windows.h>

#include "platform/platform.h"

namespace hvt {

std::string DefaultDataRoot() {
  return "C:\\HVT-7000";
}

std::string PortDevicePath(int number, const std::string&) {
  return "COM" + std::to_string(number);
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
  if (length == 0 || length >= std::size(path)) return {};
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(length), text.data(), bytes, nullptr,
                      nullptr);
  return text;
}

void RaiseProcessPriority() {
  SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
}

}  // namespace hvt
