/*
 * Simulates the instrument on the far side of a serial line, in virtual time. Receive cuts the
 * incoming bytes into lines and commands, and HandleCommand dispatches each command by its header.
 * A query's reply goes into pending_ with the time its last character would arrive, and Transmit
 * hands out whatever is due. SimOptions add faults: dropped, garbled, late or split replies, and a
 * line that goes down after a set number of commands.
 */
#include "sim/instrument.h"

#include <algorithm>
#include <cmath>

#include "common/number_text.h"
#include "instrument/model_table.h"
#include "sim/instrument_rules.h"

namespace hvt::sim {
namespace {

// Splits on ';', drops one leading ':' from each piece and skips pieces that are blank. For
// example, "*IDN?;:MEAS?" gives "*IDN?" and "MEAS?".
std::vector<std::string> SplitCommands(const std::string& line) {
  std::vector<std::string> commands;
  size_t start = 0;
  while (start <= line.size()) {
    const size_t end = line.find(';', start);
    std::string piece =
        line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!piece.empty() && piece.front() == ':') piece.erase(0, 1);
    if (!Trim(piece).empty()) commands.push_back(piece);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return commands;
}

}  // namespace

Instrument::Instrument(SimOptions options) : options_(std::move(options)) {}

// A step not seen before is created with the model's defaults.
const StepMemory& Instrument::Step(int number) {
  auto it = steps_.find(number);
  if (it == steps_.end()) it = steps_.emplace(number, NewStep(options_.model)).first;
  return it->second;
}

// Bytes after the last '\n' wait in partial_, so one line may arrive over several calls.
void Instrument::Receive(std::int64_t nowMs, const std::string& bytes) {
  if (!lineUp_) return;
  size_t start = 0;
  while (lineUp_ && start < bytes.size()) {
    const size_t end = bytes.find('\n', start);
    const size_t stop = end == std::string::npos ? bytes.size() : end;
    // Only the new bytes are searched, and a line never grows past the input buffer.
    if (!overlong_) {
      partial_.append(bytes, start, stop - start);
      // Once a line passes kMaxCommandLineChars, its text so far is dropped and the rest of it is
      // skipped up to its '\n'.
      if (partial_.size() > kMaxCommandLineChars) {
        overlong_ = true;
        partial_.clear();
      }
    }
    if (end == std::string::npos) break;
    start = end + 1;
    // The end of an overlong line pushes one input-buffer-overrun error and runs no command.
    if (overlong_) {
      overlong_ = false;
      PushError(kInputBufferOverrun);
      continue;
    }
    std::string line = std::move(partial_);
    partial_.clear();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // One character is added for the '\n'.
    HandleLine(ArrivalOf(nowMs, line.size() + 1), line);
  }
}

// Commands queue behind each other on the line. For example, at 9600 baud 7 characters take (70000
// + 9599) / 9600 = 8 ms, so a command sent at 100 while the line is busy until 105 arrives at 113.
// A lineBaud of zero or less means the command arrives at once.
std::int64_t Instrument::ArrivalOf(std::int64_t sentMs, size_t characters) {
  if (options_.lineBaud <= 0) return sentMs;
  // 10 bits a character (8N1); a command's last character comes after those before it.
  const std::int64_t transferMs =
      (static_cast<std::int64_t>(characters) * 10 * 1000 + options_.lineBaud - 1) /
      options_.lineBaud;
  commandsFreeAt_ = std::max(sentMs, commandsFreeAt_) + transferMs;
  return commandsFreeAt_;
}

// Keeps only the end-of-test OK, which a running test still sends.
void Instrument::ResetLine() {
  partial_.clear();
  overlong_ = false;
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                [](const Output& output) { return !output.testEnd; }),
                 pending_.end());
}

// stable_sort keeps outputs that share a time in the order they were queued.
std::string Instrument::Transmit(std::int64_t nowMs) {
  if (testEndsAt_ >= 0 && nowMs >= testEndsAt_) testEndsAt_ = -1;
  std::stable_sort(pending_.begin(), pending_.end(),
                   [](const Output& a, const Output& b) { return a.at < b.at; });
  std::string out;
  auto it = pending_.begin();
  while (it != pending_.end() && it->at <= nowMs) out += (it++)->text;
  pending_.erase(pending_.begin(), it);
  return out;
}

