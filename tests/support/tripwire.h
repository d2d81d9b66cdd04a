// Line devices in front of another that watch what reaches the tester: a tripwire that
// calls back on a chosen line, and a log of every line beside other events.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sim/line_device.h"

namespace hvt::testing {

// Calls back when the `nth` line holding `text` reaches the tester, counted from the first
// line holding `armOn` (not counting that one), or from the start when `armOn` is empty;
// remembers how many lines had come then.
class Tripwire : public sim::LineDevice {
 public:
  Tripwire(sim::LineDevice& inner, std::string text, int nth, std::function<void()> trip,
           std::string armOn = "")
      : inner_(inner),
        text_(std::move(text)),
        nth_(nth),
        trip_(std::move(trip)),
        armOn_(std::move(armOn)),
        armed_(armOn_.empty()) {}

  void Receive(std::int64_t now, const std::string& bytes) override {
    ++lines_;
    if (armed_ && bytes.find(text_) != std::string::npos && ++seen_ == nth_) {
      trippedAfter = lines_;
      if (trip_) trip_();
    }
    if (!armed_ && bytes.find(armOn_) != std::string::npos) armed_ = true;
    inner_.Receive(now, bytes);
  }
  std::string Transmit(std::int64_t now) override { return inner_.Transmit(now); }
  bool LineUp() const override { return inner_.LineUp(); }

  int trippedAfter = 0;  // lines received up to and with the one that tripped; 0: not yet

 private:
  sim::LineDevice& inner_;
  std::string text_;
  int nth_;
  std::function<void()> trip_;
  std::string armOn_;
  bool armed_;
  int lines_ = 0;
  int seen_ = 0;
};

// Writes "line " and each line (without its line feed) into `events` as it reaches the
// tester, so that its order against other events shows.
class LoggedLine : public sim::LineDevice {
 public:
  LoggedLine(sim::LineDevice& inner, std::vector<std::string>& events)
      : inner_(inner), events_(events) {}
  void Receive(std::int64_t now, const std::string& bytes) override {
    events_.push_back("line " + bytes.substr(0, bytes.size() - 1));
    inner_.Receive(now, bytes);
  }
  std::string Transmit(std::int64_t now) override { return inner_.Transmit(now); }
  bool LineUp() const override { return inner_.LineUp(); }

 private:
  sim::LineDevice& inner_;
  std::vector<std::string>& events_;
};

}  // namespace hvt::testing
