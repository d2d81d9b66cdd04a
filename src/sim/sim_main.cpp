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
constexpr size_t kMaxQueuedOutput = size_t{64} * 1024;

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

namespace fs = std::filesystem;

// The pseudo-terminal and its COM<n> link; the link and its owner file go at the end.
struct PseudoTerminal {
  int master = -1;
  int slave = -1;
  std::string slavePath;
  fs::path link;
  fs::path owner;

  ~PseudoTerminal() {
    std::error_code ignored;
    if (!link.empty()) fs::remove(link, ignored);
    if (!owner.empty()) fs::remove(owner, ignored);
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }
};

// Opens the pseudo-terminal and links it as serial port `port`; empty on success, else
// what went wrong.
std::string OpenLinkedTerminal(const hvt::sim::ProgramOptions& options, PseudoTerminal& pty) {
  fs::path portsDir = options.portsDir;
  if (portsDir.empty()) {
    const char* home = std::getenv("HOME");
    portsDir = fs::path(home && *home ? home : ".") / "HVT-7000" / "ports";
  }
  std::error_code fsError;
  fs::create_directories(portsDir, fsError);
  const fs::path link = portsDir / ("COM" + std::to_string(options.port));

  pty.master = posix_openpt(O_RDWR | O_NOCTTY);
  if (pty.master < 0 || grantpt(pty.master) != 0 || unlockpt(pty.master) != 0) {
    return std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
  }
  pty.slavePath = ptsname(pty.master);
  // Our own slave end stays open, so that reads on the master never fail while no client
  // has the port open; it also carries the raw line settings.
  pty.slave = ::open(pty.slavePath.c_str(), O_RDWR | O_NOCTTY);
  if (pty.slave < 0) return "cannot open " + pty.slavePath + ": " + std::strerror(errno);
  termios settings{};
  tcgetattr(pty.slave, &settings);
  cfmakeraw(&settings);
  tcsetattr(pty.slave, TCSANOW, &settings);

  if (fs::is_symlink(link, fsError)) fs::remove(link, fsError);
  if (fs::exists(link, fsError)) return link.string() + " exists and is not a link";
  fs::create_symlink(pty.slavePath, link, fsError);
  if (fsError) return "cannot link " + link.string() + ": " + fsError.message();
  pty.link = link;
  // Who made the link: a station can tell a link whose simulator is gone.
  pty.owner = hvt::PortLinkOwnerFile(link.string());
  std::ofstream(pty.owner) << ::getpid() << "\n";
  return {};
}

// Serves the line until a stop is asked for, the line is closed (a pulled cable) or the
// transcript cannot be written.
class LineServer {
 public:
  LineServer(const PseudoTerminal& pty, hvt::sim::Instrument& instrument, std::ofstream* transcript,
             std::string transcriptPath)
      : pty_(pty),
        instrument_(instrument),
        transcript_(transcript),
        received_(transcript, "> "),
        sent_(transcript, "< "),
        transcriptPath_(std::move(transcriptPath)) {}

  int Serve() {
    // Our own slave end is open already: from here on, an open or a close of the slave is
    // a peer that came or went.
    peers_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (peers_ >= 0) {
      inotify_add_watch(peers_, pty_.slavePath.c_str(),
                        IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE);
    }
    fcntl(pty_.master, F_SETFL, fcntl(pty_.master, F_GETFL) | O_NONBLOCK);
    while (!stopRequested && exitCode_ == 0 && Turn()) {
    }
    if (peers_ >= 0) ::close(peers_);
    return exitCode_;
  }