std::int64_t Instrument::NextOutputAt() const {
  std::int64_t next = -1;
  for (const auto& output : pending_) {
    if (next < 0 || output.at < next) next = output.at;
  }
  return next;
}

void Instrument::Note(std::string text) {
  // Nobody may read them in-process: only the newest are kept.
  constexpr size_t kMaxNotes = 1000;
  if (notes_.size() >= kMaxNotes) notes_.erase(notes_.begin());
  notes_.push_back(std::move(text));
}

std::vector<std::string> Instrument::TakeNotes() {
  std::vector<std::string> notes;
  notes.swap(notes_);
  return notes;
}

bool Instrument::Testing(std::int64_t nowMs) const {
  return testEndsAt_ >= 0 && nowMs < testEndsAt_;
}

// testEnd marks the OK that ends a test, which StopTest and ResetLine treat differently from other
// output.
void Instrument::Queue(std::int64_t at, std::string text, bool testEnd) {
  pending_.push_back({at, std::move(text), testEnd});
}

// queries_ numbers the replies from 1, and the fault options refer to these numbers. For example,
// at 9600 baud "PASS\r\n" takes (60000 + 9599) / 9600 = 7 ms on top of replyDelayMs.
void Instrument::Reply(std::int64_t now, const std::string& text) {
  ++queries_;
  if (queries_ == options_.noReplyToQuery) return;
  std::string line = text;
  if (queries_ == options_.garbleQuery) line = std::string(text.size() + 1, '#');
  line += "\r\n";
  // 10 bits a character (8N1): a reply is complete when its last character is in.
  const std::int64_t characterMs =
      options_.lineBaud > 0
          ? (static_cast<std::int64_t>(line.size()) * 10 * 1000 + options_.lineBaud - 1) /
                options_.lineBaud
          : 0;
  std::int64_t at = now + options_.replyDelayMs + characterMs;
  if (options_.lateQueries.count(queries_) != 0) at += options_.lateByMs;
  // Replies leave in the order of their queries.
  at = std::max(at, repliesFreeAt_);
  // repliesFreeAt_ moves only when late queries or late line ends are configured, so otherwise no
  // reply waits for an earlier one.
  const bool ordered = !options_.lateQueries.empty() || !options_.lateLineEnds.empty();
  if (ordered) repliesFreeAt_ = at;
  // The reply goes up to its '\r', its '\n' follows lateByMs later, and later replies wait for
  // that '\n'.
  if (options_.lateLineEnds.count(queries_) != 0) {
    Queue(at, line.substr(0, line.size() - 1));
    repliesFreeAt_ = at + options_.lateByMs;
    Queue(repliesFreeAt_, "\n");
  } else if (options_.splitGapMs > 0 && line.size() > 1) {
    const size_t half = line.size() / 2;
    Queue(at, line.substr(0, half));
    Queue(at + options_.splitGapMs, line.substr(half));
  } else {
    Queue(at, line);
  }
}

// A full queue keeps its length: its newest entry becomes kQueueOverflow and the new code is lost.
void Instrument::PushError(int code) {
  if (errors_.size() >= kErrorQueueLength) {
    errors_.back() = kQueueOverflow;
    return;
  }
  errors_.push_back(code);
}

// An empty value pushes a missing-parameter error and any other value outside the choices pushes
// an illegal-parameter error. Either way the caller leaves its setting unchanged.
bool Instrument::ArgumentIsOneOf(const std::string& value,
                                 std::initializer_list<const char*> choices) {
  if (value.empty()) {
    PushError(kMissingParameter);
    return false;
  }
  for (const char* choice : choices) {
    if (value == choice) return true;
  }
  PushError(kIllegalParameter);
  return false;
}

