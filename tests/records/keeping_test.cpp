// A store that stops taking records during a run: a full disk under the station's own
// database, a plant's server that goes away. The run goes on; once the store takes
// records again, every record of the run is there exactly once.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>

#include "designer/step_record.h"
#include "download/download.h"
#include "program_process.h"
#include "records/run_recorder.h"
#include "records/station_store.h"
#include "run/run_control.h"
#include "sim/instrument.h"
#include "sim_process.h"
#include "station/step_timer.h"
#include "store_fixture.h"

namespace hvt::records {
namespace {

namespace fs = std::filesystem;

// A station on the simulator running `steps` quick ACW steps, recorded into `store`.
class RecordedRun {
 public:
  RecordedRun(const fs::path& dataRoot, RecordStore& store, ForwardingStore* forwarding)
      : simulated(ui, clock, instrument, dataRoot),
        keeper(
            store, [this](const std::string& why) { reports.push_back(why); }, forwarding) {}

  void Run(int steps, int atStep, const std::function<void()>& whenJudged) {
    simulated.ListenToThePort();
    ASSERT_TRUE(simulated.ConnectPort());
    Grid& grid = simulated.form.ProDesGrid;
    grid.SetRowCount(steps + 1);
    for (int row = 1; row <= steps; ++row) WriteDefaultStep(simulated.form, row);
    RenumberSteps(grid);
    ProDesLoadBtnClick(simulated.form);
    StepTimerTimer(simulated.run);
    ASSERT_TRUE(simulated.run.Downloaded);
    int judged = 0;
    simulated.run.OnRun.stepJudged.Listen([&](const StepResult&) {
      if (++judged == atStep) whenJudged();
    });
    RunRecorder recorder(simulated.station, keeper, StationContext());
    simulated.form.DutSerialEdit.text = "4711";
    StartBtnClick(simulated.run);
    for (int t = 0; t < 600000 && (simulated.run.Running() || simulated.form.StepTimer.enabled);
         t += 10) {
      clock.Advance(10);
      if (simulated.form.StepTimer.enabled) StepTimerTimer(simulated.run);
      simulated.port.Pump();
    }
    ASSERT_FALSE(simulated.run.Running());
  }

  testing::FakeUi ui;
  testing::VirtualClock clock;
  sim::Instrument instrument{sim::SimOptions{}};
  testing::SimulatedStation simulated;
  std::vector<std::string> reports;
  RecordKeeper keeper;
};

// Every step of the only run in `store`, checked to be there once.
void ExpectWholeRun(RecordStore& store, int steps) {
  std::vector<StoredRun> runs;
  std::string error;
  ASSERT_TRUE(store.Runs({}, runs, error)) << error;
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].end.endedBy, "completed");
  EXPECT_EQ(runs[0].end.verdict, "PASS");
  std::vector<StepRecord> stored;
  ASSERT_TRUE(store.Steps(runs[0].run.runId, stored, error)) << error;
  ASSERT_EQ(static_cast<int>(stored.size()), steps);
  for (int i = 0; i < steps; ++i) EXPECT_EQ(stored[i].seq, i + 1);
}

// Files may grow no further than they are: the disk is full for this process.
class FullDisk {
 public:
  FullDisk() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);  // a write that does not fit fails instead
  }
  ~FullDisk() {
    Free();
    std::signal(SIGXFSZ, previous_);
  }
  void Fill(const fs::path& folder) {
    rlim_t largest = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file()) largest = std::max<rlim_t>(largest, entry.file_size());
    }
    rlimit full = saved_;
    full.rlim_cur = largest;
    setrlimit(RLIMIT_FSIZE, &full);
  }
  void Free() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST(RecordKeepingTest, AFullDiskIsReportedOnceAndTheRunIsWholeWhenSpaceIsBack) {
  testing::TempFolder folder;
  const fs::path data = folder.Path() / "HVT-7000";
  SqliteStore store((folder.Path() / "results.db").string());
  RecordedRun recorded(data, store, nullptr);
  FullDisk disk;
  recorded.Run(10, 3, [&] { disk.Fill(folder.Path()); });
  EXPECT_EQ(recorded.reports.size(), 1u) << "reported once, not once per record";
  ASSERT_FALSE(recorded.reports.empty());
  EXPECT_FALSE(recorded.reports[0].empty()) << "the store's own reason is given";
  EXPECT_GT(recorded.keeper.Waiting(), 0);
  EXPECT_FALSE(recorded.keeper.Retry()) << "still full";
  disk.Free();
  EXPECT_TRUE(recorded.keeper.Retry());
  EXPECT_EQ(recorded.keeper.Waiting(), 0);
  ExpectWholeRun(store, 10);
}

// A server of this test's own, so that stopping it disturbs no other test.
class OwnServer {
 public:
  OwnServer() {
    const char* control = std::getenv("HVT_TEST_PG_CONTROL");
    if (!control || !*control) return;
    control_ = control;
    std::random_device random;
    port_ = std::to_string(40000 + random() % 10000);
    folder_ = (home_.Path() / "server").string();
    if (Run("init")) url_ = "postgresql://postgres@/postgres?host=" + folder_ + "&port=" + port_;
  }
  ~OwnServer() {
    if (!url_.empty()) Run("stop");
  }
  const std::string& Url() const { return url_; }
  // Sends `signal` ("STOP", "CONT") to the server and each of its processes.
  bool Signal(const char* signal) {
    const std::string pidFile = folder_ + "/data/postmaster.pid";
    const std::string shell = "pid=$(head -n 1 " + pidFile + ") && pkill -" + signal +
                              " -P \"$pid\"; kill -" + signal + " \"$pid\"";
    return std::system(shell.c_str()) == 0;
  }
  bool Run(const char* command) {
    return std::system((control_ + " " + command + " " + folder_ + " " + port_).c_str()) == 0;
  }

