/*
 * Windows side of the single-instance lock: a named mutex created already owned, kept open in
 * handle_ until the destructor closes it, and dropped by the system when the process ends.
 */
#include <windows.h>

#include "platform/instance_lock.h"

namespace hvt {

InstanceLock::~InstanceLock() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

InstanceLock::Result InstanceLock::Acquire(const std::string& name, const std::string&,
                                           std::string& error) {
  const std::wstring wide(name.begin(), name.end());
  HANDLE mutex = CreateMutexW(nullptr, TRUE, wide.c_str());
  if (!mutex) {
    error = "Cannot create the station mutex " + name + ": error " + std::to_string(GetLastError());
    return Result::Failed;
  }
  // The name already existed, so another process holds it: this handle is let go.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return Result::HeldByAnother;
  }
  handle_ = reinterpret_cast<std::intptr_t>(mutex);
  return Result::Acquired;
}

}  // namespace hvt
