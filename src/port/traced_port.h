// A traffic log around a port, for the day a line misbehaves on the bench: every text
// written and every piece read goes to a file with a millisecond time stamp and its
// direction, flushed as it goes.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "watched_port.h"

namespace hvt {

class TracedPort : public WatchedPort {
 public:
  // `trace` is open for writing; the port keeps using `inner`.
  TracedPort(std::unique_ptr<WatchedPort> inner, std::FILE* trace, const Clock& clock);
  ~TracedPort() override;

  // Opens `path` for the log and takes `inner` over; when the log cannot be opened, `inner`
  // stays with the caller and `error` says why.
  static std::unique_ptr<TracedPort> Create(std::unique_ptr<WatchedPort>& inner,
                                            const std::string& path, const Clock& clock,
                                            std::string& error);

  void SetPortNumber(int number) override { inner_->SetPortNumber(number); }
  int PortNumber() const override { return inner_->PortNumber(); }
  void SetBaudRate(int rate) override { inner_->SetBaudRate(rate); }
  int BaudRate() const override { return inner_->BaudRate(); }
  bool Open(std::string& errorText) override;
  void Close() override;
  bool Active() const override { return inner_->Active(); }
  void SetDtr(bool on) override { inner_->SetDtr(on); }
  void SetRts(bool on) override { inner_->SetRts(on); }
  void WriteText(const std::string& text) override;
  std::string ReadText() override;
  int WaitHandle() const override { return inner_->WaitHandle(); }
  // Why the log could not be written (a full disk, a size limit); empty while it could.
  const std::string& Error() const { return error_; }
  void NotifyIfData() override { inner_->NotifyIfData(); }

 private:
  void Log(const char* direction, const std::string& text);

  std::unique_ptr<WatchedPort> inner_;
  std::FILE* trace_;
  const Clock& clock_;
  std::int64_t startMs_;
  std::string error_;
};

}  // namespace hvt
