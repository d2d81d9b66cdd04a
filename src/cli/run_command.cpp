// hvtctl run: load a procedure, run every loop, print each result row as it is judged and
// write the result file, however the run ends.
#include <deque>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "command_support.h"
#include "common/number_text.h"
#include "common/utf8_text.h"
#include "designer/step_record.h"
#include "files/file_frame.h"
#include "files/result_file.h"
#include "instrument/vocabulary.h"
#include "link/connection.h"
#include "link/link_status.h"
#include "run/result_table.h"
#include "run/run_control.h"
#include "run/run_summary.h"
#include "station/step_timer.h"

#ifdef HVT_RECORDS
#include "records/run_recorder.h"
#include "records/station_store.h"
#endif

namespace hvt::cli {
namespace {

constexpr int kPollMs = 5;
constexpr int kTestSlackMs = 30000;  // beyond ramp and timer, before a test counts as lost
constexpr std::string_view kNoVerdict = "no verdict";

std::string ResultLine(const StepResult& result) {
  std::string line = "Loop " + result.Cell(kResultLoop) + "  Step " + result.Cell(kResultStep);
  if (!result.Cell(kResultStepName).empty()) line += " " + result.Cell(kResultStepName);
  line += "  " + result.Cell(kResultFunction);
  for (const ResultReading& reading : result.readings) {
    if (!reading.text.empty()) line += "  " + reading.text;
  }
  return line + "  " + (result.judgement.empty() ? std::string(kNoVerdict) : result.judgement);
}

// A result row as one JSON object: loop, step, name, function, the three readings and the
// verdict as the table shows them (a Latin-1 step name read as such: JSON is UTF-8).
std::string ResultJson(const StepResult& result) {
  const auto cell = [&result](int column) { return ValidUtf8(result.Cell(column)); };
  return nlohmann::json{
      {"loop", cell(kResultLoop)},          {"step", cell(kResultStep)},
      {"name", cell(kResultStepName)},      {"function", cell(kResultFunction)},
      {"first", cell(kResultFirstReading)}, {"second", cell(kResultSecondReading)},
      {"time", cell(kResultTime)},          {"verdict", result.judgement}}
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The step's test time and some slack: a test that says nothing for longer is lost.
int StepTimeoutMs(const hvt::Run& run) {
  const auto seconds = [&](int col) { return DecimalTextValue(run.Loaded.Cell(col, run.CurStep)); };
  return static_cast<int>((seconds(kColRamp) + seconds(kColTimer)) * 1000) + kTestSlackMs;
}

// How a run ended, beyond its verdicts.
enum class SessionEnd { Finished, Signal, LinkLost, TestLost, OutputClosed };

class RunSession {
 public:
  RunSession(Station& station, const RunOptions& options, const StopSignal& stop, std::ostream& out,
             std::ostream& err)
      : station_(station),
        form_(station.form),
        link_(station.link),
        run_(station.run),
        options_(options),
        stop_(stop),
        out_(out),
        err_(err) {}

  int Go(const LinkOptions& link) {
    // Text for the record is checked before the tester is touched: records take UTF-8.
    for (const auto& [option, text] : {std::pair{"--dut", &options_.dut},
                                       {"--operator", &options_.operatorName},
                                       {"--station", &options_.station}}) {
      if (!IsValidUtf8(*text)) {
        err_ << "hvtctl: " << option << " is not UTF-8 text\n";
        return kExitUsage;
      }
    }
    if (!ResultPathFree()) return kExitLink;
    if (!LoadFile(station_, options_.file, err_)) return kExitLink;
    link_.AbortRequested = [this] { return stop_ != 0; };
    if (!Connect(station_, link, err_)) {
      end_ = stop_ != 0 ? SessionEnd::Signal : SessionEnd::LinkLost;
      return Finish();
    }
    // Standard output carries the result rows only; progress goes to the error stream.
    LoadProcedure(station_, err_);
    if (stop_ != 0) {
      end_ = SessionEnd::Signal;
    } else if (!link_.Connected()) {
      end_ = SessionEnd::LinkLost;
    } else if (run_.Downloaded) {
      RunLoops();
    } else {
      refused_ = true;
    }
    return Finish();
  }

 private:
  // An existing result file is replaced only when asked to: checked before the tester is.
  bool ResultPathFree() {
    if (options_.results.empty()) return true;
    resultPath_ = AbsolutePath(ApplySuffixRule(options_.results, kTestResultStem));
    std::error_code ignored;
    if (!options_.force && std::filesystem::exists(resultPath_, ignored)) {
      err_ << "hvtctl: " << resultPath_ << " exists; --force replaces it\n";
      return false;
    }
    return true;
  }

  void RunLoops() {
    form_.TestModeRadio.index = options_.single ? 0 : 1;
    form_.LoopEdit.text = std::to_string(options_.loops);
    // The station ends with this session: its listeners need not stop listening.
    run_.OnRun.ended.Listen([this](RunEnd why) { measureError_ = why == RunEnd::MeasureError; });
    run_.OnRun.stepJudged.Listen([this](const StepResult& result) { judged_.push_back(result); });
    form_.DutSerialEdit.text = options_.dut;
    form_.OperatorEdit.text = options_.operatorName;
    StartRecords();
    StartBtnClick(run_);
    firstRow_ = run_.ResultRow;
    int quietMs = 0;
    for (;;) {
      if (stop_ != 0) {
        end_ = SessionEnd::Signal;
        return;
      }
      station_.pump();
      HVTComLineLost(link_);  // a hang-up is noticed as the window notices it
      const int before = printed_;
      PrintJudged();
      if (printed_ != before) quietMs = 0;
      if (end_ == SessionEnd::OutputClosed) return;
      if (!link_.Connected()) {
        end_ = SessionEnd::LinkLost;
        return;
      }
      if (form_.StepTimer.enabled) {
        form_.clock.Sleep(form_.StepTimer.intervalMs);
        StepTimerTimer(run_);
        continue;
      }
      if (!run_.Running()) {
        if (run_.RunEnded()) return;
        if (!options_.continueOnHold) {  // a hold ends the run here
          StopBtnClick(run_);
          return;
        }
        StartBtnClick(run_);  // a hold: go on with the next step
        continue;
      }
      form_.clock.Sleep(kPollMs);
      quietMs += kPollMs;
      if (quietMs > StepTimeoutMs(run_)) {
        err_ << "hvtctl: step " << run_.CurStep << " never reported its end\n";
        end_ = SessionEnd::TestLost;
        return;
      }
    }
  }

#ifdef HVT_RECORDS
  // Every run is recorded as it goes; a store that cannot be written is said once and the
  // run goes on.
  void StartRecords() {
    store_ = std::make_unique<records::StationStore>(options_.store, form_.DataRoot);
    keeper_ = std::make_unique<records::RecordKeeper>(
        store_->Store(),
        [this](const std::string& why) {
          err_ << "hvtctl: the results store " << store_->Description() << " cannot be written ("
               << why << "); the run goes on and its records wait\n";
        },
        store_->Forwarding());
    recorder_ = std::make_unique<records::RunRecorder>(station_.core, *keeper_,
                                                       records::StationContext(options_.station));
  }
  // False when records could not be stored by the end: those the station's store did not
  // take, or those still waiting in it for the plant's server (sent by the next run).
  bool RecordsStored() {
    if (!keeper_ || keeper_->Retry()) return true;
    if (const int unwritten = keeper_->Unwritten(); unwritten > 0) {
      err_ << "hvtctl: " << unwritten << " records of this run are not stored in "
           << store_->Description() << "\n";
    }
    if (const int waiting = store_->Store().Forwarding(); waiting > 0) {
      err_ << "hvtctl: " << waiting << " records wait in the station's database "
           << store_->LocalPath() << " for " << store_->Description();
      if (const std::string reason = store_->ServerReason(); !reason.empty()) {
        err_ << " (server: " << reason << ")";
      }
      err_ << "\n";
    }
    return false;
  }
  std::unique_ptr<records::StationStore> store_;
  std::unique_ptr<records::RecordKeeper> keeper_;
  std::unique_ptr<records::RunRecorder> recorder_;
#else
  void StartRecords() {}
  bool RecordsStored() {
    return true;
  }
#endif

  // Prints the results judged and not printed yet. A standard output that cannot take
  // them ends the run: nobody sees the results any more.
  void PrintJudged() {
    while (!judged_.empty()) {
      Print(judged_.front());
      judged_.pop_front();
    }
  }
  void Print(const StepResult& result) {
    ++printed_;
    lastPrintedRow_ = result.row;
    if (end_ == SessionEnd::OutputClosed) return;
    out_ << (options_.json ? ResultJson(result) : ResultLine(result)) << "\n";
    out_.flush();
    if (!out_) {
      err_ << "hvtctl: standard output cannot be written; the run is stopped\n";
      end_ = SessionEnd::OutputClosed;
    }
  }

  // However the run ended: the test turned off, every row printed and written, the
  // instrument handed back.
  int Finish() {
    link_.AbortRequested = {};
    if (run_.Running() && link_.Connected()) StopBtnClick(run_);
    const bool ran = firstRow_ > 0;
    if (ran) {
      PrintJudged();
      // The row the run ended in without a verdict (STOP, a lost line, no valid result).
      const StepResult& last = run_.Current;
      if (!last.judged && last.loop > 0 && last.row > lastPrintedRow_) Print(last);
    }
    bool written = true;
    if (ran && !resultPath_.empty()) {
      if (const std::string error = WriteTestResultFile(form_, resultPath_); !error.empty()) {
        err_ << "hvtctl: cannot write " << resultPath_ << ": " << error << "\n";
        written = false;
      } else {
        err_ << "Results written to " << resultPath_ << "\n";
      }
    }
    ReleaseInstrument(link_);
    if (!RecordsStored()) written = false;
    if (end_ == SessionEnd::Signal) return kExitSignalBase + stop_;
    if (end_ != SessionEnd::Finished || !written || measureError_) return kExitLink;
    if (refused_) return kExitRefused;
    return EveryStepPassed() ? kExitOk : kExitFailed;
  }

  // The unit passed: the run completed and every row says PASS.
  bool EveryStepPassed() const {
    return run_.Downloaded && firstRow_ > 0 && UnitVerdictOf(run_) == UnitVerdict::Pass;
  }

  Station& station_;
  HvtForm& form_;
  Link& link_;
  hvt::Run& run_;
  const RunOptions& options_;
  const StopSignal& stop_;
  std::ostream& out_;
  std::ostream& err_;
  std::string resultPath_;
  SessionEnd end_ = SessionEnd::Finished;
  bool refused_ = false;           // the tester did not take the procedure
  bool measureError_ = false;      // the run ended on five bad result lines
  int firstRow_ = 0;               // the run's first result row; 0 before it started
  std::deque<StepResult> judged_;  // results judged, to be printed
  int printed_ = 0;
  int lastPrintedRow_ = 0;
};

}  // namespace

int RunProcedure(Station& station, const LinkOptions& link, const RunOptions& options,
                 const StopSignal& stop, std::ostream& out, std::ostream& err) {
  return RunSession(station, options, stop, out, err).Go(link);
}

}  // namespace hvt::cli
