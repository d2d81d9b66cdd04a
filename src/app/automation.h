// The one seam for automated runs of the real window (tests, screenshots, demos): with
// HVT7000_AUTO_ANSWER_MS set, message boxes answer themselves after that many milliseconds,
// input boxes and file dialogs take queued answers instead of opening, and every text
// shown goes to the standard error as "[box] text".
#pragma once

#include <optional>
#include <string>

namespace hvt::app {

bool AutomatedRun();
int AutoAnswerDelayMs();
// Writes "[kind] text" to the standard error.
void ReportAutomated(const char* kind, const std::string& text);

// Answers for input boxes and file dialogs, in order; a missing answer is a cancel.
void QueueAutomatedAnswer(std::optional<std::string> answer);
std::optional<std::string> NextAutomatedAnswer();

}  // namespace hvt::app
