// The download on the real clock against the in-process simulated instrument.
// DownloadOnTheRealClock: the standard pace's own cost beyond its fixed waits, as the
// ratio of the wall time to the waits it asked for (1.00 would be no overhead at all).
// PacesCompared: the wall time of the same download under the standard and the fast pace
// and their ratio, with an instant instrument and with one whose replies take their
// characters' time at 9600 baud. A 100-step procedure takes about six minutes at the
// standard pace; run them with
//   build/bench/bin/hvt_bench --benchmark_filter='DownloadOnTheRealClock|PacesCompared'

#include <benchmark/benchmark.h>

#include "bench_station.h"

#include <chrono>

#include "designer/step_record.h"
#include "download/download.h"
#include "link/pace.h"
#include "link/port_panel.h"
#include "platform/ui.h"
#include "sim/clocked_port.h"
#include "sim/instrument.h"
#include "station/session.h"
#include "station/station.h"
#include "station/step_timer.h"

namespace {

using hvt::bench::NoUi;

// Real time, and the sum of every wait asked for.
class CountingClock : public hvt::SystemClock {
 public:
  void Sleep(int milliseconds) override {
    waitedMs += milliseconds;
    SystemClock::Sleep(milliseconds);
  }
  long long waitedMs = 0;
};

// One whole download; its wall time in ms, or a negative value when it failed.
double TimedDownload(int steps, const hvt::sim::SimOptions& options, hvt::Pace* pace) {
  NoUi ui;
  CountingClock clock;
  hvt::sim::Instrument instrument(options);
  hvt::sim::ClockedPort port(clock, instrument);
  hvt::Station station(ui, clock, port);
  hvt::HvtForm& form = station.form;
  station.link.LinkPace = pace;
  hvt::InitSession(station, {"/tmp/hvt-bench/HVT-7000", ""});
  hvt::SetComPortOkBtnClick(station.link);
  form.ProDesGrid.SetRowCount(steps + 1);
  for (int row = 1; row <= steps; ++row) hvt::WriteDefaultStep(form, row);
  hvt::RenumberSteps(form.ProDesGrid);
  const auto start = std::chrono::steady_clock::now();
  hvt::ProDesLoadBtnClick(form);
  hvt::StepTimerTimer(station.run);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return station.run.Downloaded ? ms : -1;
}

void PacesCompared(benchmark::State& state) {
  const int steps = static_cast<int>(state.range(0));
  hvt::sim::SimOptions options;
  options.lineBaud = static_cast<int>(state.range(1));  // 0: an instant instrument
  for (auto _ : state) {
    hvt::FastPace fast;
    const double standard = TimedDownload(steps, options, nullptr);
    const double quick = TimedDownload(steps, options, &fast);
    if (standard < 0 || quick < 0) state.SkipWithError("a download failed");
    state.counters["standard_s"] = standard / 1000;
    state.counters["fast_s"] = quick / 1000;
    state.counters["speedup"] = standard / quick;
  }
}
BENCHMARK(PacesCompared)
    ->Args({2, 0})
    ->Args({100, 0})
    ->Args({100, 9600})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void DownloadOnTheRealClock(benchmark::State& state) {
  const int steps = static_cast<int>(state.range(0));
  double ratio = 0;
  for (auto _ : state) {
    NoUi ui;
    CountingClock clock;
    hvt::sim::Instrument instrument({});
    hvt::sim::ClockedPort port(clock, instrument);
    hvt::Station station(ui, clock, port);
    hvt::HvtForm& form = station.form;
    hvt::InitSession(station, {"/tmp/hvt-bench/HVT-7000", ""});
    hvt::SetComPortOkBtnClick(station.link);
    form.ProDesGrid.SetRowCount(steps + 1);
    for (int row = 1; row <= steps; ++row) hvt::WriteDefaultStep(form, row);
    hvt::RenumberSteps(form.ProDesGrid);

    clock.waitedMs = 0;
    const auto start = std::chrono::steady_clock::now();
    hvt::ProDesLoadBtnClick(form);
    hvt::StepTimerTimer(station.run);
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!station.run.Downloaded) state.SkipWithError("the download failed");
    ratio = wallMs / static_cast<double>(clock.waitedMs);
  }
  state.counters["wall_to_waits"] = ratio;
}
BENCHMARK(DownloadOnTheRealClock)->Arg(2)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