void Instrument::HandleLine(std::int64_t now, const std::string& line) {
  for (const std::string& command : SplitCommands(line)) {
    // The command after the limit takes the line down. The rest of this line and all queued output
    // are discarded, and Receive then ignores input.
    if (options_.closeAfterCommands > 0 && commands_ >= options_.closeAfterCommands) {
      lineUp_ = false;  // the cable is pulled
      pending_.clear();
      return;
    }
    ++commands_;
    // Blanks and tabs may stand between the header and its argument.
    const std::string trimmed = Trim(command);
    const size_t blank = trimmed.find_first_of(" \t");
    // Only the header is upper-cased here, and HandleManualSetting receives the argument as
    // written.
    const std::string header = ToUpper(trimmed.substr(0, blank));
    const std::string argument =
        blank == std::string::npos ? std::string() : Trim(trimmed.substr(blank));
    std::string reply;
    if (HandleCommand(now, header, argument, reply)) Reply(now, reply);
  }
}

// Returns whether to send reply. A trailing '?' makes the header a query, so "TEST:RET?" reads the
// value and "TEST:RET ON" sets it.
bool Instrument::HandleCommand(std::int64_t now, const std::string& header,
                               const std::string& argument, std::string& reply) {
  const bool query = !header.empty() && header.back() == '?';
  const std::string name = query ? header.substr(0, header.size() - 1) : header;
  const std::string value = ToUpper(Trim(argument));

  if (name == "*CLS") {
    errors_.clear();
    return false;
  }
  if (name == "*IDN") {
    if (!query || options_.noIdentity) return false;
    reply = options_.model + "," + options_.serial + "," + options_.firmware;
    return true;
  }
  if (name == "*RMTOFF") return false;
  if (name == "TEST:RET") {
    if (!query && ArgumentIsOneOf(value, {"ON", "OFF"})) testReturn_ = value == "ON";
    reply = testReturn_ ? "ON" : "OFF";
    return query;
  }
  if (name == "MAIN:FUNC") {
    if (!query && ArgumentIsOneOf(value, {"MANU", "AUTO"})) mainFunction_ = value;
    reply = mainFunction_ + " MODE";
    return query;
  }
  if (name == "FUNC:TEST") {
    if (!query && ArgumentIsOneOf(value, {"ON", "OFF"})) {
      if (value == "ON") StartTest(now);
      if (value == "OFF") StopTest(now);
    }
    reply = Testing(now) ? "TEST ON" : "TEST OFF";
    if (query) {
      Note("FUNC:TEST? answered " + reply +
           (Testing(now) ? " for test " + std::to_string(testsRun_) : ""));
    }
    return query;
  }
  if (name == "MEAS") {
    if (!query) return false;
    reply = MeasurementLine();
    Note("MEAS? answered for test " + std::to_string(testsRun_));
    return true;
  }
  if (name == "SYST:ERR") {
    if (!query) return false;
    int code = 0;
    // The order of reports is: the configured error once, while its step is selected; then queued
    // errors, oldest first; then a conflict in the selected step's settings, reported once until
    // those settings change; otherwise 0.
    if (options_.errorAfterStep == selected_ && !errorAfterStepReported_) {
      errorAfterStepReported_ = true;
      code = options_.errorCode;
    } else if (!errors_.empty()) {
      code = errors_.front();
      errors_.pop_front();
    } else if (!conflictReported_.count(selected_)) {
      code = ConflictError(options_.model, Step(selected_));
      if (code != 0) conflictReported_.insert(selected_);
    }
    reply = std::to_string(code) + "," + ErrorText(code);
    return true;
  }
  if (name.rfind("SYST:", 0) == 0) return HandleSystem(name.substr(5), value, query, reply);
  if (name.rfind("MANU:", 0) == 0) {
    // Settings apply to the selected step, and a result's newStep selects another step, creating
    // it if needed.
    StepMemory& step = steps_.try_emplace(selected_, NewStep(options_.model)).first->second;
    StepContext context{options_.model, step, selected_};
    const SettingResult result = HandleManualSetting(context, name.substr(5), argument, query);
    if (result.newStep > 0) {
      selected_ = result.newStep;
      steps_.try_emplace(selected_, NewStep(options_.model));
    }
    for (int code : result.errors) PushError(code);
    if (result.changed) conflictReported_.erase(selected_);
    reply = result.reply;
    // A query gets a reply only when the setting name was recognised.
    return query && result.known;
  }
  PushError(kCommandError);
  return false;
}

