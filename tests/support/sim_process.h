// hvt7000-sim started as a separate process for the tests that use a real pseudo-terminal.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace hvt::testing {

class SimProcess {
 public:
  // Starts `program` with its COM<n> link made under `portsDir`.
  SimProcess(const std::string& program, const std::filesystem::path& portsDir,
             std::vector<std::string> arguments) {
    std::vector<std::string> all = {program, "--ports-dir", portsDir.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~SimProcess() { Stop(); }
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // Waits up to two seconds for the port link.
  bool WaitFor(const std::filesystem::path& link) const {
    for (int i = 0; i < 200 && !std::filesystem::is_symlink(link); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::filesystem::is_symlink(link);
  }
  // Stops the simulator; its exit status.
  int Stop() {
    int status = 0;
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // A simulator that does not stop within two seconds is killed: a test never hangs on it.
      for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (i == 199) {
          kill(pid_, SIGKILL);
          waitpid(pid_, &status, 0);
        }
      }
      pid_ = -1;
    }
    return status;
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace hvt::testing
