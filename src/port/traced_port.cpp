/*
 * Wraps a port and logs its traffic to a file: opens and failed opens, the close of an active
 * line, every write, and every non-empty read. Times count from construction. The inner port's
 * handlers are rerouted through this wrapper, so watchers set on the wrapper hear the inner port's
 * events.
 */
#include "traced_port.h"

#include "common/visible_text.h"

#include <cerrno>
#include <cstring>

namespace hvt {

TracedPort::TracedPort(std::unique_ptr<WatchedPort> inner, std::FILE* trace, const Clock& clock)
    : inner_(std::move(inner)), trace_(trace), clock_(clock), startMs_(clock.NowMs()) {
  inner_->SetRxCharHandler([this](int count) { NotifyRxChar(count); });
  inner_->SetOpenHandler([this](bool open) { TellOpen(open); });
}

TracedPort::~TracedPort() {
  // The inner port's destructor runs after this body, and its Close would call the open handler,
  // whose lambda captures this. Clearing the handlers first keeps it from calling back into a
  // half-destroyed wrapper.
  inner_->SetRxCharHandler({});
  inner_->SetOpenHandler({});
  if (trace_) std::fclose(trace_);
}

std::unique_ptr<TracedPort> TracedPort::Create(std::unique_ptr<WatchedPort>& inner,
                                               const std::string& path, const Clock& clock,
                                               std::string& error) {
  std::FILE* trace = std::fopen(path.c_str(), "w");
  if (!trace) {
    error = "cannot write the trace " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<TracedPort>(std::move(inner), trace, clock);
}

void TracedPort::Log(const char* direction, const std::string& text) {
  // Milliseconds since construction, printed as seconds: 61234 ms prints as 61.234.
  const std::int64_t ms = clock_.NowMs() - startMs_;
  const int printed =
      std::fprintf(trace_, "%lld.%03lld %s %s\n", static_cast<long long>(ms / 1000),
                   static_cast<long long>(ms % 1000), direction, VisibleText(text).c_str());
  // Only the first failure is kept, and logging goes on after it.
  if ((printed < 0 || std::fflush(trace_) != 0) && error_.empty()) error_ = std::strerror(errno);
}

bool TracedPort::Open(std::string& errorText) {
  const bool opened = inner_->Open(errorText);
  Log("*", opened ? "open COM" + std::to_string(PortNumber()) + " at " + std::to_string(BaudRate())
                  : "cannot open: " + errorText);
  return opened;
}

void TracedPort::Close() {
  if (inner_->Active()) Log("*", "close");
  inner_->Close();
}

void TracedPort::WriteText(const std::string& text) {
  Log(">", text);
  inner_->WriteText(text);
  // WriteText gives no result, so a lost line shows only as Active() turning false.
  if (!inner_->Active()) Log("*", "the line is gone");
}

std::string TracedPort::ReadText() {
  std::string text = inner_->ReadText();
  if (!text.empty()) Log("<", text);
  return text;
}

}  // namespace hvt
