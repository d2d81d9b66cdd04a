// hvtctl's commands on the in-process simulator and virtual time, and the program itself
// once over a pseudo-terminal against hvt7000-sim.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "commands.h"
#include "form_fixture.h"
#include "platform/platform.h"
#include "sim/instrument.h"
#include "tripwire.h"

#ifdef HVT_RECORDS
#include <sqlite3.h>
#endif

namespace hvt::cli {
namespace {

namespace fs = std::filesystem;

using testing::ReadAll;

// Every case starts from a copy of this two-step procedure (an ACW step at 1.500 KV and an IR step
// at 0.500 KV) and edits it with find and replace; find returns the first match, so an edit that
// appears in both step lines changes only step 1.
const char* const kProcedure =
    "**********ProDesStep**********\n"
    "Step Step_Name Function Freq.(Hz) Test_Value Unit Hi_Set Unit Lo_Set Unit Ref Unit "
    "Ramp(S) Timer(S) ARC_Mode ARC_Value(mA) Pass_Hold Fail_Mode Max_Hold Ground\n"
    "1 Hipot_AC ACW 50 1.500 KV 5 mA 0.5 mA 0 mA 0.5 1 Off (null) Off Continue Off Off\n"
    "2 Insul IR (null) 0.500 KV 50.00 G_ohm 1 M_ohm 0 M_ohm 0.1 1 (null) (null) Off Continue Off "
    "(null)\n"
    "**********END**********\n";

// Each test gets a new folder, a virtual clock, a simulated instrument and a Station that talks to
// it through a ClockedPort, so waits are in virtual time.
class CommandsTest : public ::testing::Test {
 protected:
  CommandsTest() { Reset({}); }
  // The Station is built on *port and the port on *instrument, so they are dropped in that order
  // before a new instrument replaces the old one.
  void Reset(sim::SimOptions options) {
    station.reset();
    port.reset();
    instrument = std::make_unique<sim::Instrument>(std::move(options));
    port = std::make_unique<sim::ClockedPort>(clock, *instrument);
    station =
        std::make_unique<Station>(*port, clock, messages, (folder.Path() / "HVT-7000").string());
    // The station calls pump whenever it waits, and that call drives the simulated port; several
    // tests replace pump to inject a signal, a hang-up or a write failure at a chosen moment.
    station->pump = [this] { port->Pump(); };
  }
  // The lines that switch a test on or off, in order.
  std::vector<std::string> TestCommands() {
    std::vector<std::string> lines;
    for (const std::string& line : port->Written()) {
      // A prefix test via rfind at 0; the last character, the newline, is cut, so "FUNC:TEST
      // OFF;:FUNC:TEST?\n" is returned as "FUNC:TEST OFF;:FUNC:TEST?".
      if (line.rfind("FUNC:TEST ", 0) == 0) lines.push_back(line.substr(0, line.size() - 1));
    }
    return lines;
  }
  // Writes the text in binary mode under the test folder and returns the path; a second call with
  // the same name overwrites the file.
  std::string File(const std::string& name, const std::string& text) {
    const fs::path path = folder.Path() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  testing::TempFolder folder;
  testing::VirtualClock clock;
  std::ostringstream messages;
  std::ostringstream out;
  std::ostringstream err;
  std::unique_ptr<sim::Instrument> instrument;
  std::unique_ptr<sim::ClockedPort> port;
  std::unique_ptr<Station> station;
  // 0 means no signal; tests store SIGINT or SIGTERM here, and the run then ends with 128 plus
  // that number.
  StopSignal stop{0};
};

TEST_F(CommandsTest, IdentifyPrintsTheInstrumentAndItsRanges) {
  EXPECT_EQ(Identify(*station, {1, 115200}, false, out), kExitOk);
  EXPECT_EQ(out.str(),
            "Model: HVT-7240\nSerial number: SIM00001\nFirmware: V3.05\nExtended ranges: yes\n");
  // Reset gives a fresh instrument and link before the JSON call, so the second identify does not
  // depend on the state left by the first.
  Reset({});
  std::ostringstream json;
  EXPECT_EQ(Identify(*station, {1, 115200}, true, json), kExitOk);
  const auto object = nlohmann::json::parse(json.str());
  EXPECT_EQ(object["model"], "HVT-7240");
  EXPECT_EQ(object["extendedRanges"], true);
  sim::SimOptions other;
  other.model = "XYZ-1";
  Reset(other);
  EXPECT_EQ(Identify(*station, {1, 115200}, false, out), kExitLink);
  // The failure names the device path that was tried, as computed by PortDevicePath for port 1
  // under the station's data root.
  EXPECT_NE(out.str().find("no supported instrument on serial port 1 (" +
                           PortDevicePath(1, station->form.DataRoot) + ")"),
            std::string::npos)
      << "the device tried is named: " << out.str();
  // With --json the failure is an object too, with the exit code.
  Reset(other);
  std::ostringstream failure;
  EXPECT_EQ(Identify(*station, {1, 115200}, true, failure), kExitLink);
  const auto error = nlohmann::json::parse(failure.str());
  EXPECT_EQ(error["code"], kExitLink);
  EXPECT_NE(error["error"].get<std::string>().find("no supported instrument"), std::string::npos);
}

TEST_F(CommandsTest, CheckReportsRewritesAndRejectionsWithTheExactMessages) {
  std::string text = kProcedure;
  // "1.500 KV" is 8 characters; replacing it with 7 KV puts step 1 above the 5 KV maximum, so the
  // check fails with a rejection.
  text.replace(text.find("1.500 KV"), 8, "7 KV");
  const std::string file = File("in_ProDes.txt", text);
  CheckOptions options{"HVT-7240", "", file, false, "", false};
  EXPECT_EQ(Check(*station, options, out, err), kExitFailed);
  EXPECT_NE(out.str().find("Step 1 Test_Value: rejected\n"
                           "Step1 ''Test_Volt'' over range! 0.1 KV <= Test_Volt <= 5 KV !\n"),
            std::string::npos)
      << out.str();

  std::ostringstream json;
  options.json = true;
  options.firmware = "V3.01";  // HVT-7240 is series B: 3.01 is past 2.02
  EXPECT_EQ(Check(*station, options, json, err), kExitFailed);
  const auto list = nlohmann::json::parse(json.str());
  ASSERT_TRUE(list.is_array());
  bool sawRejection = false;
  for (const auto& cell : list) {
    if (cell["outcome"] == "rejected") {
      sawRejection = true;
      EXPECT_EQ(cell["step"], 1);
      EXPECT_EQ(cell["column"], "Test_Value");
    }
  }
  EXPECT_TRUE(sawRejection);
}

TEST_F(CommandsTest, CheckFixWritesTheRewrittenProcedureAsSaveDoes) {
  const std::string file = File("in_ProDes.txt", kProcedure);
  const std::string fixed = (folder.Path() / "fixed").string();
  CheckOptions options{"HVT-7240", "", file, false, fixed, false};
  EXPECT_EQ(Check(*station, options, out, err), kExitOk);
  // Check with an output name writes name_ProDes.txt and pads the values into fixed-width columns,
  // as in "       1.500     KV".
  const std::string written = ReadAll(fixed + "_ProDes.txt");
  EXPECT_NE(written.find("       1.500     KV"), std::string::npos) << written;
  EXPECT_NE(written.find("   5.00     mA"), std::string::npos) << written;
  // The same output now exists, so a second check without force exits with kExitLink and mentions
  // --force in the message.
  EXPECT_EQ(Check(*station, options, out, err), kExitLink) << "an existing OUT needs --force";
  EXPECT_NE(err.str().find("--force"), std::string::npos);
  options.force = true;
  EXPECT_EQ(Check(*station, options, out, err), kExitOk);
}

TEST_F(CommandsTest, CheckReportsWhatTheDownloadWouldRefuseAndWhatTheReaderReplaced) {
  const struct {
    const char* from;
    const char* to;
    int exit;
    const char* says;
  } cases[] = {
      {"ACW 50", "ACW 55", kExitFailed, "Step1 ''Freq.(Hz)'' ''55'' is not one of 50, 60 !"},
      {"1 Hipot_AC ACW", "1 Hipot_AC XYZ", kExitFailed, "''Function'' ''XYZ'' is not one of"},
      {"2 Insul IR", "0 Insul IR", kExitFailed, "''0'' is no step number from 1 to 100"},
      {"2 Insul IR", "1 Insul IR", kExitFailed, "''1'' is the number of step 1 as well"},
      {"0.5 mA 0 mA", "-1 mA 0 mA", kExitFailed,
       "Step 1 Lo_Set: replaced\nStep1 ''Lo_Set'' -1 is no number: read as 0.00"},
      {"ACW 50", "ACW 50;:*RMTOFF", kExitLink, "holds a \";\" or a control character"},
      {"**********END**********\n", "", kExitLink, "the file is incomplete"},
  };
  // out and err are emptied for each case, so each expected message must come from that case
  // alone.
  for (const auto& c : cases) {
    std::string text = kProcedure;
    text.replace(text.find(c.from), std::string(c.from).size(), c.to);
    out.str("");
    err.str("");
    CheckOptions options{"HVT-7240", "", File("c_ProDes.txt", text), false, "", false};
    EXPECT_EQ(Check(*station, options, out, err), c.exit) << c.to;
    EXPECT_NE((out.str() + err.str()).find(c.says), std::string::npos)
        << c.to << ": " << out.str() << err.str();
  }
  std::string many = kProcedure;
  std::string steps;
  // Steps 3 to 101 add 99 steps after the two in the file, 101 in all, one past the 100-step
  // limit.
  for (int step = 3; step <= 101; ++step) {
    steps += std::to_string(step) +
             " S ACW 50 1.500 KV 5 mA 0.5 mA 0 mA 0.5 1 Off (null) Off Continue Off Off\n";
  }
  many.insert(many.find("**********END"), steps);
  CheckOptions options{"HVT-7240", "", File("m_ProDes.txt", many), false, "", false};
  EXPECT_EQ(Check(*station, options, out, err), kExitFailed);
  EXPECT_NE(out.str().find("Step101 ''Step'' the tester holds at most 100 steps !"),
            std::string::npos);
}

TEST_F(CommandsTest, CheckRefusesAnUnknownModelAndAMissingFile) {
  EXPECT_EQ(Check(*station, {"HVT-9999", "", File("a_ProDes.txt", kProcedure), false, "", false},
                  out, err),
            kExitUsage);
  EXPECT_NE(err.str().find("unsupported model 'HVT-9999'; the models are HVT-7110 HVT-7120"),
            std::string::npos);
  // The model name is matched without regard to case.
  EXPECT_EQ(Check(*station, {"hvt-7240", "", File("a_ProDes.txt", kProcedure), false, "", false},
                  out, err),
            kExitOk)
      << "a model in any case";
  EXPECT_EQ(Check(*station, {"HVT-7240", "", "/nowhere/x_ProDes.txt", false, "", false}, out, err),
            kExitLink);
  EXPECT_NE(err.str().find("cannot read /nowhere/x_ProDes.txt"), std::string::npos);
}

TEST_F(CommandsTest, DownloadPrintsAProgressLinePerStep) {
  EXPECT_EQ(Download(*station, {1, 115200}, File("p_ProDes.txt", kProcedure), stop, out, err),
            kExitOk);
  EXPECT_EQ(out.str(),
            "Loading Parameter .......... Step 1\nLoading Parameter .......... Step 2\n"
            "Loaded 2 steps into HVT-7240\n");
  sim::SimOptions failing;
  // The simulator errors once step 2 is sent; the refusal exits with kExitRefused and is reported
  // on the station's message stream, not as a failed unit.
  failing.errorAfterStep = 2;
  Reset(failing);
  EXPECT_EQ(Download(*station, {1, 115200}, File("p_ProDes.txt", kProcedure), stop, out, err),
            kExitRefused)
      << "a refused download is not a failed unit";
  EXPECT_NE(messages.str().find("Step2 ''Hi_Set'' parameter setting error !"), std::string::npos);
}

TEST_F(CommandsTest, RunPrintsEachResultAndWritesTheResultFile) {
  const std::string results = (folder.Path() / "run").string();
  // Two loops of the two steps; results is a path prefix to which "_TestMeasResult.txt" is
  // appended.
  RunOptions options{File("p_ProDes.txt", kProcedure), false, 2, true, results};
  EXPECT_EQ(cli::RunProcedure(*station, {1, 115200}, options, stop, out, err), kExitOk)
      << err.str();
  EXPECT_NE(out.str().find("Loop 1  Step 1 Hipot_AC  ACW  1.500 kV"), std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("Loop 2  Step 2 Insul  IR"), std::string::npos);
  // The result rows on standard output, progress and messages on the error stream.
  EXPECT_EQ(out.str().find("Loading Parameter"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("Results written"), std::string::npos) << out.str();
  EXPECT_NE(err.str().find("Loading Parameter .......... Step 1"), std::string::npos);
  EXPECT_NE(err.str().find("Results written to "), std::string::npos);
  const std::string file = ReadAll(results + "_TestMeasResult.txt");
  EXPECT_NE(file.find("**********TestResult**********"), std::string::npos);

  sim::SimOptions failing;
  failing.scenario = sim::Scenario::AllFailHi;
  Reset(failing);
  // With no results file, the later runs are not refused because of the file the first run left
  // behind.
  options.results.clear();
  EXPECT_EQ(cli::RunProcedure(*station, {1, 115200}, options, stop, out, err), kExitFailed);

  sim::SimOptions pulled;
  // The simulated line closes after 80 commands, in the middle of the run, which gives kExitLink.
  pulled.closeAfterCommands = 80;
  Reset(pulled);
  EXPECT_EQ(cli::RunProcedure(*station, {1, 115200}, options, stop, out, err), kExitLink);
}

// A serial number that is not UTF-8 is refused before the tester is touched.
TEST_F(CommandsTest, RunRefusesRecordTextThatIsNotUtf8) {
  RunOptions options{File("p_ProDes.txt", kProcedure), false, 1, true, ""};
  options.dut = "\xff\xfe";
  // The serial number is checked before connecting, so the link is still down afterwards.
  EXPECT_EQ(cli::RunProcedure(*station, {1, 115200}, options, stop, out, err), kExitUsage);
  EXPECT_EQ(err.str(), "hvtctl: --dut is not UTF-8 text\n");
  EXPECT_FALSE(station->link.Connected());
}

TEST_F(CommandsTest, RunWithJsonPrintsOneObjectPerRowAndNothingElse) {
  RunOptions options{File("p_ProDes.txt", kProcedure), false, 2, true, ""};
  options.json = true;
  EXPECT_EQ(cli::RunProcedure(*station, {1, 115200}, options, stop, out, err), kExitOk)
      << err.str();
  std::istringstream lines(out.str());
  int rows = 0;
  for (std::string line; std::getline(lines, line); ++rows) {
    const auto row = nlohmann::json::parse(line);
    EXPECT_EQ(row["verdict"], "PASS");
    EXPECT_EQ(row["loop"], rows < 2 ? "1" : "2");
  }
  // 2 loops times 2 steps gives 4 rows; rows 0 and 1 belong to loop "1" and rows 2 and 3 to loop
  // "2", with the loop given as a string.
  EXPECT_EQ(rows, 4);
  EXPECT_NE(err.str().find("Loading Parameter .......... Step 1"), std::string::npos)
      << "progress goes to the error stream";
}

TEST_F(CommandsTest, AnInterruptStopsTheTestOnTheInstrument) {
  std::string text = kProcedure;
  text.replace(text.find("0.5 1 Off"), 9, "0.5 60 Off");  // a long first test
  station->pump = [this] {
    port->Pump();
    // The signal is raised as soon as the instrument reports a test in progress, which happens
    // during the 60-second first step.
    if (instrument->Testing(clock.NowMs())) stop = SIGINT;
  };
  const std::string results = (folder.Path() / "cut").string();
  RunOptions options{File("p_ProDes.txt", text), false, 1, true, results};
  // 130 is 128 plus SIGINT, which is 2.
  EXPECT_EQ(cli::RunProcedure(*station, {1, 115200}, options, stop, out, err), 130);
  EXPECT_FALSE(instrument->Testing(clock.NowMs()));
  const std::vector<std::string> lines = TestCommands();
  ASSERT_FALSE(lines.empty());
  // The last test command sent turns the test off, and *RMTOFF is sent after it, so the instrument
  // is left switched off and in local mode.
  EXPECT_EQ(lines.back(), "FUNC:TEST OFF;:FUNC:TEST?");
  EXPECT_EQ(port->Written().back(), "*RMTOFF\n");
  EXPECT_NE(out.str().find("Loop 1  Step 1 Hipot_AC  ACW  STOP"), std::string::npos) << out.str();
  EXPECT_NE(ReadAll(results + "_TestMeasResult.txt").find("STOP"), std::string::npos);
}

TEST_F(CommandsTest, AStopDuringTheDownloadNeverStartsATest) {
  // Covers run with SIGTERM and download with SIGINT; the status expected in each case is 128 plus
  // that signal.
  for (const auto& [command, signal] : {std::pair{"run", SIGTERM}, {"download", SIGINT}}) {
    stop = 0;
    // The Tripwire fires on the first "MANU:STEP 002", the download of step 2, and signal is
    // copied into the lambda because a C++17 lambda cannot capture a structured binding.
    testing::Tripwire wire(*instrument, "MANU:STEP 002", 1,
                           [this, signal = signal] { stop = signal; });
    // A new port and station are built around the wire, so the station's lines pass through it;
    // Reset at the end of each pass returns to the plain instrument.
    port = std::make_unique<sim::ClockedPort>(clock, wire);
    station = std::make_unique<Station>(*port, clock, messages, (folder.Path() / "d").string());
    station->pump = [this] { port->Pump(); };
    const std::string file = File("p_ProDes.txt", kProcedure);
    const int status =
        std::string(command) == "run"
            ? cli::RunProcedure(*station, {1, 115200}, {file, false, 1, true, ""}, stop, out, err)
            : Download(*station, {1, 115200}, file, stop, out, err);
    EXPECT_EQ(status, 128 + signal) << command;
    const std::vector<std::string>& written = port->Written();
    const auto tripped = std::find(written.begin(), written.end(), "MANU:STEP 002;:MANU:STEP?\n");
    ASSERT_NE(tripped, written.end()) << command;
    // After the step 2 line, at most two lines may follow, and no FUNC:TEST line may appear
    // anywhere.
    EXPECT_LE(written.end() - tripped, 2) << command << ": stopped at the next line";
    EXPECT_TRUE(TestCommands().empty()) << command;
    EXPECT_EQ(written.back(), "*RMTOFF\n") << command;
    Reset({});
  }
}

// A signal in each phase of a run: no test is switched on after it, and the test goes off
// with the first line after it.
TEST_F(CommandsTest, NoTestIsSwitchedOnAfterASignal) {
  // For each phase, the signal comes during that line's exchange, counted from when step 1 was
  // switched on; the first line after it must turn the test off, and no later line may turn it on.
  const struct {
    const char* line;  // the signal comes while this line's exchange is under way
    int nth;           // counted after step 1 was switched on
  } phases[] = {
      {"MEAS?", 1}, {"*CLS", 1}, {"MANU:STEP 002", 1}, {"TEST:RET ON", 1}, {"FUNC:TEST ON", 1}};
  for (const auto& phase : phases) {
    SCOPED_TRACE(phase.line);
    stop = 0;
    testing::Tripwire wire(
        *instrument, phase.line, phase.nth, [this] { stop = SIGINT; }, "FUNC:TEST ON");
    port = std::make_unique<sim::ClockedPort>(clock, wire);
    station = std::make_unique<Station>(*port, clock, messages, (folder.Path() / "s").string());
    station->pump = [this] { port->Pump(); };
    const std::string file = File("p_ProDes.txt", kProcedure);
    EXPECT_EQ(cli::RunProcedure(*station, {1, 115200}, {file, false, 1, true, ""}, stop, out, err),
              128 + SIGINT);
    const std::vector<std::string>& written = port->Written();
    // trippedAfter is the index in Written() at which the signal came; the lines from there on are
    // checked.
    ASSERT_GT(wire.trippedAfter, 0);
    const std::vector<std::string> after(written.begin() + wire.trippedAfter, written.end());
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), "FUNC:TEST OFF;:FUNC:TEST?\n");
    EXPECT_EQ(std::count(after.begin(), after.end(), "FUNC:TEST ON;:FUNC:TEST?\n"), 0);
    EXPECT_EQ(written.back(), "*RMTOFF\n");
    EXPECT_FALSE(instrument->Testing(clock.NowMs()));
    Reset({});
  }
}

#ifdef HVT_RECORDS
// Every line written to a stream, as an event beside the lines that reach the tester.
class EventLines : public std::streambuf {
 public:
  EventLines(std::vector<std::string>& events, std::string prefix)
      : events_(events), prefix_(std::move(prefix)) {}

