// The real port class over a pseudo-terminal: each trap that serial classes fell into on
// this kind of machine, checked directly.
#include "posix_serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "form_fixture.h"
#include "platform/platform.h"

namespace hvt {
namespace {

using testing::TempFolder;

// A pseudo-terminal whose slave is linked as ports/COM<number> under a data root; the test
// plays the instrument on the master.
class PtyPeer {
 public:
  // The test holds its own descriptor on the slave for the whole test, so the line stays up while
  // the port under test opens and closes it.
  PtyPeer(const std::filesystem::path& dataRoot, int number) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master_);
    unlockpt(master_);
    // ptsname returns a buffer that later calls may overwrite, so the name is copied into a string
    // before the open and the link use it.
    const std::string slave = ptsname(master_);
    heldSlave_ = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
    termios settings{};
    tcgetattr(heldSlave_, &settings);
    // Raw mode turns off echo and line editing, so bytes cross in both directions unchanged, and a
    // command arrives exactly as the port wrote it.
    cfmakeraw(&settings);
    tcsetattr(heldSlave_, TCSANOW, &settings);
    std::filesystem::create_directories(dataRoot / "ports");
    // The link is put where PortDevicePath looks first for this number. Number 4 gives ports/COM4
    // under the data root.
    std::filesystem::create_symlink(slave, dataRoot / "ports" / ("COM" + std::to_string(number)));
  }
  // Close marks both descriptors -1, so destroying a peer that a test already closed closes
  // nothing twice.
  ~PtyPeer() { Close(); }

