// A 100-step download through a line that runs at 9600 baud in both directions (the
// simulator's real-rate line: each command takes its characters' time to arrive, each
// reply its characters' time to leave), against the wire's own floor: every byte sent and
// received at 10 bits a character. The fast pace without late replies and with three
// scattered late ones, and the standard pace beside it.
//   RealRateLine/<clock>/<late replies>/<fast>: clock 0 virtual time (the modelled line,
//   instant to run), 1 the real clock (minutes).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_station.h"
#include "designer/step_record.h"
#include "download/download.h"
#include "link/pace.h"
#include "link/port_panel.h"
#include "sim/clocked_port.h"
#include "sim/instrument.h"
#include "station/session.h"
#include "station/station.h"
#include "station/step_timer.h"

namespace {

using hvt::bench::NoUi;

constexpr int kSteps = 100;
constexpr int kBaud = 9600;

class VirtualClock : public hvt::Clock {
 public:
  void Sleep(int milliseconds) override {
    if (milliseconds > 0) now_ += milliseconds;
  }
  std::int64_t NowMs() const override { return now_; }

 private:
  std::int64_t now_ = 0;
};

// The port, counting the bytes that cross the line each way.
class CountedPort : public hvt::sim::ClockedPort {
 public:
  using ClockedPort::ClockedPort;
  void WriteText(const std::string& text) override {
    sent += static_cast<long long>(text.size());
    ClockedPort::WriteText(text);
  }
  std::string ReadText() override {
    std::string text = ClockedPort::ReadText();
    received += static_cast<long long>(text.size());
    return text;
  }
  long long sent = 0;
  long long received = 0;
};

struct Timed {
  double wallMs = -1;  // negative: the download failed
  double floorMs = 0;
};

Timed Download(hvt::Clock& clock, const hvt::sim::SimOptions& options, hvt::Pace* pace) {
  NoUi ui;
  hvt::sim::Instrument instrument(options);
  CountedPort port(clock, instrument);
  hvt::Station station(ui, clock, port);
  station.link.LinkPace = pace;
  hvt::InitSession(station, {"/tmp/hvt-bench/HVT-7000", ""});
  hvt::SetComPortOkBtnClick(station.link);
  hvt::HvtForm& form = station.form;
  form.ProDesGrid.SetRowCount(kSteps + 1);
  for (int row = 1; row <= kSteps; ++row) hvt::WriteDefaultStep(form, row);
  hvt::RenumberSteps(form.ProDesGrid);
  port.sent = 0;
  port.received = 0;
  const std::int64_t start = clock.NowMs();
  hvt::ProDesLoadBtnClick(form);
  hvt::StepTimerTimer(station.run);
  Timed timed;
  if (station.run.Downloaded) timed.wallMs = static_cast<double>(clock.NowMs() - start);
  timed.floorMs = static_cast<double>(port.sent + port.received) * 10 * 1000 / kBaud;
  return timed;
}

void RealRateLine(benchmark::State& state) {
  const bool realClock = state.range(0) != 0;
  hvt::sim::SimOptions options;
  options.lineBaud = kBaud;
  if (state.range(1) != 0) options.lateQueries = {150, 900, 1600};
  const bool fast = state.range(2) != 0;
  for (auto _ : state) {
    VirtualClock virtualClock;
    hvt::SystemClock systemClock;
    hvt::FastPace fastPace;
    const Timed timed = Download(
        realClock ? static_cast<hvt::Clock&>(systemClock) : static_cast<hvt::Clock&>(virtualClock),
        options, fast ? &fastPace : nullptr);
    if (timed.wallMs < 0) state.SkipWithError("the download failed");
    state.counters["wall_s"] = timed.wallMs / 1000;
    state.counters["floor_s"] = timed.floorMs / 1000;
    state.counters["wall_to_floor"] = timed.wallMs / timed.floorMs;
    if (fast) state.counters["recoveries"] = fastPace.Recoveries();
  }
}
BENCHMARK(RealRateLine)
    ->ArgNames({"real_clock", "late", "fast"})
    ->Args({0, 0, 1})
    ->Args({0, 1, 1})
    ->Args({0, 0, 0})
    ->Args({1, 0, 1})
    ->Args({1, 1, 1})
    ->Args({1, 0, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