 protected:
  int overflow(int c) override {
    // A line without a final newline is never stored.
    if (c == '\n') {
      events_.push_back(prefix_ + line_);
      line_.clear();
    } else if (c != traits_type::eof()) {
      line_ += static_cast<char>(c);
    }
    return c;
  }

 private:
  std::vector<std::string>& events_;
  std::string prefix_;
  std::string line_;
};

// With the records database locked by another program during a test, a signal still turns
// the test off first: the store is tried (and found locked) only after "FUNC:TEST OFF".
TEST_F(CommandsTest, ASignalTurnsTheTestOffBeforeALockedStoreIsTried) {
  std::vector<std::string> events;
  EventLines errLines(events, "said ");
  std::ostream errEvents(&errLines);
  const std::string database = (folder.Path() / "records.db").string();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &other), SQLITE_OK);
  // When the test is switched on, the second connection takes an exclusive lock and then the
  // interrupt arrives, so the store cannot be written when the run later tries to save.
  testing::Tripwire wire(*instrument, "FUNC:TEST ON", 1, [&] {
    // Another program takes the database, then the operator's Ctrl+C comes.
    sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    stop = SIGINT;
  });
  // LoggedLine adds the tester lines to the same events, which is how the "line FUNC:TEST OFF"
  // entry sits beside the "said " lines written to the error stream.
  testing::LoggedLine lines(wire, events);
  port = std::make_unique<sim::ClockedPort>(clock, lines);
  station = std::make_unique<Station>(*port, clock, messages, (folder.Path() / "s").string());
  station->pump = [this] { port->Pump(); };
  std::string text = kProcedure;
  text.replace(text.find("0.5 1 Off"), 9, "0.5 60 Off");
  RunOptions options{File("p_ProDes.txt", text), false, 1, true, ""};
  options.store = database;
  EXPECT_EQ(cli::RunProcedure(*station, {1, 115200}, options, stop, out, errEvents), 130);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  const auto off = std::find(events.begin(), events.end(), "line FUNC:TEST OFF;:FUNC:TEST?");
  const auto locked = std::find_if(events.begin(), events.end(), [](const std::string& event) {
    return event.find("cannot be written") != std::string::npos;
  });
  ASSERT_NE(off, events.end());
  ASSERT_NE(locked, events.end()) << "the store was found locked";
  // The turn-off line must come before the locked-store message.
  EXPECT_LT(off - events.begin(), locked - events.begin());
  EXPECT_FALSE(instrument->Testing(clock.NowMs()));
}
#endif

