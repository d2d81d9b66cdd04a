/*
 * Turns the run's events into records for a RecordKeeper. The constructor subscribes to started,
 * stepJudged and ended, and each handler builds a record from the station's form and run state.
 * runId_ marks an open run: Started sets it, Ended clears it, and rows that arrive without it are
 * ignored. seq_ numbers the kept rows, and lastRow_ holds the result row kept last.
 */
#include "records/run_recorder.h"

#include <openssl/evp.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

#include "common/utf8_text.h"
#include "files/procedure_file.h"
#include "instrument/vocabulary.h"
#include "records/instant.h"
#include "run/result_table.h"
#include "run/run_control.h"
#include "run/run_summary.h"
#include "shell/window_texts.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#ifndef HVT_SOURCE_REVISION
// The revision recorded when the build defines none.
#define HVT_SOURCE_REVISION "unknown"
#endif

namespace hvt::records {
namespace {

std::string HostName() {
#ifdef _WIN32
  char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = sizeof name;
  // On success, GetComputerNameA sets size to the name's length without its terminator; on failure
  // the host is empty.
  return GetComputerNameA(name, &size) ? std::string(name, size) : std::string();
#else
  char name[256] = {};
  // Passing one less than the zeroed buffer's size keeps a terminating zero even when the name is
  // cut.
  return gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
#endif
}

// A random (version 4) UUID.
std::string RandomId() {
  // Seeded once from random_device and shared by every call.
  static std::mt19937_64 generator{std::random_device{}()};
  std::array<unsigned char, 16> bytes{};
  for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(generator());
  // Sets the version nibble to 4 and the top two bits of byte 8 to 10, the UUID variant; dashes
  // before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 layout.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    char hex[3] = {};
    std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
    text += hex;
  }
  return text;
}

// Records take UTF-8 only: a serial number, an operator or a step name that came in as
// other bytes (a Latin-1 procedure file) is kept as those bytes read as Latin-1.
RunRecord WithValidText(RunRecord r) {
  // Only the texts that come from the host, form, instrument or procedure are converted; the id,
  // instants, versions, hash and mode are left as they are.
  for (std::string* text :
       {&r.stationHost, &r.stationName, &r.operatorName, &r.dutSerial, &r.instrumentModel,
        &r.instrumentSerial, &r.instrumentFirmware, &r.procedureName}) {
    *text = ValidUtf8(*text);
  }
  return r;
}
StepRecord WithValidText(StepRecord s) {
  for (std::string* text :
       {&s.stepName, &s.function, &s.freq, &s.testValue, &s.hiSet, &s.loSet, &s.ref, &s.ramp,
        &s.timer, &s.arc, &s.passHold, &s.failMode, &s.maxHold, &s.ground, &s.firstReading,
        &s.secondReading, &s.testTime, &s.verdict}) {
    *text = ValidUtf8(*text);
  }
  return s;
}

}  // namespace

RecorderContext StationContext(const std::string& stationName) {
  const std::string host = HostName();
  // An empty station name falls back to the host's, which is itself empty when HostName fails.
  return {host,
          stationName.empty() ? host : stationName,
          std::string(kStationVersion),
          HVT_SOURCE_REVISION,
          NowInstantText,
          RandomId};
}

std::string EndedByText(RunEnd why) {
  switch (why) {
    case RunEnd::Completed:
      return "completed";
    case RunEnd::Stopped:
      return "stopped";
    case RunEnd::FailStop:
      return "fail_stop";
    case RunEnd::MeasureError:
      return "measure_error";
    case RunEnd::LineLost:
      return "line_lost";
  }
  // Empty for a value outside the enum.
  return {};
}

