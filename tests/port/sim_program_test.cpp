// hvt7000-sim as a separate process on a real pseudo-terminal, reached through the real
// port class: the station identifies it exactly as it would a tester on the bench.

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "form_fixture.h"
#include "link/connection.h"
#include "link/link_status.h"
#include "link/port_panel.h"
#include "link/transport.h"
#include "posix_serial_port.h"
#include "sim_process.h"

namespace hvt {
namespace {

using testing::FakeUi;
using testing::SimProcess;
using testing::TempFolder;

TEST(SimProgramTest, TheStationIdentifiesTheSimulatorThroughTheRealPort) {
  TempFolder folder;
  const auto ports = folder.Path() / "ports";
  // The simulator runs as a child process that makes its own pseudo-terminal and links it as
  // ports/COM5. The model and serial options set what it answers to *IDN?.
  SimProcess sim(HVT_SIM_PROGRAM, ports,
                 {"--model", "HVT-7240", "--serial", "A1", "--port", "5", "--transcript",
                  (folder.Path() / "transcript.txt").string()});
  // The link exists only once the simulator is up, so the station must not open before it appears.
  ASSERT_TRUE(sim.WaitFor(ports / "COM5"));

  FakeUi ui;
  SystemClock clock;
  PosixSerialPort port(folder.Path().string());
  Station station(ui, clock, port);
  HvtForm& form = station.form;
  Link& link = station.link;
  InitSession(station, {(folder.Path() / "data").string(), ""});
  // Port list indices start at zero, so index n selects port n+1. Index 5 in the next test is port
  // 6.
  form.SetComPort.index = 4;  // port 5
  // Baud index 0 is the rate the status bar later shows as 9600.
  form.BaudRate.index = 0;
  // The click opens the port and runs the connect commands before returning, so the checks below
  // can follow straight away.
  SetComPortOkBtnClick(link);

  // ui.boxes.at(0) is evaluated only when the expectation fails, which is exactly when there is a
  // box whose text can be shown.
  EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.at(0).text;
  EXPECT_TRUE(link.Connected());
  EXPECT_EQ(form.ModelName, "HVT-7240");
  EXPECT_EQ(form.SerialNumber, "A1");
  EXPECT_FALSE(link.CommandFailed);
  EXPECT_EQ(form.StatusBar,
            "  Com Port: 5  /  Baud Rate: 9600  /  Serial No: A1  /  FW Version: V3.05");

  // Releasing the instrument sends *RMTOFF, which the transcript must hold.
  ReleaseInstrument(link);
  // Stop returns the simulator's exit status, and 0 means a clean end.
  EXPECT_EQ(sim.Stop(), 0);
  EXPECT_FALSE(std::filesystem::exists(ports / "COM5")) << "the link is removed at the end";
  std::ifstream transcript(folder.Path() / "transcript.txt");
  const std::string text((std::istreambuf_iterator<char>(transcript)), {});
  // In the transcript, "> " marks a received command and "< " a reply, with the reply's carriage
  // return written as an escaped \r.
  EXPECT_NE(text.find("> *IDN?\n< HVT-7240,A1,V3.05\\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("> *RMTOFF\n"), std::string::npos);
}

TEST(SimProgramTest, APulledCableIsReportedOnceAndLeavesTheWindowNotConnected) {
  TempFolder folder;
  const auto ports = folder.Path() / "ports";
  // With --close-after 7, the simulator drops the line after seven commands, exactly the number
  // the connect sequence uses. The first command after connecting therefore meets a dead line.
  SimProcess sim(HVT_SIM_PROGRAM, ports, {"--port", "6", "--close-after", "7"});
  ASSERT_TRUE(sim.WaitFor(ports / "COM6"));

  FakeUi ui;
  SystemClock clock;
  PosixSerialPort port(folder.Path().string());
  Station station(ui, clock, port);
  HvtForm& form = station.form;
  Link& link = station.link;
  InitSession(station, {(folder.Path() / "data").string(), ""});
  form.SetComPort.index = 5;
  SetComPortOkBtnClick(link);
  // *CLS, *IDN?, the running test's check, two verified settings: seven commands
  ASSERT_TRUE(link.Connected());

  // The step command finds the line gone. It sets CommandFailed and disconnects the link.
  SendAndVerify(link, Command::Step, "001", "001");
  EXPECT_TRUE(link.CommandFailed);
  EXPECT_FALSE(link.Connected());
  EXPECT_EQ(form.StatusBar, " ComPort Off_Line ");
  // A single message box shows that the loss is reported once and not again for each failed
  // command.
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"''HVT-7240'' ComPort Off_Line !"});
  EXPECT_FALSE(form.TestStatusPanel.enabled);
  EXPECT_FALSE(form.ProDesPanel.enabled);
}

// Opens the simulator's line as a bare peer, without the port class.
int OpenPeer(const std::filesystem::path& link) {
  // O_NONBLOCK makes a write return instead of blocking when the simulator is not reading, so the
  // caller can retry against a deadline. Raw mode keeps newlines untranslated.
  const int fd = ::open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  termios settings{};
  tcgetattr(fd, &settings);
  cfmakeraw(&settings);
  tcsetattr(fd, TCSANOW, &settings);
  return fd;
}

TEST(SimProgramTest, APeerThatNeverReadsLeavesNothingForTheNextPeer) {
  TempFolder folder;
  const auto ports = folder.Path() / "ports";
  SimProcess sim(HVT_SIM_PROGRAM, ports, {"--port", "7"});
  ASSERT_TRUE(sim.WaitFor(ports / "COM7"));

  const int greedy = OpenPeer(ports / "COM7");
  ASSERT_GE(greedy, 0);
  // Thousands of queries whose replies are never read, then half a command.
  std::string queries;
  // 20000 queries of six bytes each make 120000 bytes.
  for (int i = 0; i < 20000; ++i) queries += "*IDN?\n";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  size_t sent = 0;
  // Whatever each write accepts advances `sent`. A write that accepts nothing sleeps 1 ms, and the
  // loop stops after 5 s.
  while (sent < queries.size() && std::chrono::steady_clock::now() < until) {
    const ssize_t n = ::write(greedy, queries.data() + sent, queries.size() - sent);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Everything goes out only if the simulator keeps taking commands while its unread replies pile
  // up.
  EXPECT_EQ(sent, queries.size()) << "the simulator stopped reading commands";
  // Eight bytes with no newline form a command cut short.
  ASSERT_EQ(::write(greedy, "MANU:STE", 8), 8);
  // Time for the simulator to take everything and to see the peer go, even on a busy machine.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::close(greedy);
  // This pause gives the simulator time to notice the closed peer before the next peer opens.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  PosixSerialPort port(folder.Path().string());
  port.SetPortNumber(7);
  std::string error;
  ASSERT_TRUE(port.Open(error)) << error;
  port.WriteText("*IDN?\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The reply to the new query is all there is to read, so no reply meant for the earlier peer is
  // left over.
  EXPECT_EQ(port.ReadText(), "HVT-7240,SIM00001,V3.05\r\n");
  port.WriteText("SYST:ERR?\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // A correct answer to the second query shows the cut-short command was dropped and not prefixed
  // to this one.
  EXPECT_EQ(port.ReadText(), "0,No Error\r\n") << "no half command glued to the first line";
}

TEST(SimProgramTest, ATranscriptThatCannotBeWrittenEndsTheSimulatorWithAnError) {
  TempFolder folder;
  const auto ports = folder.Path() / "ports";
  // Redirections apply left to right: 2>&1 sends stderr to the pipe, then >/dev/null silences
  // stdout. Every write to /dev/full fails.
  const std::string command = std::string(HVT_SIM_PROGRAM) + " --ports-dir " + ports.string() +
                              " --port 8 --transcript /dev/full 2>&1 >/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  // This waits up to 200 × 10 ms = 2 s for the link to appear.
  for (int i = 0; i < 200 && !std::filesystem::is_symlink(ports / "COM8"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const int peer = OpenPeer(ports / "COM8");
  ASSERT_GE(peer, 0);
  // The query makes the simulator write a transcript line, and that write fails.
  ASSERT_EQ(::write(peer, "*IDN?\n", 6), 6);
  char buffer[512] = {};
  // fread returns once the simulator closes the pipe by exiting, or when the buffer is full.
  const size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
  // pclose waits for the shell and returns a wait status for WEXITSTATUS to decode.
  const int status = pclose(pipe);
  ::close(peer);
  EXPECT_EQ(std::string(buffer, n), "hvt7000-sim: cannot write the transcript /dev/full\n");
  EXPECT_NE(WEXITSTATUS(status), 0);
  // The simulator removes its link even when it ends with an error.
  EXPECT_FALSE(std::filesystem::exists(ports / "COM8")) << "the link is removed";
}

TEST(SimProgramTest, BadOptionsAreRefusedWithAClearError) {
  // 21 is outside the accepted range of 1 to 20, so the simulator refuses it while parsing
  // options.
  const std::string command = std::string(HVT_SIM_PROGRAM) + " --port 21 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[512] = {};
  const size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
  const int status = pclose(pipe);
  EXPECT_EQ(std::string(buffer, n),
            "hvt7000-sim: bad value '21' for --port: a port number 1..20\n"
            "Try 'hvt7000-sim --help'.\n");
  // Bad options end with status 2, unlike the nonzero status of a runtime failure such as the
  // transcript error.
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace hvt