 private:
  // One pass of the loop; false when the line is gone or something failed.
  bool Turn() {
    const std::int64_t now = NowMs();
    const std::int64_t next = instrument_.NextOutputAt();
    const int timeout =
        next < 0 ? 200 : static_cast<int>(std::clamp<std::int64_t>(next - now, 0, 200));
    pollfd wait[2] = {
        {pty_.master, static_cast<short>(POLLIN | (output_.empty() ? 0 : POLLOUT)), 0},
        {peers_, POLLIN, 0}};
    const int ready = ::poll(wait, peers_ >= 0 ? 2 : 1, timeout);
    if (ready < 0 && errno != EINTR) {
      exitCode_ = Fail(std::string("poll: ") + std::strerror(errno));
      return false;
    }
    if (ready > 0 && peers_ >= 0 && (wait[1].revents & POLLIN)) TakePeerEvents();
    if (exitCode_ != 0 || !TakeInput()) return false;
    if (!GiveOutput()) return false;
    if (!instrument_.LineUp()) {
      std::cout << "The line was closed after " << instrument_.CommandsHandled() << " commands."
                << std::endl;
      return false;
    }
    return true;
  }

  // A peer that went away leaves nothing for the next one: what it wrote before its close
  // is taken first, then its unfinished line and unread replies are dropped. A peer that
  // came starts from a clean line.
  void TakePeerEvents() {
    alignas(inotify_event) char events[4096];
    ssize_t n;
    while ((n = ::read(peers_, events, sizeof events)) > 0) {
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        if (event->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) {
          if (!TakeInput()) return;
        }
        instrument_.ResetLine();
        output_.clear();
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

  // Reads every command byte waiting; false when the transcript failed.
  bool TakeInput() {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pty_.master, buffer, sizeof buffer)) > 0) {
      const std::string bytes(buffer, static_cast<size_t>(n));
      if (!received_.Add(bytes)) return TranscriptFailed();
      instrument_.Receive(NowMs(), bytes);
      if (!WriteNotes()) return TranscriptFailed();
    }
    return true;
  }

  // Writes what the instrument sends, as far as the peer takes it; false when the
  // transcript failed.
  bool GiveOutput() {
    const std::string out = instrument_.Transmit(NowMs());
    if (!out.empty()) {
      if (!sent_.Add(out)) return TranscriptFailed();
      output_ += out.substr(0, kMaxQueuedOutput - std::min(kMaxQueuedOutput, output_.size()));
    }
    while (!output_.empty()) {
      const ssize_t n = ::write(pty_.master, output_.data(), output_.size());
      if (n <= 0) break;  // the peer does not read: try again later
      output_.erase(0, static_cast<size_t>(n));
    }
    return true;
  }

  // The tester's notes on its tests, as "# " lines after the command that caused them.
  bool WriteNotes() {
    for (const std::string& note : instrument_.TakeNotes()) {
      if (!transcript_) continue;
      *transcript_ << "# " << note << '\n';
      transcript_->flush();
      if (!*transcript_) return false;
    }
    return true;
  }

  bool TranscriptFailed() {
    exitCode_ = Fail("cannot write the transcript " + transcriptPath_);
    return false;
  }

  const PseudoTerminal& pty_;
  hvt::sim::Instrument& instrument_;
  std::ofstream* transcript_;
  TranscriptSide received_;
  TranscriptSide sent_;
  std::string transcriptPath_;
  std::string output_;  // replies not yet taken by the pseudo-terminal
  int peers_ = -1;
  int exitCode_ = 0;
};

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

  PseudoTerminal pty;
  if (const std::string failure = OpenLinkedTerminal(options, pty); !failure.empty()) {
    return Fail(failure);
  }
  std::ofstream transcriptFile;
  if (!options.transcript.empty()) {
    transcriptFile.open(options.transcript);
    if (!transcriptFile) return Fail("cannot write the transcript " + options.transcript);
  }

  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  std::signal(SIGHUP, RequestStop);
  std::signal(SIGPIPE, SIG_IGN);

  std::cout << pty.link.string() << "\n"
            << "Simulating " << options.instrument.model << " on " << pty.slavePath
            << " (serial port " << options.port << "). Stop with Ctrl+C." << std::endl;

  Instrument instrument(options.instrument);
  LineServer server(pty, instrument, transcriptFile.is_open() ? &transcriptFile : nullptr,
                    options.transcript);
  return server.Serve();
}
