// hvtctl itself, with its options and its trace, over a real pseudo-terminal against
// hvt7000-sim.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "sim_process.h"

namespace hvt::cli {
namespace {

namespace fs = std::filesystem;

using testing::ReadAll;

// The program itself, with its options and its trace, over a real pseudo-terminal.
TEST(HvtctlProgramTest, IdentifiesTheSimulatorAndTracesTheLine) {
  // HOME points at this folder, so the simulator's COM4 link under HVT-7000/ports is the port 4
  // that hvtctl finds.
  testing::TempFolder home;
  const fs::path ports = home.Path() / "HVT-7000" / "ports";
  testing::SimProcess sim(HVT_SIM_PROGRAM, ports, {"--port", "4"});
  ASSERT_TRUE(sim.WaitFor(ports / "COM4"));
  const fs::path trace = home.Path() / "trace.txt";
  // Standard error is merged into the pipe with 2>&1, so any error text ends up in buffer and is
  // printed if an expectation fails.
  const std::string command = "HOME=" + home.Path().string() + " " + HVTCTL_PROGRAM + " --trace " +
                              trace.string() + " identify --port 4 --json 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[1024] = {};
  // At most 1023 bytes are read, which leaves the final zero from the initializer and lets buffer
  // be streamed as a C string in the messages.
  const size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
  // pclose returns a wait status, and WEXITSTATUS takes the program's exit code out of it.
  EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 0) << buffer;
  const auto object = nlohmann::json::parse(std::string(buffer, n));
  EXPECT_EQ(object["model"], "HVT-7240");
  const std::string lines = ReadAll(trace);
  // The trace escapes the line ending inside each entry and then ends the entry with a real
  // newline; '>' marks a line that was sent and '<' a line that was received.
  EXPECT_NE(lines.find(" > *IDN?\\n\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find(" < HVT-7240,SIM00001,V3.05\\r\\n\n"), std::string::npos) << lines;

  // Without --json the same identify prints human-readable text, checked here through its "Model:"
  // line.
  FILE* fast = popen(
      ("HOME=" + home.Path().string() + " " + HVTCTL_PROGRAM + " --fast identify --port 4 2>&1")
          .c_str(),
      "r");
  ASSERT_NE(fast, nullptr);
  const size_t m = fread(buffer, 1, sizeof buffer - 1, fast);
  EXPECT_EQ(WEXITSTATUS(pclose(fast)), 0);
  EXPECT_NE(std::string(buffer, m).find("Model: HVT-7240"), std::string::npos);

  FILE* bad = popen((std::string(HVTCTL_PROGRAM) + " identify --port 21 2>&1").c_str(), "r");
  ASSERT_NE(bad, nullptr);
  // The output is read only to drain the pipe; only the non-zero exit is checked.
  fread(buffer, 1, sizeof buffer - 1, bad);
  EXPECT_NE(WEXITSTATUS(pclose(bad)), 0) << "a bad option";
}

// Builds a procedure file: the step marker, the column header line, one line per step, and the END
// marker.
std::string Procedure(const std::vector<std::string>& steps) {
  std::string text =
      "**********ProDesStep**********\n"
      "Step Step_Name Function Freq.(Hz) Test_Value Unit Hi_Set Unit Lo_Set Unit Ref Unit "
      "Ramp(S) Timer(S) ARC_Mode ARC_Value(mA) Pass_Hold Fail_Mode Max_Hold Ground\n";
  for (const std::string& step : steps) text += step + "\n";
  return text + "**********END**********\n";
}

// Runs hvtctl at the fast pace with `arguments`; its exit status, its output in `output`.
int Hvtctl(const fs::path& home, const std::string& arguments, std::string& output) {
  const std::string command =
      "HOME=" + home.string() + " " + HVTCTL_PROGRAM + " --fast " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  output.clear();
  char buffer[4096];
  // Reads until fread returns 0, so output holds everything the program wrote, however long.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  // Returns -1 when popen fails, a value that WEXITSTATUS of a finished program never gives.
  return WEXITSTATUS(pclose(pipe));
}

// Overlapping matches count because each search resumes one character past the last hit, so
// Count("aaa", "aa") is 2.
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The verdicts of a run as the tool reports them, against the simulator on a real line.
TEST(HvtctlProgramTest, RunsTheStepsTheFileNumbersAndReportsOnlyTrueVerdicts) {
  testing::TempFolder home;
  const fs::path ports = home.Path() / "HVT-7000" / "ports";
  const fs::path transcript = home.Path() / "transcript.txt";
  testing::SimProcess sim(HVT_SIM_PROGRAM, ports,
                          {"--port", "6", "--speed", "5", "--transcript", transcript.string()});
  ASSERT_TRUE(sim.WaitFor(ports / "COM6"));
  // Fills the columns from Step_Name through ARC_Value(mA); each step's number goes in front and
  // its Pass_Hold, Fail_Mode, Max_Hold and Ground go after.
  const std::string acw = " S ACW 50 1.500 KV 5 mA 0.5 mA 0 mA 0.1 1 Off (null) ";
  const fs::path numbered = home.Path() / "numbered_ProDes.txt";
  // The step numbers 7, 12 and 100 are neither consecutive nor from 1, so a run that renumbered
  // its steps would be caught.
  std::ofstream(numbered) << Procedure({"7" + acw + "Off Continue Off Off",
                                        "12" + acw + "Off Continue Off Off",
                                        "100" + acw + "Off Continue Off Off"});
  const fs::path trace = home.Path() / "trace.txt";
  std::string output;
  EXPECT_EQ(Hvtctl(home.Path(), "--trace " + trace.string() + " run --port 6 " + numbered.string(),
                   output),
            0)
      << output;
  const std::string lines = ReadAll(trace);
  // On the line each number is three digits wide, so 7 is sent as "007". It appears twice: once
  // when the download writes the step, once when the run selects it.
  for (const char* step : {"007", "012", "100"}) {
    EXPECT_EQ(Count(lines, std::string("> MANU:STEP ") + step + ";:MANU:STEP?"), 2u)
        << step << ": written by the download and selected by the run\n"
        << lines;
  }
  // No step 1 exists in the file, so any MANU:STEP 001 would come from numbering the steps by
  // position.
  EXPECT_EQ(Count(lines, "MANU:STEP 001"), 0u);

  // A pass hold that the tool stops at: the passed step keeps its PASS, the run is no pass.
  const fs::path held = home.Path() / "held_ProDes.txt";
  // Step 1 has Pass_Hold On, so the run holds after it passes.
  std::ofstream(held) << Procedure(
      {"1" + acw + "On Continue Off Off", "2" + acw + "Off Continue Off Off"});
  const fs::path results = home.Path() / "held";
  // With --on-hold stop the run ends at the hold with exit 1; --results names a prefix to which
  // "_TestMeasResult.txt" is appended.
  EXPECT_EQ(
      Hvtctl(home.Path(),
             "run --port 6 --on-hold stop --results " + results.string() + " " + held.string(),
             output),
      1)
      << output;
  const std::string file = ReadAll(results.string() + "_TestMeasResult.txt");
  EXPECT_NE(file.find("PASS"), std::string::npos) << file;
  EXPECT_EQ(file.find("STOP"), std::string::npos) << file;

  // Text from a cell never reaches the line.
  const fs::path hostile = home.Path() / "hostile_ProDes.txt";
  // The frequency cell carries ";:*RMTOFF", which would become a second command if the text were
  // passed to the line.
  std::ofstream(hostile) << Procedure(
      {"1 S ACW 50;:*RMTOFF 1.500 KV 5 mA 0.5 mA 0 mA 0.1 1 Off "
       "(null) Off Continue Off Off"});
  // The transcript's lines are counted first, so any line the refused run sent would raise the
  // count.
  const size_t linesBefore = Count(ReadAll(transcript), "\n");
  EXPECT_EQ(Hvtctl(home.Path(), "run --port 6 " + hostile.string(), output), 2) << output;
  EXPECT_NE(output.find("holds a \";\" or a control character"), std::string::npos) << output;
  EXPECT_EQ(Count(ReadAll(transcript), "\n"), linesBefore) << "nothing was sent";
  // check reaches no port, yet it refuses the same cell with the same exit 2.
  EXPECT_EQ(Hvtctl(home.Path(), "check --model HVT-7240 " + hostile.string(), output), 2) << output;
  EXPECT_EQ(ReadAll(transcript).find("RMTOFF;"), std::string::npos);
}

// The exit codes of the README's table, each from a real run of the program.
TEST(HvtctlProgramTest, EveryExitCodeMeansOneThing) {
  testing::TempFolder home;
  const fs::path ports = home.Path() / "HVT-7000" / "ports";
  testing::SimProcess passing(HVT_SIM_PROGRAM, ports, {"--port", "2", "--speed", "5"});
  testing::SimProcess failing(HVT_SIM_PROGRAM, ports,
                              {"--port", "3", "--speed", "5", "--scenario", "fail"});
  // Each refuses once: one for the download, one for the run.
  testing::SimProcess refusing(HVT_SIM_PROGRAM, ports, {"--port", "4", "--error-after-step", "1"});
  testing::SimProcess refusingToo(HVT_SIM_PROGRAM, ports,
                                  {"--port", "5", "--error-after-step", "1"});
  // All four simulators must have made their links before any case runs, or a case could fail for
  // lack of a port.
  ASSERT_TRUE(passing.WaitFor(ports / "COM2") && failing.WaitFor(ports / "COM3") &&
              refusing.WaitFor(ports / "COM4") && refusingToo.WaitFor(ports / "COM5"));
  const fs::path procedure = home.Path() / "p_ProDes.txt";
  std::ofstream(procedure) << Procedure(
      {"1 S ACW 50 1.500 KV 5 mA 0.5 mA 0 mA 0.1 1 Off (null) Off Continue Off Off"});
  // The leading space lets the path be appended straight after each case's options.
  const std::string file = " " + procedure.string();
  // Exit codes as the cases pin them: 0 for a full pass or the version, 1 for a failed unit, 2 for
  // a missing port or storage that could not be written, 3 for a refusal by the tester, 64 for
  // misuse.
  const struct {
    const char* name;
    std::string arguments;
    int exit;
  } cases[] = {
      {"every step passed", "run --port 2" + file, 0},
      {"a unit that failed", "run --port 3" + file, 1},
      {"no tester on the port", "run --port 9" + file, 2},
      {"records that could not be stored", "run --port 2 --store /proc/none/results.db" + file, 2},
      {"a refused download", "download --port 4" + file, 3},
      {"a refused download in a run", "run --port 5" + file, 3},
      {"a usage error", "run --port 2 --loops 0" + file, 64},
      {"an unknown command", "runn --port 2" + file, 64},
      {"an unknown model", "check --model HVT-1" + file, 64},
      {"the version", "--version", 0},
  };
  std::string output;
  for (const auto& c : cases) {
    EXPECT_EQ(Hvtctl(home.Path(), c.arguments, output), c.exit) << c.name << "\n" << output;
  }
}

// A command line written the wrong way round is answered with its right use.
TEST(HvtctlProgramTest, AMisplacedOrShortOptionIsAnsweredWithItsRightUse) {
  testing::TempFolder home;
  const struct {
    const char* arguments;
    const char* said;
  } cases[] = {
      {"--port 1 identify", "hvtctl: --port goes after the command: hvtctl identify --port 1"},
      {"--fast --baud 9600 run --port 1 x",
       "hvtctl: --baud goes after the command: hvtctl run --baud 9600"},
      {"identify -p 13", "hvtctl: unknown option '-p' (hvtctl's options are long ones"},
      {"idntify --port 1", "hvtctl: unknown command 'idntify'"},
  };
  std::string output;
  for (const auto& c : cases) {
    // Each wrong form exits 64, and its message gives the right form, for example a global-looking
    // --port moved after the command.
    EXPECT_EQ(Hvtctl(home.Path(), c.arguments, output), 64) << c.arguments;
    EXPECT_NE(output.find(c.said), std::string::npos) << c.arguments << "\n" << output;
  }
  // hvtctl help [COMMAND] is --help.
  EXPECT_EQ(Hvtctl(home.Path(), "help", output), 0);
  EXPECT_NE(output.find("Subcommands:"), std::string::npos) << output;
  EXPECT_EQ(Hvtctl(home.Path(), "help run", output), 0);
  EXPECT_NE(output.find("--dut"), std::string::npos) << output;
}

// Which device each port number reaches: the simulator's link, a link leading nowhere.
TEST(HvtctlProgramTest, PortsSaysWhichDeviceEachPortNumberReaches) {
  testing::TempFolder home;
  const fs::path ports = home.Path() / "HVT-7000" / "ports";
  testing::SimProcess sim(HVT_SIM_PROGRAM, ports, {"--port", "6"});
  ASSERT_TRUE(sim.WaitFor(ports / "COM6"));
  // COM7 links to a path that does not exist, which ports reports as leading nowhere.
  fs::create_symlink(home.Path() / "no-adapter", ports / "COM7");
  std::string output;
  EXPECT_EQ(Hvtctl(home.Path(), "ports", output), 0) << output;
  EXPECT_NE(output.find("Serial devices:"), std::string::npos) << output;
  // The simulator's COM6 resolves to a pseudo-terminal under /dev/pts/.
  EXPECT_NE(output.find("  6  " + (ports / "COM6").string() + " -> /dev/pts/"), std::string::npos)
      << output;
  EXPECT_NE(output.find("(the simulator)"), std::string::npos) << output;
  EXPECT_NE(output.find("  7  " + (ports / "COM7").string() + " -> " +
                        (home.Path() / "no-adapter").string() + "  (leads nowhere)"),
            std::string::npos)
      << output;
}

TEST(HvtctlProgramTest, WithoutHomeItSaysWhereTheDataFolderWent) {
  testing::TempFolder place;
  // The command runs from the temporary folder with HOME removed, so the data folder falls back to
  // the working directory.
  const std::string command = "cd " + place.Path().string() + " && env -u HOME " + HVTCTL_PROGRAM +
                              " check --model HVT-7240 none_ProDes.txt 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[2048] = {};
  const size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
  // The exit status is not checked here; only the message matters.
  pclose(pipe);
  // The working directory the program reports has its links resolved, so the expected path is the
  // canonical one.
  EXPECT_NE(std::string(buffer, n).find("HOME is not set: the data folder is " +
                                        fs::canonical(place.Path()).string() + "/HVT-7000"),
            std::string::npos)
      << buffer;
}

}  // namespace
}  // namespace hvt::cli
