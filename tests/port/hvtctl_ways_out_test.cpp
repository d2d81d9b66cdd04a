// Every way hvtctl can be ended during a download or a test, over a real pseudo-terminal
// against hvt7000-sim: a signal, a hang-up, a size limit, an output that goes away or is
// full. After each, the simulator's transcript shows no test started after the abort, or
// the test turned off last, and the tester answers "TEST OFF".
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "form_fixture.h"
#include "program_process.h"
#include "sim_process.h"

namespace hvt::cli {
namespace {

namespace fs = std::filesystem;
using testing::ProgramProcess;
using testing::ReadAll;

const char* const kProcedure =
    "**********ProDesStep**********\n"
    "Step Step_Name Function Freq.(Hz) Test_Value Unit Hi_Set Unit Lo_Set Unit Ref Unit "
    "Ramp(S) Timer(S) ARC_Mode ARC_Value(mA) Pass_Hold Fail_Mode Max_Hold Ground\n"
    "1 Long ACW 50 1.500 KV 5 mA 0.5 mA 0 mA 0.5 4 Off (null) Off Continue Off Off\n"
    "2 Short ACW 50 1.500 KV 5 mA 0.5 mA 0 mA 0.1 1 Off (null) Off Continue Off Off\n"
    "3 Insul IR (null) 0.500 KV 50.00 G_ohm 1 M_ohm 0 M_ohm 0.1 1 (null) (null) Off Continue "
    "Off (null)\n"
    "**********END**********\n";

class WaysOutTest : public ::testing::Test {
 protected:
  WaysOutTest()
      : ports(home.Path() / "HVT-7000" / "ports"),
        transcript(home.Path() / "transcript.txt"),
        // Tests four times faster than their ramp and timer: the long step still lasts a
        // second, time enough for a signal to find it under way.
        sim(HVT_SIM_PROGRAM, ports,
            {"--port", "3", "--speed", "4", "--transcript", transcript.string()}) {
    std::ofstream(Procedure()) << kProcedure;
  }
  fs::path Procedure() const { return home.Path() / "p_ProDes.txt"; }
  // hvtctl with `arguments`, at the fast pace unless the timing of a line matters.
  std::string Tool(const std::string& arguments, bool fast = true) const {
    return "HOME=" + home.Path().string() + " exec " + HVTCTL_PROGRAM + (fast ? " --fast " : " ") +
           arguments;
  }
  // The test control lines the tester received, in order.
  std::vector<std::string> TestLines() const {
    std::vector<std::string> lines;
    std::istringstream text(ReadAll(transcript));
    for (std::string line; std::getline(text, line);) {
      if (line.rfind("> FUNC:TEST ", 0) == 0) lines.push_back(line.substr(2));
    }
    return lines;
  }
  // What the tester answers now to "FUNC:TEST?".
  std::string TesterState() const {
    const fs::path out = home.Path() / "state.txt";
    ProgramProcess ask(Tool("send --port 3 FUNC:TEST?") + " >" + out.string() + " 2>&1");
    ask.Wait();
    return ReadAll(out);
  }