std::string ProcedureSha256(const LoadedProcedure& procedure) {
  // Only the step table, as StepTableText writes it, enters the hash. A failed digest gives empty
  // text; otherwise the result is 64 lowercase hex digits.
  const std::string steps = StepTableText(procedure.steps);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(steps.data(), steps.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
    return {};
  }
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    char pair[3] = {};
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

RunRecorder::RunRecorder(Station& station, RecordKeeper& keeper, RecorderContext context)
    : station_(station), keeper_(keeper), context_(std::move(context)) {
  Run::RunEvents& events = station_.run.OnRun;
  // The destructor relies on this order (started, stepJudged, ended) to forget each listener, so
  // the handlers stop reaching the recorder once it is destroyed.
  listening_ = {events.started.Listen([this] { Started(); }),
                events.stepJudged.Listen([this](const StepResult& result) { KeepRow(result); }),
                events.ended.Listen([this](RunEnd why) { Ended(why); })};
}

RunRecorder::~RunRecorder() {
  Run::RunEvents& events = station_.run.OnRun;
  events.started.Forget(listening_[0]);
  events.stepJudged.Forget(listening_[1]);
  events.ended.Forget(listening_[2]);
}

void RunRecorder::Started() {
  // A run still open (a paused run started afresh) ends here, as stopped.
  if (!runId_.empty()) Ended(RunEnd::Stopped);
  const HvtForm& form = station_.form;
  const Run& run = station_.run;
  RunRecord record;
  record.runId = context_.newId();
  record.startedAt = context_.now();
  record.stationHost = context_.stationHost;
  record.stationName = context_.stationName;
  record.softwareVersion = context_.softwareVersion;
  record.sourceRevision = context_.sourceRevision;
  record.operatorName = form.OperatorEdit.text;
  record.dutSerial = form.DutSerialEdit.text;
  record.instrumentModel = form.ModelName;
  record.instrumentSerial = form.SerialNumber;
  record.instrumentFirmware = form.FirmwareText;
  record.procedureName = run.Loaded.name;
  record.procedureSha256 = ProcedureSha256(run.Loaded);
  record.mode = form.TestModeRadio.index == 0 ? "single" : "sequence";
  record.loops = LoopCount(form);
  runId_ = record.runId;
  // Reset so that the new run's rows count from 1 and a row number kept in the last run does not
  // block the same row here.
  seq_ = 0;
  lastRow_ = 0;
  keeper_.Keep(WithValidText(std::move(record)));
}

void RunRecorder::KeepRow(const StepResult& result) {
  // Ignores rows outside an open run, rows numbered below 1, and a repeat of the row just kept.
  if (runId_.empty() || result.row < 1 || result.row == lastRow_) return;
  const auto cell = [&](int col) { return result.Cell(col); };
  StepRecord step;
  step.runId = runId_;
  step.seq = ++seq_;
  step.loop = result.loop;
  // A step cell that is not a number gives 0.
  step.step = std::atoi(cell(kResultStep).c_str());
  step.stepName = cell(kResultStepName);
  step.function = cell(kResultFunction);
  step.freq = cell(kResultFreq);
  step.testValue = cell(kResultTestValue);
  step.hiSet = cell(kResultHiSet);
  step.loSet = cell(kResultLoSet);
  step.ref = cell(kResultRef);
  step.ramp = cell(kResultRamp);
  step.timer = cell(kResultTimer);
  step.arc = cell(kResultArc);
  step.passHold = cell(kResultPassHold);
  step.failMode = cell(kResultFailMode);
  step.maxHold = cell(kResultMaxHold);
  step.ground = cell(kResultGround);
  step.firstReading = cell(kResultFirstReading);
  step.secondReading = cell(kResultSecondReading);
  step.testTime = cell(kResultTime);
  step.verdict = result.judgement;
  step.judgedAt = context_.now();
  // Remembered so that Ended does not keep this row a second time.
  lastRow_ = result.row;
  keeper_.Keep(WithValidText(std::move(step)));
}

void RunRecorder::Ended(RunEnd why) {
  if (runId_.empty()) return;
  // The row of a test that did not end with a verdict (stopped, the line lost, no valid
  // measurement) is kept too, as the result table and its file hold it.
  const Run& run = station_.run;
  const StepResult& current = run.Current;
  const bool rowUnderWay =
      !current.judged && current.loop > 0 && current.row == run.ResultRow && current.row > lastRow_;
  if (why != RunEnd::Completed && why != RunEnd::FailStop && rowUnderWay) KeepRow(current);
  RunEndRecord end;
  end.runId = runId_;
  end.endedAt = context_.now();
  end.endedBy = EndedByText(why);
  end.verdict = std::string(UnitVerdictText(DecideUnitVerdict(run.JudgedVerdicts, why)));
  // Cleared before the end is kept, so any later row event is ignored; the end record still
  // carries the id.
  runId_.clear();
  keeper_.Keep(std::move(end));
}

}  // namespace hvt::records