TEST_F(CommandsTest, AHangUpDuringATestIsNoticedAtOnceAndTheRowsAreWritten) {
  std::string text = kProcedure;
  // Step 2's timer becomes 500 s, so the hang-up falls in a long test.
  text.replace(text.find("0.1 1 (null)"), 12, "0.1 500 (null)");  // a long second test
  bool pulled = false;
  station->pump = [&] {
    port->Pump();
    // The port closes once, during a test and after step 1's row has been printed, that is, during
    // step 2.
    if (!pulled && instrument->Testing(clock.NowMs()) &&
        out.str().find("Step 1") != std::string::npos) {
      pulled = true;
      port->Close();  // the line hangs up
    }
  };
  const std::string results = (folder.Path() / "lost").string();
  RunOptions options{File("p_ProDes.txt", text), false, 1, true, results};
  const std::int64_t start = clock.NowMs();
  EXPECT_EQ(cli::RunProcedure(*station, {1, 115200}, options, stop, out, err), kExitLink);
  // In virtual time, the lost line must be noticed within 10 s, not only after the 500 s timer
  // runs out.
  EXPECT_LT(clock.NowMs() - start, 10000) << "not after the timer and 30 s";
  EXPECT_NE(messages.str().find("ComPort Off_Line"), std::string::npos);
  const std::string file = ReadAll(results + "_TestMeasResult.txt");
  // Step 1's measured PASS row still reaches the results file after the link is lost.
  EXPECT_NE(file.find("PASS"), std::string::npos) << "the measured row is in the file";
}