  testing::TempFolder home;
  fs::path ports;
  fs::path transcript;
  testing::SimProcess sim;
};

// A signal while the tester's memory is written: no test is ever started.
TEST_F(WaysOutTest, ASignalDuringTheDownloadNeverStartsATest) {
  ASSERT_TRUE(sim.WaitFor(ports / "COM3"));
  const fs::path trace = home.Path() / "trace.txt";
  const fs::path out = home.Path() / "out.txt";
  for (const auto& [command, signal] :
       {std::pair{"run", SIGINT}, {"run", SIGTERM}, {"download", SIGINT}, {"download", SIGTERM}}) {
    fs::remove(trace);  // the text waited for must come from this run
    ProgramProcess tool(
        Tool("--trace " + trace.string() + " " + command + " --port 3 " + Procedure().string(),
             false) +
        " >" + out.string() + " 2>&1");
    ASSERT_TRUE(ProgramProcess::WaitForText(trace, "MANU:STEP 002")) << command;
    kill(tool.Pid(), signal);
    EXPECT_EQ(tool.Wait(), 128 + signal) << command << ": " << ReadAll(out);
    EXPECT_TRUE(TestLines().empty()) << command << " " << signal;
    const std::string lines = ReadAll(trace);
    EXPECT_NE(lines.find("> *RMTOFF"), std::string::npos) << "the tester is released";
    EXPECT_EQ(lines.find("MANU:STEP 003"), std::string::npos) << "stopped at the next line";
  }
  EXPECT_NE(TesterState().find("TEST OFF"), std::string::npos);
}

// A signal during a test: the test is turned off, the rows measured are written.
TEST_F(WaysOutTest, ASignalDuringATestTurnsItOffAndWritesTheRows) {
  ASSERT_TRUE(sim.WaitFor(ports / "COM3"));
  const fs::path trace = home.Path() / "trace.txt";
  const fs::path out = home.Path() / "out.txt";
  int run = 0;
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    const fs::path results = home.Path() / ("r" + std::to_string(++run));
    fs::remove(trace);
    ProgramProcess tool(Tool("--trace " + trace.string() + " run --port 3 --results " +
                             results.string() + " " + Procedure().string()) +
                        " >" + out.string() + " 2>&1");
    ASSERT_TRUE(ProgramProcess::WaitForText(trace, "> FUNC:TEST ON")) << signal;
    kill(tool.Pid(), signal);
    EXPECT_EQ(tool.Wait(), 128 + signal) << signal << ": " << ReadAll(out);
    ASSERT_FALSE(TestLines().empty());
    EXPECT_EQ(TestLines().back(), "FUNC:TEST OFF;:FUNC:TEST?") << signal;
    EXPECT_NE(ReadAll(results.string() + "_TestMeasResult.txt").find("STOP"), std::string::npos)
        << signal;
    EXPECT_NE(TesterState().find("TEST OFF"), std::string::npos) << signal;
  }
}

// A tester left testing by a program that was killed (SIGKILL, a power cut): the next run
// turns that test off before it writes any setting, says so, and judges a test of its own.
TEST_F(WaysOutTest, ATestLeftRunningIsTurnedOffBeforeTheNextRunWritesAnything) {
  ASSERT_TRUE(sim.WaitFor(ports / "COM3"));
  std::string longText = kProcedure;
  longText.replace(longText.find("0.5 4 Off"), 9, "0.5 30 Off");
  const fs::path longOne = home.Path() / "long_ProDes.txt";
  std::ofstream(longOne) << longText;
  ProgramProcess dying(Tool("run --port 3 " + longOne.string()) + " >/dev/null 2>&1");
  ASSERT_TRUE(ProgramProcess::WaitForText(transcript, "# test 1 started"));
  kill(dying.Pid(), SIGKILL);
  dying.Wait();
  const size_t before = ReadAll(transcript).size();

  const fs::path out = home.Path() / "out.txt";
  ProgramProcess next(Tool("run --port 3 " + Procedure().string()) + " >" + out.string() + " 2>&1");
  EXPECT_EQ(next.Wait(60), 0) << ReadAll(out);
  EXPECT_NE(ReadAll(out).find("A test was still running in the tester; it was turned off."),
            std::string::npos)
      << ReadAll(out);
  const std::string lines = ReadAll(transcript).substr(before);
  const size_t off = lines.find("> FUNC:TEST OFF");
  ASSERT_NE(off, std::string::npos) << lines;
  EXPECT_LT(off, lines.find("> TEST:RET ON")) << "off before any setting is written";
  EXPECT_NE(lines.find("# test 1 turned off"), std::string::npos) << lines;
  EXPECT_NE(lines.find("# MEAS? answered for test 2"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("# MEAS? answered for test 1"), std::string::npos) << lines;
}

// A trace over the size limit, an output that goes away, a full disk under the output or
// the trace: each is reported, the test is off at the end, the exit is not 0.
TEST_F(WaysOutTest, OutputsThatCannotBeWrittenEndTheRunSafely) {
  ASSERT_TRUE(sim.WaitFor(ports / "COM3"));
  const fs::path err = home.Path() / "err.txt";
  const fs::path status = home.Path() / "status.txt";
  const fs::path trace = home.Path() / "trace.txt";
  const std::string run = "run --port 3 " + Procedure().string();
  const std::string fastRun = "--fast " + run;
  const struct {
    const char* name;
    std::string command;
    int exit;
    const char* says;
    bool endsMidRun;  // else the run completes and only the exit tells
  } cases[] = {
      {"trace over a size limit",
       "ulimit -f 4; " + Tool("--trace " + trace.string() + " " + run) + " >/dev/null 2>" +
           err.string(),
       128 + SIGXFSZ, "trace", true},
      {"reader goes away",
       "{ HOME=" + home.Path().string() + " " + HVTCTL_PROGRAM + " " + fastRun + " 2>" +
           err.string() + "; echo $? >" + status.string() + "; } | head -c 1 >/dev/null",
       2, "standard output cannot be written", true},
      {"output on a full disk", Tool(run) + " >/dev/full 2>" + err.string(), 2,
       "standard output cannot be written", true},
      {"trace on a full disk", Tool("--trace /dev/full " + run) + " >/dev/null 2>" + err.string(),
       2, "the trace /dev/full is incomplete", false},
  };
  for (const auto& c : cases) {
    fs::remove(status);
    ProgramProcess tool(c.command);
    int exit = tool.Wait(60);
    if (fs::exists(status)) exit = std::stoi(ReadAll(status));
    EXPECT_EQ(exit, c.exit) << c.name << ": " << ReadAll(err);
    EXPECT_NE(ReadAll(err).find(c.says), std::string::npos) << c.name << ": " << ReadAll(err);
    const std::vector<std::string> lines = TestLines();
    if (c.endsMidRun && !lines.empty()) {
      EXPECT_EQ(lines.back(), "FUNC:TEST OFF;:FUNC:TEST?") << c.name;
    }
    EXPECT_NE(TesterState().find("TEST OFF"), std::string::npos) << c.name;
  }
}

}  // namespace
}  // namespace hvt::cli