  // Everything the port wrote, waiting up to `ms` for the first byte.
  std::string Read(int ms = 200) {
    std::string text;
    // The first poll waits up to `ms` for any byte. With none, Read returns empty, which lets a
    // test show that nothing was written.
    pollfd wait{master_, POLLIN, 0};
    if (::poll(&wait, 1, ms) <= 0) return text;
    char buffer[1024];
    for (;;) {
      pollfd more{master_, POLLIN, 0};
      // After the first byte, reading continues while more arrives within 20 ms. A reply split
      // over several writes comes back as one string, and 20 ms of silence ends it.
      if (::poll(&more, 1, 20) <= 0) break;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      // A read of zero or an error ends the loop with whatever was gathered so far.
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }
  void Write(const std::string& text) {
    // On a short write this fatal assertion returns from Write only, and the calling test goes on.
    ASSERT_EQ(::write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void Close() {
    if (heldSlave_ >= 0) ::close(heldSlave_);
    if (master_ >= 0) ::close(master_);
    // Resetting both to -1 makes any later Close, including the destructor's, a no-op.
    heldSlave_ = master_ = -1;
  }

 private:
  // The test's side of the line, where it plays the instrument.
  int master_ = -1;
  // The extra slave descriptor that keeps the line alive.
  int heldSlave_ = -1;
};

class PosixSerialPortTest : public ::testing::Test {
 protected:
  // Members are built in declaration order: the folder first, then the peer, which needs the
  // folder for its link, then the port on the same data root. Port number 4 matches the link the
  // peer made.
  PosixSerialPortTest() : peer(folder.Path(), 4), port(folder.Path().string()) {
    port.SetPortNumber(4);
  }
  void OpenPort() {
    std::string error;
    // A fatal failure here returns from OpenPort only. The streamed error shows the port's own
    // reason.
    ASSERT_TRUE(port.Open(error)) << error;
  }
  // Waits until the port has something to read.
  void WaitForInput() {
    // The result of the 500 ms wait is ignored; a test that needs the data checks it by reading.
    pollfd wait{port.WaitHandle(), POLLIN, 0};
    ::poll(&wait, 1, 500);
  }

  TempFolder folder;
  PtyPeer peer;
  PosixSerialPort port;
};

TEST_F(PosixSerialPortTest, PortNumbersMapToTheLinkFirstThenToTtyS) {
  // A number with a link under ports maps to that link.
  EXPECT_EQ(PortDevicePath(4, folder.Path().string()), (folder.Path() / "ports" / "COM4").string());
  // Without a link, a number maps to /dev/ttyS with one subtracted: 1 gives ttyS0 and 20 gives
  // ttyS19.
  EXPECT_EQ(PortDevicePath(1, folder.Path().string()), "/dev/ttyS0");
  EXPECT_EQ(PortDevicePath(20, folder.Path().string()), "/dev/ttyS19");
}

TEST_F(PosixSerialPortTest, ModemLinesOnAPseudoTerminalDoNotFailTheOpen) {
  OpenPort();
  // A pseudo-terminal has no modem lines. Setting DTR, RTS and a new baud rate on the open port
  // must still leave it active.
  port.SetDtr(true);
  port.SetRts(true);
  EXPECT_TRUE(port.Active());
  port.SetBaudRate(9600);
  EXPECT_TRUE(port.Active());
}

TEST_F(PosixSerialPortTest, AWriteIsOnTheLineAtOnce) {
  OpenPort();
  port.WriteText("*IDN?\n");
  EXPECT_EQ(peer.Read(), "*IDN?\n");  // nothing queued behind a flush
}

TEST_F(PosixSerialPortTest, OneReadTakesEverythingThatArrivedAndNeverWaits) {
  OpenPort();
  // Before the peer sends anything, a read returns empty at once instead of blocking.
  EXPECT_EQ(port.ReadText(), "");
  peer.Write("HVT-7240,");
  peer.Write("SIM1,V3.05\r\n");
  WaitForInput();
  // The sleep lets the second write arrive after the first one made the port readable. One
  // ReadText must then return both parts together.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(port.ReadText(), "HVT-7240,SIM1,V3.05\r\n");
  EXPECT_EQ(port.ReadText(), "");
  EXPECT_TRUE(port.Active()) << "an empty read is no error";
}

TEST_F(PosixSerialPortTest, ASynchronousReadNeverRaisesTheReceiveEvent) {
  int events = 0;
  // The handler is set before Open so that any receive event from the open port would be counted.
  port.SetRxCharHandler([&](int) { ++events; });
  OpenPort();
  peer.Write("ON\r\n");
  WaitForInput();
  EXPECT_EQ(port.ReadText(), "ON\r\n");
  EXPECT_EQ(events, 0);
  // NotifyIfData calls the handler only while unread data waits. Once ReadText has drained the
  // line it stays silent, and after new bytes a single call gives exactly one event.
  port.NotifyIfData();
  EXPECT_EQ(events, 0) << "nothing left to report";
  peer.Write("OK\r\n");
  WaitForInput();
  port.NotifyIfData();
  EXPECT_EQ(events, 1);
}

TEST_F(PosixSerialPortTest, AVanishedPeerClosesThePort) {
  OpenPort();
  // Closing both peer descriptors hangs up the line. The next ReadText sees this and marks the
  // port inactive.
  peer.Close();
  port.ReadText();
  EXPECT_FALSE(port.Active());
  port.WriteText("*IDN?\n");  // a write to a lost line does nothing
  EXPECT_FALSE(port.Active());
  port.Close();
  std::string error;
  EXPECT_FALSE(port.Open(error)) << "the link now leads nowhere";
  // The refusal names the port by its COM name.
  EXPECT_NE(error.find("COM4"), std::string::npos);
}

TEST_F(PosixSerialPortTest, ALinkThatLeadsNowhereIsRefusedAndNeverFallsBack) {
  const auto link = folder.Path() / "ports" / "COM1";
  // The link's target path does not exist.
  std::filesystem::create_symlink("/dev/pts/hvt-gone", link);
  port.SetPortNumber(1);
  // A link for number 1 comes before /dev/ttyS0 even when its target is missing.
  EXPECT_EQ(PortDevicePath(1, folder.Path().string()), link.string());
  std::string error;
  EXPECT_FALSE(port.Open(error));
  EXPECT_EQ(error, "Cannot open COM1: the port link " + link.string() +
                       " leads to /dev/pts/hvt-gone, which does not exist");
  // After the refusal, DevicePath still reports the link and not a fallback device.
  EXPECT_EQ(port.DevicePath(), link.string());
}

TEST_F(PosixSerialPortTest, ASecondOpenerIsRefusedForEveryUserAndToldWhoHoldsThePort) {
  OpenPort();
  // A second port object on the same number within the same process.
  PosixSerialPort second(folder.Path().string());
  second.SetPortNumber(4);
  std::string error;
  EXPECT_FALSE(second.Open(error)) << "root too: the lock holds where the exclusive open does not";
  // The refusal names the holder's process number, which here is this test's own.
  EXPECT_NE(error.find("in use by process " + std::to_string(::getpid())), std::string::npos)
      << error;
  port.WriteText("*IDN?\n");
  EXPECT_EQ(peer.Read(), "*IDN?\n") << "the first opener keeps the line";
  port.Close();
  // Closing the first port frees the port for the second opener.
  EXPECT_TRUE(second.Open(error)) << error;
}

TEST_F(PosixSerialPortTest, ALinkWhoseSimulatorIsGoneIsRefusedAndNothingIsWritten) {
  const pid_t gone = ::fork();
  // The child exits at once, and waitpid reaps it, so its process number belongs to no running
  // process.
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const auto link = folder.Path() / "ports" / "COM4";
  // An owner file naming that process makes the link count as left behind by a simulator that has
  // gone.
  std::ofstream(PortLinkOwnerFile(link.string())) << gone << "\n";
  std::string error;
  EXPECT_FALSE(port.Open(error));
  EXPECT_NE(error.find("the port link " + link.string() + " was left by a simulator that is gone"),
            std::string::npos)
      << error;
  EXPECT_EQ(peer.Read(50), "") << "nothing reaches the terminal behind it";

  // The parent process is alive but is not the simulator, and the open is still refused.
  std::ofstream(PortLinkOwnerFile(link.string())) << ::getppid() << "\n";  // alive, not ours
  EXPECT_FALSE(port.Open(error)) << "a process number now taken by another program";
  std::filesystem::remove(PortLinkOwnerFile(link.string()));
  // With the owner file removed, the link counts as made by hand and opens.
  EXPECT_TRUE(port.Open(error)) << "a link made by hand has no owner file: " << error;
}

TEST_F(PosixSerialPortTest, AnUnknownBaudRateIsRefused) {
  // The rate is set before Open and is refused only when Open runs.
  port.SetBaudRate(12345);
  std::string error;
  EXPECT_FALSE(port.Open(error));
  EXPECT_NE(error.find("unsupported baud rate 12345"), std::string::npos) << error;
  EXPECT_FALSE(port.Active());
}

// An empty handler makes SIGALRM interrupt a blocking call instead of ending the process, which is
// the default action for SIGALRM.
void IgnoreSignal(int) {}

TEST_F(PosixSerialPortTest, ASignalDuringTheWriteWaitDoesNotLoseTheLine) {
  OpenPort();
  // Fill the line until the port has to wait for the peer to read.
  const std::string chunk(4096, 'a');
  for (int i = 0; i < 256; ++i) {
    // Up to 256 chunks of 4096 bytes are written straight to the port's descriptor, stopping at
    // the first write that fails, so the line is full before WriteText runs.
    if (::write(port.WaitHandle(), chunk.data(), chunk.size()) <= 0) break;
  }
  struct sigaction action {};
  action.sa_handler = IgnoreSignal;  // no SA_RESTART: poll returns EINTR
  struct sigaction previous {};
  sigaction(SIGALRM, &action, &previous);
  // pthread_kill aims the signal at this thread, the one about to wait inside WriteText, not at
  // the peer thread.
  const pthread_t self = pthread_self();
  std::string received;
  std::thread peerThread([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pthread_kill(self, SIGALRM);
    // The peer keeps not reading for another 100 ms after the signal, so WriteText must resume its
    // wait after the interruption.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The peer reads at last, until the line written after the signal is in.
    for (int i = 0; i < 50 && received.find("*IDN?\n") == std::string::npos; ++i) {
      received += peer.Read(100);
    }
  });
  port.WriteText("*IDN?\n");
  peerThread.join();
  // The previous SIGALRM action is restored.
  sigaction(SIGALRM, &previous, nullptr);
  EXPECT_TRUE(port.Active()) << "a signal is not a lost line";
  // The last six bytes received must be the command, so it went out whole after the filler.
  EXPECT_EQ(received.substr(received.size() > 6 ? received.size() - 6 : 0), "*IDN?\n");
}

TEST_F(PosixSerialPortTest, AMissingDeviceIsRefusedWithItsReason) {
  // With no link for 19, the port maps to /dev/ttyS18.
  port.SetPortNumber(19);
  std::string error;
  if (std::filesystem::exists("/dev/ttyS18")) GTEST_SKIP() << "this machine has /dev/ttyS18";
  EXPECT_FALSE(port.Open(error));
  // The message joins the COM name, the device path and the system's text for the error.
  EXPECT_EQ(error, "Cannot open COM19 (/dev/ttyS18): No such file or directory");
  EXPECT_FALSE(port.Active());
}

}  // namespace
}  // namespace hvt