TEST_F(CommandsTest, ResultsAreNeverLostOrOverwrittenUnasked) {
  const std::string results = (folder.Path() / "r").string();
  File("r_TestMeasResult.txt", "an earlier shift's results");
  RunOptions options{File("p_ProDes.txt", kProcedure), false, 1, true, results};
  EXPECT_EQ(cli::RunProcedure(*station, {1, 115200}, options, stop, out, err), kExitLink);
  EXPECT_NE(err.str().find("--force"), std::string::npos);
  // An existing results file stops the run before any line is written to the tester, and its
  // contents stay as they were.
  EXPECT_TRUE(port->Written().empty()) << "refused before the tester is touched";
  EXPECT_EQ(ReadAll(results + "_TestMeasResult.txt"), "an earlier shift's results");

  Reset({});
  station->pump = [this] {
    port->Pump();
    // Standard output fails once step 1 is printed, and three loops make sure rows are still being
    // measured at that point.
    if (out.str().find("Step 1") != std::string::npos) out.setstate(std::ios::badbit);
  };
  options.force = true;
  options.loops = 3;
  EXPECT_EQ(cli::RunProcedure(*station, {1, 115200}, options, stop, out, err), kExitLink);
  EXPECT_NE(err.str().find("standard output cannot be written"), std::string::npos);
  // The write failure stops the test on the instrument, and the rows already measured are still
  // written to the file.
  EXPECT_FALSE(instrument->Testing(clock.NowMs()));
  const std::string file = ReadAll(results + "_TestMeasResult.txt");
  EXPECT_NE(file.find("PASS"), std::string::npos) << file;
}

