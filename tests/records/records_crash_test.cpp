// hvtctl run killed in the middle of a run, over a real pseudo-terminal against
// hvt7000-sim: every step judged before is in the store, the run is not marked ended.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "form_fixture.h"
#include "program_process.h"
#include "records/sqlite_store.h"
#include "sim_process.h"

namespace hvt::records {
namespace {

namespace fs = std::filesystem;
using testing::ProgramProcess;
using testing::ReadAll;

// Builds a procedure file in the station's ProDes text form: a header, five identical ACW steps
// with a 0.1 s ramp, a 1 s timer and fail mode Continue, and the END marker, so judged rows come
// out about a second apart and none stops the run.
std::string FiveSteps() {
  std::string text =
      "**********ProDesStep**********\n"
      "Step Step_Name Function Freq.(Hz) Test_Value Unit Hi_Set Unit Lo_Set Unit Ref Unit "
      "Ramp(S) Timer(S) ARC_Mode ARC_Value(mA) Pass_Hold Fail_Mode Max_Hold Ground\n";
  for (int step = 1; step <= 5; ++step) {
    text += std::to_string(step) +
            " Hipot ACW 50 1.500 KV 5 mA 0.5 mA 0 mA 0.1 1 Off (null) Off Continue Off Off\n";
  }
  return text + "**********END**********\n";
}

// Counts occurrences of `part` in `text`; each search resumes one character past the last hit, so
// overlapping occurrences are counted too, and a text without `part` gives 0.
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Each printed JSON row carries one "verdict" key, so counting that key in the tool's output
// counts steps whose records were already committed.
TEST(RecordsCrashTest, AKilledStationKeepsTheStepsJudgedAndTheRunOpen) {
  testing::TempFolder home;
  const fs::path ports = home.Path() / "HVT-7000" / "ports";
  testing::SimProcess sim(HVT_SIM_PROGRAM, ports, {"--port", "4"});
  ASSERT_TRUE(sim.WaitFor(ports / "COM4"));
  const fs::path procedure = home.Path() / "five_ProDes.txt";
  std::ofstream(procedure) << FiveSteps();
  const fs::path database = home.Path() / "results.db";
  const fs::path out = home.Path() / "rows.txt";
  ProgramProcess tool("HOME=" + home.Path().string() + " exec " + HVTCTL_PROGRAM +
                      " --fast run --json --port 4 --dut 4711 --operator Ann --store " +
                      database.string() + " " + procedure.string() + " >" + out.string() +
                      " 2>/dev/null");
  // Each row is printed after its record was committed; the next takes a second.
  for (int waited = 0; waited < 3000 && Count(ReadAll(out), "\"verdict\"") < 3; ++waited) {
    // Polls every 10 ms, for at most 3000 rounds (about 30 s), until the third row appears; the
    // kill must land before the fourth step is judged.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Exactly three rows: a fourth would mean the kill came too late to show that only committed
  // steps survive.
  ASSERT_EQ(Count(ReadAll(out), "\"verdict\""), 3u) << ReadAll(out);
  // SIGKILL cannot be caught, so the tool gets no chance to write a run end; the store holds only
  // what was committed before this point.
  kill(tool.Pid(), SIGKILL);
  // A process ended by a signal reports 128 plus the signal number, the shell's convention that
  // `exec` in the command keeps for the tool itself.
  EXPECT_EQ(tool.Wait(), 128 + SIGKILL);

  // Opens the killed tool's database file with a new store, so everything read back had reached
  // the file.
  SqliteStore store(database.string());
  std::vector<StoredRun> runs;
  std::string error;
  ASSERT_TRUE(store.Runs({}, runs, error)) << error;
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].run.dutSerial, "4711");
  EXPECT_EQ(runs[0].run.operatorName, "Ann");
  // No end record was written, so the end fields stay empty.
  EXPECT_TRUE(runs[0].end.endedAt.empty()) << "a killed run is not completed";
  std::vector<StepRecord> steps;
  ASSERT_TRUE(store.Steps(runs[0].run.runId, steps, error)) << error;
  ASSERT_EQ(steps.size(), 3u);
  // The kept steps are the first three, in order, with no gaps.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(steps[i].step, i + 1);
}

}  // namespace
}  // namespace hvt::records
