#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/instance_lock.h"

namespace hvt {

InstanceLock::~InstanceLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));  // the lock goes with it
}

InstanceLock::Result InstanceLock::Acquire(const std::string& name, const std::string& folder,
                                           std::string& error) {
  const std::string path = folder + "/" + name + ".lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "Cannot use the station lock " + path + ": " + std::strerror(errno);
    return Result::Failed;
  }
  // The kernel holds the lock for this process alone and drops it when the process ends,
  // whatever the file holds or whoever wrote it.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int lockErrno = errno;
    ::close(fd);
    if (lockErrno == EWOULDBLOCK) return Result::HeldByAnother;
    error = "Cannot use the station lock " + path + ": " + std::strerror(lockErrno);
    return Result::Failed;
  }
  handle_ = fd;
  return Result::Acquired;
}

}  // namespace hvt