TEST_F(CommandsTest, TheExitSaysWhetherEveryStepOfEveryLoopPassed) {
  std::string held = kProcedure;
  // Only step 1 ends with "Off Continue Off Off", so this turns on its pass hold.
  held.replace(held.find("Off Continue Off Off"), 20, "On Continue Off Off");  // step 1 holds
  sim::SimOptions empty;
  empty.scenario = sim::Scenario::PerStep;
  // The simulator gives step 1 an empty verdict, which counts as a failure and is printed as "no
  // verdict".
  empty.perStepJudgement = {{1, ""}};
  const struct {
    const char* name;
    std::string text;
    sim::SimOptions sim;
    bool continueOnHold;
    int exit;
    const char* row;
  } cases[] = {
      {"all pass", kProcedure, {}, true, kExitOk, "Loop 2  Step 2 Insul  IR"},
      {"a pass hold stopped", held, {}, false, kExitFailed, "Loop 1  Step 1 Hipot_AC  ACW"},
      {"an empty verdict", kProcedure, empty, true, kExitFailed, "no verdict"},
  };
  for (const auto& c : cases) {
    Reset(c.sim);
    out.str("");
    RunOptions options{File("p_ProDes.txt", c.text), false, 2, c.continueOnHold, ""};
    EXPECT_EQ(cli::RunProcedure(*station, {1, 115200}, options, stop, out, err), c.exit) << c.name;
    EXPECT_NE(out.str().find(c.row), std::string::npos) << c.name << "\n" << out.str();
  }
  // out was cleared before each case, so this counts the last case only: 2 loops times 2 steps
  // gives 4 lines, including the rows without a verdict.
  int rows = 0;
  for (size_t at = out.str().find("Loop "); at != std::string::npos;
       at = out.str().find("Loop ", at + 1)) {
    ++rows;
  }
  EXPECT_EQ(rows, 4) << "a line for every row";
}

TEST_F(CommandsTest, SendWritesRawLinesAndPrintsTheReplies) {
  EXPECT_EQ(Send(*station, {1, 115200}, {"*IDN?", "MAIN:FUNC?"}, out, err), kExitOk);
  // Each sent line is printed after "> " and each reply after "< ", with the reply's CR LF shown
  // as the visible text \r\n.
  EXPECT_EQ(out.str(),
            "> *IDN?\n< HVT-7240,SIM00001,V3.05\\r\\n\n> MAIN:FUNC?\n< AUTO MODE\\r\\n\n");
}

}  // namespace
}  // namespace hvt::cli