bool Instrument::HandleSystem(const std::string& key, const std::string& value, bool query,
                              std::string& reply) {
  // When not a query, each setter stores a value in range or else pushes a data-out-of-range
  // error. The reply is always the current value, so "LCD:CONT 9" leaves the contrast as it was.
  auto setNumber = [&](int& field, int low, int high) {
    if (!query) {
      const auto number = ParseWholeNumber(value);
      if (number && *number >= low && *number <= high) {
        field = static_cast<int>(*number);
      } else {
        PushError(kDataOutOfRange);
      }
    }
    reply = std::to_string(field);
    return query;
  };
  auto setSound = [&](std::string& field) {
    if (!query) {
      if (value == "ON" || value == "OFF") {
        field = value;
      } else {
        PushError(kDataOutOfRange);
      }
    }
    reply = field;
    return query;
  };
  auto setTime = [&](double& field) {
    if (!query) {
      const auto number = ParseNumber(value);
      if (number && *number >= 0.5 && *number <= 999.9) {
        field = RoundValue(*number, 1);
      } else {
        PushError(kDataOutOfRange);
      }
    }
    reply = FormatPattern(field, 3, 1) + " S";
    return query;
  };
  if (key == "LCD:CONT") return setNumber(lcdContrast_, 1, 8);
  if (key == "LCD:BRIG") return setNumber(lcdBrightness_, 1, 2);
  if (key == "BUZZ:PSOUND") return setSound(passSound_);
  if (key == "BUZZ:FSOUND") return setSound(failSound_);
  if (key == "BUZZ:PTIM") return setTime(passTime_);
  if (key == "BUZZ:FTIM") return setTime(failTime_);
  PushError(kCommandError);
  return false;
}

// A start during a test is ignored. The duration is ramp plus timer (the ramp is left out for GB),
// divided by speed, with kShortestTestMs as a floor. For example, ramp 1 s and timer 3 s at speed
// 4 gives 1000 ms.
void Instrument::StartTest(std::int64_t now) {
  if (Testing(now)) return;
  StepMemory& step = steps_.try_emplace(selected_, NewStep(options_.model)).first->second;
  ++testsRun_;
  lastTestStep_ = selected_;
  // The judgement is fixed when the test starts, so MEAS? after the test reports it.
  lastJudgement_ = Judgement();
  const FunctionSettings& settings = step.Current();
  const double seconds = (step.function == "GB" ? 0 : step.ramp) + settings.timer;
  const double speed = options_.speed > 0 ? options_.speed : 1;
  const auto duration =
      std::max<std::int64_t>(kShortestTestMs, std::llround(seconds * 1000 / speed));
  testEndsAt_ = now + duration;
  Note("test " + std::to_string(testsRun_) + " started at step " + std::to_string(selected_));
  if (testReturn_) Queue(testEndsAt_, "OK\r\n", true);
}

// Stopping cancels the queued end-of-test OK and sends OK after the reply delay instead.
void Instrument::StopTest(std::int64_t now) {
  if (!Testing(now)) return;
  testEndsAt_ = -1;
  Note("test " + std::to_string(testsRun_) + " turned off");
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                [](const Output& output) { return output.testEnd; }),
                 pending_.end());
  Queue(now + options_.replyDelayMs, "OK\r\n");
}

// Alternate passes odd-numbered tests: test 1 is PASS and test 2 is HI.
std::string Instrument::Judgement() const {
  switch (options_.scenario) {
    case Scenario::AllPass:
      return "PASS";
    case Scenario::AllFailHi:
      return "HI";
    case Scenario::Alternate:
      return testsRun_ % 2 == 1 ? "PASS" : "HI";
    case Scenario::PerStep:
      break;
  }
  auto it = options_.perStepJudgement.find(selected_);
  return it == options_.perStepJudgement.end() ? "PASS" : it->second;
}

// Before any test has run, the line comes from default settings with an empty judgement.
std::string Instrument::MeasurementLine() {
  if (lastTestStep_ == 0) return BuildMeasurementLine(options_.model, NewStep(options_.model), "");
  return BuildMeasurementLine(options_.model, Step(lastTestStep_), lastJudgement_);
}

}  // namespace hvt::sim
