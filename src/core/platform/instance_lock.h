// One running station per user session: a lock that belongs to the process holding it and
// goes with it, so that it can never be left behind by a crash.
#pragma once

#include <cstdint>
#include <string>

namespace hvt {

class InstanceLock {
 public:
  enum class Result { Acquired, HeldByAnother, Failed };

  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock `name` (a named mutex on Windows; a locked file `name`.lock in `folder`
  // elsewhere) and keeps it until destroyed. Failed: `error` says why.
  Result Acquire(const std::string& name, const std::string& folder, std::string& error);

 private:
  std::intptr_t handle_ = -1;
};

}  // namespace hvt
