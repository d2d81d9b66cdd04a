// One simulated tester of the family: the manual-mode step memory, the checks the
// instrument makes with its error queue, tests that end with an "OK" notice, measurement
// lines, the LCD and buzzer settings, and the faults of SimOptions. It is a LineDevice,
// so it runs in-process on any clock or behind a pseudo-terminal.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sim/instrument_rules.h"
#include "sim/line_device.h"
#include "sim/sim_options.h"

namespace hvt::sim {

class Instrument : public LineDevice {
 public:
  explicit Instrument(SimOptions options);

  void Receive(std::int64_t nowMs, const std::string& bytes) override;
  std::string Transmit(std::int64_t nowMs) override;
  bool LineUp() const override { return lineUp_; }

  // A peer came or went: the unfinished command line and the replies not yet sent are
  // dropped, so that the next peer starts clean. A running test's end notice stays.
  void ResetLine();

  // Time of the next byte to send, or -1.
  std::int64_t NextOutputAt() const;

  const StepMemory& Step(int number);
  int SelectedStep() const { return selected_; }
  bool Testing(std::int64_t nowMs) const;
  const std::deque<int>& Errors() const { return errors_; }
  int CommandsHandled() const { return commands_; }
  // What became of the tests since the last call, in words, numbered from 1 in the order
  // they started: "test 2 started at step 1", "test 2 turned off", and which test each
  // "FUNC:TEST?" and "MEAS?" answer speaks of ("FUNC:TEST? answered TEST ON for test 2").
  std::vector<std::string> TakeNotes();

 private:
  // When a command of `characters` sent at `sentMs` is all in.
  std::int64_t ArrivalOf(std::int64_t sentMs, size_t characters);
  struct Output {
    std::int64_t at;
    std::string text;
    bool testEnd;
  };

  void HandleLine(std::int64_t now, const std::string& line);
  // Runs one command; true when it is a query with a reply.
  bool HandleCommand(std::int64_t now, const std::string& header, const std::string& argument,
                     std::string& reply);
  bool HandleSystem(const std::string& key, const std::string& value, bool query,
                    std::string& reply);
  void StartTest(std::int64_t now);
  void StopTest(std::int64_t now);
  std::string MeasurementLine();
  std::string Judgement() const;
  void PushError(int code);
  void Note(std::string text);
  // A setting's argument is one of `choices`; otherwise the error is queued.
  bool ArgumentIsOneOf(const std::string& value, std::initializer_list<const char*> choices);
  void Queue(std::int64_t at, std::string text, bool testEnd = false);
  void Reply(std::int64_t now, const std::string& text);

  SimOptions options_;
  std::map<int, StepMemory> steps_;
  int selected_ = 1;
  bool testReturn_ = false;
  std::string mainFunction_ = "AUTO";
  std::deque<int> errors_;
  bool errorAfterStepReported_ = false;
  std::set<int> conflictReported_;  // steps whose conflict was reported since their last change
  std::vector<Output> pending_;
  std::string partial_;
  bool overlong_ = false;  // the present line outgrew the input buffer: dropped at its end
  bool lineUp_ = true;
  int commands_ = 0;
  int queries_ = 0;
  std::int64_t repliesFreeAt_ = 0;   // behind a late reply
  std::int64_t commandsFreeAt_ = 0;  // a real-rate line: when the last command was all in
  std::int64_t testEndsAt_ = -1;
  int testsRun_ = 0;
  std::vector<std::string> notes_;
  int lastTestStep_ = 0;
  std::string lastJudgement_;
  int lcdContrast_ = 5;
  int lcdBrightness_ = 2;
  std::string passSound_ = "ON";
  std::string failSound_ = "ON";
  double passTime_ = 0.5;
  double failTime_ = 0.5;
};

}  // namespace hvt::sim
