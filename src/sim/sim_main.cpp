// hvt7000-sim: one simulated tester behind a pseudo-terminal, linked where the station
// looks for its serial port.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "sim/instrument.h"
#include "sim/sim_arguments.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
  stopRequested = 1;
}

std::int64_t NowMs() {
  using namespace std::chrono;
  static const auto start = steady_clock::now();
  return duration_cast<milliseconds>(steady_clock::now() - start).count();
}

// Writes complete lines of one direction to the transcript.
class TranscriptSide {
 public:
  TranscriptSide(std::ofstream* file, const char* prefix) : file_(file), prefix_(prefix) {}
  void Add(const std::string& bytes) {
    if (!file_) return;
    for (char c : bytes) {
      if (c == '\n') {
        *file_ << prefix_ << line_ << '\n';
        file_->flush();
        line_.clear();
      } else if (c == '\r') {
        line_ += "\\r";
      } else {
        line_ += c;
      }
    }
  }

 private:
  std::ofstream* file_;
  const char* prefix_;
  std::string line_;
};

int Fail(const std::string& message) {
  std::cerr << "hvt7000-sim: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace hvt::sim;
  ProgramOptions options;
  std::string error;
  switch (ParseSimArguments(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    case ParseStatus::Help:
      std::cout << kSimUsage;
      return 0;
    case ParseStatus::Error:
      std::cerr << "hvt7000-sim: " << error << "\nTry 'hvt7000-sim --help'.\n";
      return 2;
    case ParseStatus::Run:
      break;
  }

  namespace fs = std::filesystem;
  fs::path portsDir = options.portsDir;
  if (portsDir.empty()) {
    const char* home = std::getenv("HOME");
    portsDir = fs::path(home && *home ? home : ".") / "HVT-7000" / "ports";
  }
  std::error_code fsError;
  fs::create_directories(portsDir, fsError);
  const fs::path link = portsDir / ("COM" + std::to_string(options.port));

  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    return Fail(std::string("cannot open a pseudo-terminal: ") + std::strerror(errno));
  }
  const std::string slavePath = ptsname(master);
  // Our own slave end stays open, so that reads on the master never fail while no client
  // has the port open; it also carries the raw line settings.
  const int slave = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY);
  if (slave < 0) return Fail("cannot open " + slavePath + ": " + std::strerror(errno));
  termios settings{};
  tcgetattr(slave, &settings);
  cfmakeraw(&settings);
  tcsetattr(slave, TCSANOW, &settings);

  if (fs::is_symlink(link, fsError)) fs::remove(link, fsError);
  if (fs::exists(link, fsError)) return Fail(link.string() + " exists and is not a link");
  fs::create_symlink(slavePath, link, fsError);
  if (fsError) return Fail("cannot link " + link.string() + ": " + fsError.message());

  std::ofstream transcriptFile;
  if (!options.transcript.empty()) {
    transcriptFile.open(options.transcript);
    if (!transcriptFile) {
      fs::remove(link, fsError);
      return Fail("cannot write the transcript " + options.transcript);
    }
  }
  std::ofstream* transcript = transcriptFile.is_open() ? &transcriptFile : nullptr;
  TranscriptSide received(transcript, "> ");
  TranscriptSide sent(transcript, "< ");

  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  std::signal(SIGHUP, RequestStop);
  std::signal(SIGPIPE, SIG_IGN);

  std::cout << link.string() << "\n"
            << "Simulating " << options.instrument.model << " on " << slavePath << " (serial port "
            << options.port << "). Stop with Ctrl+C." << std::endl;

  Instrument instrument(options.instrument);
  int exitCode = 0;
  while (!stopRequested) {
    const std::int64_t now = NowMs();
    const std::int64_t next = instrument.NextOutputAt();
    const int timeout =
        next < 0 ? 200 : static_cast<int>(std::clamp<std::int64_t>(next - now, 0, 200));
    pollfd wait{master, POLLIN, 0};
    const int ready = ::poll(&wait, 1, timeout);
    if (ready < 0 && errno != EINTR) {
      exitCode = Fail(std::string("poll: ") + std::strerror(errno));
      break;
    }
    if (ready > 0 && (wait.revents & POLLIN)) {
      char buffer[4096];
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n > 0) {
        const std::string bytes(buffer, static_cast<size_t>(n));
        received.Add(bytes);
        instrument.Receive(NowMs(), bytes);
      }
    }
    const std::string out = instrument.Transmit(NowMs());
    if (!out.empty()) {
      sent.Add(out);
      if (::write(master, out.data(), out.size()) < 0 && errno != EAGAIN) break;
    }
    if (!instrument.LineUp()) {
      std::cout << "The line was closed after " << instrument.CommandsHandled() << " commands."
                << std::endl;
      break;
    }
  }
  fs::remove(link, fsError);
  ::close(slave);
  ::close(master);
  return exitCode;
}
