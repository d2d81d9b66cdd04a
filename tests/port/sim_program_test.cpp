// hvt7000-sim as a separate process on a real pseudo-terminal, reached through the real
// port class: the station identifies it exactly as it would a tester on the bench.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "form_fixture.h"
#include "link/connection.h"
#include "link/link_state.h"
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
  SimProcess sim(HVT_SIM_PROGRAM, ports,
                 {"--model", "HVT-7240", "--serial", "A1", "--port", "5", "--transcript",
                  (folder.Path() / "transcript.txt").string()});
  ASSERT_TRUE(sim.WaitFor(ports / "COM5"));

  FakeUi ui;
  SystemClock clock;
  PosixSerialPort port(folder.Path().string());
  HvtForm form(ui, clock, port);
  InitSession(form, {(folder.Path() / "data").string(), ""});
  form.SetComPort.index = 4;  // port 5
  form.BaudRate.index = 0;
  SetComPortOkBtnClick(form);

  EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.at(0).text;
  EXPECT_TRUE(form.Connected);
  EXPECT_EQ(form.ModelName, "HVT-7240");
  EXPECT_EQ(form.SerialNumber, "A1");
  EXPECT_FALSE(form.CommandFailed);
  EXPECT_EQ(form.StatusBar,
            "  Com Port: 5  /  Baud Rate: 9600  /  Serial No: A1  /  FW Version: V3.05");

  ReleaseInstrument(form);
  EXPECT_EQ(sim.Stop(), 0);
  EXPECT_FALSE(std::filesystem::exists(ports / "COM5")) << "the link is removed at the end";
  std::ifstream transcript(folder.Path() / "transcript.txt");
  const std::string text((std::istreambuf_iterator<char>(transcript)), {});
  EXPECT_NE(text.find("> *IDN?\n< HVT-7240,A1,V3.05\\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("> *RMTOFF\n"), std::string::npos);
}

TEST(SimProgramTest, APulledCableIsReportedOnceAndLeavesTheWindowNotConnected) {
  TempFolder folder;
  const auto ports = folder.Path() / "ports";
  SimProcess sim(HVT_SIM_PROGRAM, ports, {"--port", "6", "--close-after", "6"});
  ASSERT_TRUE(sim.WaitFor(ports / "COM6"));

  FakeUi ui;
  SystemClock clock;
  PosixSerialPort port(folder.Path().string());
  HvtForm form(ui, clock, port);
  InitSession(form, {(folder.Path() / "data").string(), ""});
  form.SetComPort.index = 5;
  SetComPortOkBtnClick(form);
  ASSERT_TRUE(form.Connected);  // *CLS, *IDN?, two verified settings: six commands

  SendAndVerify(form, "MANU:STEP 001", "MANU:STEP?", "001");
  EXPECT_TRUE(form.CommandFailed);
  EXPECT_FALSE(form.Connected);
  EXPECT_EQ(form.StatusBar, " ComPort Off_Line ");
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"''HVT-7240'' ComPort Off_Line !"});
  EXPECT_FALSE(form.TestStatusPanel.enabled);
  EXPECT_FALSE(form.ProDesPanel.enabled);
}

TEST(SimProgramTest, BadOptionsAreRefusedWithAClearError) {
  const std::string command = std::string(HVT_SIM_PROGRAM) + " --port 21 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[512] = {};
  const size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
  const int status = pclose(pipe);
  EXPECT_EQ(std::string(buffer, n),
            "hvt7000-sim: bad value '21' for --port: a port number 1..20\n"
            "Try 'hvt7000-sim --help'.\n");
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace hvt
