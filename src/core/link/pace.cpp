/*
 * Times each exchange in the fast pace. AfterLine stamps the send time. BeforeLine holds the gap
 * only after a line whose reply was never read. BeforeRead polls for the owed line ends until the
 * moment the standard pace would read. Took and Discarded pay off owed lines and lift the slowed
 * state once every owed line has come.
 */
#include "link/pace.h"

#include <algorithm>

namespace hvt {
namespace {

constexpr int kPollMs = 1;

// Counts only whole CR LF pairs: "OK\r\n1\r" counts 1.
int LineEnds(const std::string& text) {
  int count = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) {
    ++count;
  }
  return count;
}

}  // namespace

Pace& TheStandardPace() {
  static StandardPace pace;
  return pace;
}

void FastPace::BeforeLine(Clock& clock) {
  // No gap while slowed (AfterLine already slept the standard pause), after a read (the reply
  // showed the line was acted on), or before the first line ever sent.
  if (slowed_ || readSinceLine_ || sentAt_ < 0) return;
  // For example, a line sent at 1000 with a gap of 20, checked at 1012, sleeps 8 ms.
  const std::int64_t wait = sentAt_ + gapMs_ - clock.NowMs();
  if (wait > 0) clock.Sleep(static_cast<int>(wait));
}

void FastPace::AfterLine(Clock& clock, int standardMs) {
  sentAt_ = clock.NowMs();
  standardAfterLineMs_ = standardMs;
  readSinceLine_ = false;
  if (slowed_) clock.Sleep(standardMs);
}

void FastPace::Discarded(const std::string& text) {
  // Clamped at zero, so surplus lines build no credit against later replies.
  owedLines_ = std::max(0, owedLines_ - LineEnds(text));
}

void FastPace::Took(const std::string& text) {
  owedLines_ = std::max(0, owedLines_ - LineEnds(text));
  const bool lineEnded = text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
  // Recovery needs every owed line seen and the text ending with its line end, so a half line
  // keeps the standard pace.
  if (slowed_ && owedLines_ == 0 && lineEnded) {
    slowed_ = false;
    ++recoveries_;
  }
}

void FastPace::BeforeRead(SerialPort& port, Clock& clock, std::string& pending, int extraMs,
                          int lines) {
  readSinceLine_ = true;
  owedLines_ += lines;
  if (slowed_) {
    clock.Sleep(extraMs);
    return;
  }
  // The standard pace would read at this moment; until then a reply may still come.
  const std::int64_t deadline = sentAt_ + standardAfterLineMs_ + extraMs;
  for (;;) {
    pending += port.ReadText();
    // A closed port returns at once instead of waiting out the deadline.
    if (LineEnds(pending) >= lines || !port.Active()) return;
    if (clock.NowMs() >= deadline) {
      // Nothing more is read here; the caller takes whatever has arrived, as the standard pace
      // would.
      slowed_ = true;
      return;
    }
    clock.Sleep(kPollMs);
  }
}

}  // namespace hvt
