// A line device that answers each received line from a script: the reply arrives in
// pieces, each after its own delay from the moment the line was received.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sim/line_device.h"

namespace hvt::testing {

struct ReplyPiece {
  std::string text;
  int delayMs = 1;
};

class ScriptedDevice : public sim::LineDevice {
 public:
  using Responder = std::function<std::vector<ReplyPiece>(const std::string& line)>;

  explicit ScriptedDevice(Responder responder = {}) : responder_(std::move(responder)) {}

  void SetResponder(Responder responder) { responder_ = std::move(responder); }

  void Receive(std::int64_t nowMs, const std::string& bytes) override {
    partial_ += bytes;
    size_t end;
    while ((end = partial_.find('\n')) != std::string::npos) {
      const std::string line = partial_.substr(0, end);
      partial_.erase(0, end + 1);
      lines.push_back(line);
      if (!responder_) continue;
      for (const auto& piece : responder_(line))
        pending_.emplace(nowMs + piece.delayMs, piece.text);
    }
  }
  std::string Transmit(std::int64_t nowMs) override {
    std::string out;
    while (!pending_.empty() && pending_.begin()->first <= nowMs) {
      out += pending_.begin()->second;
      pending_.erase(pending_.begin());
      if (onePiecePerRead) break;
    }
    return out;
  }
  bool LineUp() const override { return lineUp; }

  // Bytes that arrive unasked at a given time.
  void SendAt(std::int64_t atMs, std::string text) { pending_.emplace(atMs, std::move(text)); }

  std::vector<std::string> lines;  // every line received, without "\n"
  bool lineUp = true;
  bool onePiecePerRead = false;  // each read takes one piece: a reply still arriving

 private:
  Responder responder_;
  std::string partial_;
  std::multimap<std::int64_t, std::string> pending_;
};

}  // namespace hvt::testing
