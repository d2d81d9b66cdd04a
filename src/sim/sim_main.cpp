// hvt7000-sim: one simulated tester behind a pseudo-terminal, linked where the station
// looks for its serial port.
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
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

#include "platform/platform.h"
#include "sim/instrument.h"
#include "sim/sim_arguments.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
  stopRequested = 1;
}

// Replies that a peer does not read wait here, up to this many bytes; the rest is dropped,
// as an instrument's full output buffer drops it. The simulator never blocks on a peer.
constexpr size_t kMaxQueuedOutput = 64 * 1024;

std::int64_t NowMs() {
  using namespace std::chrono;
  static const auto start = steady_clock::now();
  return duration_cast<milliseconds>(steady_clock::now() - start).count();
}

// Writes complete lines of one direction to the transcript.
class TranscriptSide {
 public:
  TranscriptSide(std::ofstream* file, const char* prefix) : file_(file), prefix_(prefix) {}
  // False once a line could not be written.
  bool Add(const std::string& bytes) {
    if (!file_) return true;
    for (char c : bytes) {
      if (c == '\n') {
        *file_ << prefix_ << line_ << '\n';
        file_->flush();
        line_.clear();
        if (!*file_) return false;
      } else if (c == '\r') {
        line_ += "\\r";
      } else {
        line_ += c;
      }
    }
    return true;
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
    case ParseStatus::Version:
      std::cout << "hvt7000-sim " << HVT_VERSION << "\n";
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
  // Who made the link: a station can tell a link whose simulator is gone.
  const fs::path owner = hvt::PortLinkOwnerFile(link.string());
  std::ofstream(owner) << ::getpid() << "\n";

  std::ofstream transcriptFile;
  if (!options.transcript.empty()) {
    transcriptFile.open(options.transcript);
    if (!transcriptFile) {
      fs::remove(link, fsError);
      fs::remove(owner, fsError);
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

  // Our own slave end is open already: from here on, an open or a close of the slave is
  // a peer that came or went.
  const int peers = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (peers >= 0) {
    inotify_add_watch(peers, slavePath.c_str(), IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE);
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

  Instrument instrument(options.instrument);
  std::string output;  // replies not yet taken by the pseudo-terminal
  int exitCode = 0;
  auto transcriptFailed = [&] {
    exitCode = Fail("cannot write the transcript " + options.transcript);
  };
  // Reads every command byte waiting; false when the transcript failed.
  auto takeInput = [&] {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(master, buffer, sizeof buffer)) > 0) {
      const std::string bytes(buffer, static_cast<size_t>(n));
      if (!received.Add(bytes)) {
        transcriptFailed();
        return false;
      }
      instrument.Receive(NowMs(), bytes);
    }
    return true;
  };
  while (!stopRequested) {
    const std::int64_t now = NowMs();
    const std::int64_t next = instrument.NextOutputAt();
    const int timeout =
        next < 0 ? 200 : static_cast<int>(std::clamp<std::int64_t>(next - now, 0, 200));
    pollfd wait[2] = {{master, static_cast<short>(POLLIN | (output.empty() ? 0 : POLLOUT)), 0},
                      {peers, POLLIN, 0}};
    const int ready = ::poll(wait, peers >= 0 ? 2 : 1, timeout);
    if (ready < 0 && errno != EINTR) {
      exitCode = Fail(std::string("poll: ") + std::strerror(errno));
      break;
    }
    // A peer that went away leaves nothing for the next one: what it wrote before its
    // close is taken first, then its unfinished line and unread replies are dropped. A
    // peer that came starts from a clean line.
    if (ready > 0 && peers >= 0 && (wait[1].revents & POLLIN)) {
      alignas(inotify_event) char events[4096];
      ssize_t n;
      while ((n = ::read(peers, events, sizeof events)) > 0) {
        for (ssize_t at = 0; at < n;) {
          const auto* event = reinterpret_cast<const inotify_event*>(events + at);
          if (event->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) {
            if (!takeInput()) break;
          }
          instrument.ResetLine();
          output.clear();
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
      }
    }
    if (exitCode != 0 || !takeInput()) break;
    const std::string out = instrument.Transmit(NowMs());
    if (!out.empty()) {
      if (!sent.Add(out)) {
        transcriptFailed();
        break;
      }
      output += out.substr(0, kMaxQueuedOutput - std::min(kMaxQueuedOutput, output.size()));
    }
    while (!output.empty()) {
      const ssize_t n = ::write(master, output.data(), output.size());
      if (n <= 0) break;  // the peer does not read: try again later
      output.erase(0, static_cast<size_t>(n));
    }
    if (!instrument.LineUp()) {
      std::cout << "The line was closed after " << instrument.CommandsHandled() << " commands."
                << std::endl;
      break;
    }
  }
  if (peers >= 0) ::close(peers);
  fs::remove(link, fsError);
  fs::remove(owner, fsError);
  ::close(slave);
  ::close(master);
  return exitCode;
}
