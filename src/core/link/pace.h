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
// counted missing at the standard moment, and from then on this link keeps the standard
// pace: a late reply may still arrive, and only the standard timing meets it where the
// standard pace would.
class FastPace : public Pace {
 public:
  explicit FastPace(int gapMs = kDefaultFastGapMs) : gapMs_(gapMs) {}
  void LinkOpened() override { slowed_ = false; }
  void BeforeLine(Clock& clock) override;
  void AfterLine(Clock& clock, int standardMs) override;
  void BeforeRead(SerialPort& port, Clock& clock, std::string& pending, int extraMs,
                  int lines) override;
  bool Fast() const override { return true; }
  int GapMs() const { return gapMs_; }
  // A reply came late on this link: the standard pace holds until the port opens again.
  bool Slowed() const { return slowed_; }

 private:
  int gapMs_;
  std::int64_t sentAt_ = -1;
  int standardAfterLineMs_ = 0;
  bool readSinceLine_ = true;
  bool slowed_ = false;
};

// The standard pace, shared by every link that chose no other.
Pace& TheStandardPace();

}  // namespace hvt
