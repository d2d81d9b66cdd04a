// A program started through the shell for the tests that signal it or close its output:
// its output goes to a file, and the test waits for text to appear in a file before it
// acts.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "form_fixture.h"

extern char** environ;

namespace hvt::testing {

class ProgramProcess {
 public:
  // Runs `command` with sh -c (redirections are the command's own).
  explicit ProgramProcess(const std::string& command) {
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    posix_spawn(&pid_, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ);
  }
  ~ProgramProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  pid_t Pid() const { return pid_; }

  // Waits up to `seconds` for `text` in the file at `path`.
  static bool WaitForText(const std::filesystem::path& path, const std::string& text,
                          int seconds = 20) {
    for (int i = 0; i < seconds * 100; ++i) {
      if (ReadAll(path).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Waits up to `seconds` for the program to end: its exit status, 128 + the signal that
  // killed it, or -1 when it did not end (it is killed then).
  int Wait(int seconds = 20) {
    int status = 0;
    for (int i = 0; i < seconds * 100; ++i) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace hvt::testing