 private:
  testing::TempFolder home_;
  std::string control_;
  std::string folder_;
  std::string port_;
  std::string url_;
};

TEST(RecordKeepingTest, AServerThatGoesAwayGetsEveryStepOnceWhenItIsBack) {
  OwnServer server;
  HVT_REQUIRE_POSTGRES(server.Url());
  const std::string url = server.Url();
  testing::TempFolder folder;
  const fs::path data = folder.Path() / "HVT-7000";
  fs::create_directories(data);
  StationStore stations(url, data.string());
  RecordedRun recorded(data, stations.Store(), stations.Forwarding());
  bool stopped = false;
  recorded.Run(20, 7, [&] { stopped = server.Run("stop"); });
  ASSERT_TRUE(stopped);
  EXPECT_TRUE(recorded.reports.empty()) << "the station's own store took every record";
  EXPECT_GE(recorded.keeper.Waiting(), 14) << "13 steps and the end wait for the server";
  ASSERT_TRUE(server.Run("start"));
  EXPECT_TRUE(recorded.keeper.Retry());
  EXPECT_EQ(recorded.keeper.Waiting(), 0);
  PostgresStore plant(url);
  ExpectWholeRun(plant, 20);
}

// A server that stops answering (SIGSTOP) in the middle of a run: every wait for it ends
// within its time-out, the records wait in the station's own database, and they all go
// once it answers again.
TEST(RecordKeepingTest, AServerThatStopsAnsweringHoldsNothingUp) {
  OwnServer server;
  HVT_REQUIRE_POSTGRES(server.Url());
  testing::TempFolder folder;
  const fs::path data = folder.Path() / "HVT-7000";
  fs::create_directories(data);
  bool stopped = false;
  {
    StationStore stations(server.Url(), data.string(), 1000);
    RecordedRun recorded(data, stations.Store(), stations.Forwarding());
    recorded.Run(20, 7, [&] {
      std::string error;
      ASSERT_TRUE(stations.Forwarding()->HandOn(error)) << error;  // connected and current
      stopped = server.Signal("STOP");
    });
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(recorded.keeper.Retry()) << "the hand-on gave up instead of hanging";
    EXPECT_GE(recorded.keeper.Waiting(), 14) << "13 steps and the end wait for the server";
    EXPECT_NE(stations.ServerReason().find("did not answer"), std::string::npos)
        << stations.ServerReason();
  }  // the station closes (its background hand-on stops within the time-out too)
  ASSERT_TRUE(server.Signal("CONT"));
  StationStore stations(server.Url(), data.string(), 1000);
  std::string error;
  EXPECT_TRUE(stations.Forwarding()->HandOn(error)) << error;
  EXPECT_EQ(stations.Store().Forwarding(), 0);
  PostgresStore plant(server.Url());
  ExpectWholeRun(plant, 20);
}

// hvtctl run against hvt7000-sim with a plant's server that does not answer: the run goes
// on, hvtctl ends within its time-outs, says how many records wait in the station's
// database and exits 2; the records are in the outbox for the next run to send.
TEST(RecordKeepingTest, HvtctlEndsWithRecordsWaitingWhenTheServerDoesNotAnswer) {
  OwnServer server;
  HVT_REQUIRE_POSTGRES(server.Url());
  testing::TempFolder home;
  const fs::path ports = home.Path() / "HVT-7000" / "ports";
  testing::SimProcess sim(HVT_SIM_PROGRAM, ports, {"--port", "5"});
  ASSERT_TRUE(sim.WaitFor(ports / "COM5"));
  const fs::path procedure = home.Path() / "two_ProDes.txt";
  std::ofstream(procedure)
      << "**********ProDesStep**********\n"
         "Step Step_Name Function Freq.(Hz) Test_Value Unit Hi_Set Unit Lo_Set Unit Ref Unit "
         "Ramp(S) Timer(S) ARC_Mode ARC_Value(mA) Pass_Hold Fail_Mode Max_Hold Ground\n"
         "1 Hipot ACW 50 1.500 KV 5 mA 0.5 mA 0 mA 0.1 1 Off (null) Off Continue Off Off\n"
         "2 Hipot ACW 50 1.500 KV 5 mA 0.5 mA 0 mA 0.1 1 Off (null) Off Continue Off Off\n"
         "**********END**********\n";
  ASSERT_TRUE(server.Signal("STOP"));
  const fs::path err = home.Path() / "err.txt";
  testing::ProgramProcess tool("HOME=" + home.Path().string() + " exec " + HVTCTL_PROGRAM +
                               " --fast run --port 5 --dut 4711 --store '" + server.Url() + "' " +
                               procedure.string() + " >/dev/null 2>" + err.string());
  const int status = tool.Wait();
  ASSERT_TRUE(server.Signal("CONT"));
  EXPECT_EQ(status, 2) << testing::ReadAll(err);
  // The run, its two steps and its end wait, and the message says where and why.
  EXPECT_NE(testing::ReadAll(err).find("hvtctl: 4 records wait in the station's database"),
            std::string::npos)
      << testing::ReadAll(err);
  SqliteStore local((home.Path() / "HVT-7000" / "results.db").string(), true);
  EXPECT_EQ(local.Forwarding(), 4);
}

}  // namespace
}  // namespace hvt::records
