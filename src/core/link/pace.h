// The two paces of the command transport: the standard one with its fixed pauses, and
// the fast one that reads a reply as soon as its line end is in.
#pragma once

#include "platform/pace.h"

namespace hvt {

// The gap in the fast pace after a line that gets no reply ("*CLS", "MEAS?"): two
// character times at 9600 baud and time for the instrument to act on the line before the
// next one comes.
inline constexpr int kDefaultFastGapMs = 20;

class StandardPace : public Pace {
 public:
  void AfterLine(Clock& clock, int standardMs) override { clock.Sleep(standardMs); }
  void BeforeRead(SerialPort&, Clock& clock, std::string&, int extraMs, int) override {
    clock.Sleep(extraMs);
  }
  bool Fast() const override { return false; }
};

// Reads a reply as soon as its line ends are in and sends the next line at once; a line
// without a reply is followed by the gap. A reply that misses the standard time is
// counted missing at the standard moment, and from then on the link keeps the standard
// pace: a late reply may still arrive, and only the standard timing meets it where the
// standard pace would. It returns to its own speed once the line is quiet again: every
// reply line asked for has come (in a read or in what a new line found waiting) and the
// last read ended with its line end.
class FastPace : public Pace {
 public:
  explicit FastPace(int gapMs = kDefaultFastGapMs) : gapMs_(gapMs) {}
  void LinkOpened() override {
    slowed_ = false;
    owedLines_ = 0;
  }
  void Discarded(const std::string& text) override;
  void Took(const std::string& text) override;
  void BeforeLine(Clock& clock) override;
  void AfterLine(Clock& clock, int standardMs) override;
  void BeforeRead(SerialPort& port, Clock& clock, std::string& pending, int extraMs,
                  int lines) override;
  bool Fast() const override { return true; }
  int GapMs() const { return gapMs_; }
  // A reply came late: the standard pace holds until the line is quiet again.
  bool Slowed() const { return slowed_; }
  // How often the pace went back to its own speed after a late reply.
  int Recoveries() const { return recoveries_; }

 private:
  int gapMs_;
  std::int64_t sentAt_ = -1;
  int standardAfterLineMs_ = 0;
  bool readSinceLine_ = true;
  bool slowed_ = false;
  int owedLines_ = 0;  // reply lines asked for and not seen yet
  int recoveries_ = 0;
};

// The standard pace, shared by every link that chose no other.
Pace& TheStandardPace();

}  // namespace hvt
