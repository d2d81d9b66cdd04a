/*
 * Holds the switch for automated runs and the queue of canned answers behind the functions
 * declared for them. One environment variable both turns automation on and gives the delay.
 * Answers sit in one function-local deque and are taken first in, first out.
 */
#include "automation.h"

#include <QtGlobal>
#include <cstdio>
#include <deque>

namespace hvt::app {
namespace {

constexpr const char* kAutoAnswerVariable = "HVT7000_AUTO_ANSWER_MS";

std::deque<std::optional<std::string>>& Answers() {
  static std::deque<std::optional<std::string>> answers;
  return answers;
}

}  // namespace

bool AutomatedRun() {
  return qEnvironmentVariableIsSet(kAutoAnswerVariable);
}

int AutoAnswerDelayMs() {
  // Qt gives 0 for a value that is not a number, so a set but non-numeric variable still means an
  // automated run, with no delay.
  return qEnvironmentVariableIntValue(kAutoAnswerVariable);
}

void ReportAutomated(const char* kind, const std::string& text) {
  std::fprintf(stderr, "[%s] %s\n", kind, text.c_str());
  std::fflush(stderr);
}

void QueueAutomatedAnswer(std::optional<std::string> answer) {
  Answers().push_back(std::move(answer));
}

std::optional<std::string> NextAutomatedAnswer() {
  // An empty queue reads as a cancel, the same as a queued missing answer.
  if (Answers().empty()) return std::nullopt;
  auto answer = Answers().front();
  Answers().pop_front();
  return answer;
}

}  // namespace hvt::app
