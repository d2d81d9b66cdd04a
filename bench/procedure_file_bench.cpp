// Writing and reading a procedure of 10,000 steps: the cost of the file text and of its
// parse, without the disk.
#include <benchmark/benchmark.h>

#include "bench_station.h"

#include "designer/step_record.h"
#include "files/procedure_file.h"
#include "platform/clock.h"
#include "platform/serial_port.h"
#include "platform/ui.h"
#include "shell/hvt_form.h"

namespace {

using hvt::bench::NoUi;

// Open always fails and ReadText returns empty text, so nothing here reaches a device.
class NoPort : public hvt::SerialPort {
 public:
  void SetPortNumber(int) override {}
  int PortNumber() const override { return 1; }
  void SetBaudRate(int) override {}
  int BaudRate() const override { return 9600; }
  bool Open(std::string&) override { return false; }
  void Close() override {}
  bool Active() const override { return false; }
  void SetDtr(bool) override {}
  void SetRts(bool) override {}
  void WriteText(const std::string&) override {}
  std::string ReadText() override { return {}; }
};

constexpr int kSteps = 10000;

// Builds the form before any timing. The grid gets kSteps + 1 rows; row 0 is not written, rows 1
// to kSteps each get a default step, and the steps are then renumbered.
struct Station {
  NoUi ui;
  hvt::SystemClock clock;
  NoPort port;
  // The form takes the ui and clock members, so they must be declared above it, because members
  // are initialised in declaration order.
  hvt::HvtForm form{ui, clock};
  Station() {
    form.ModelName = "HVT-7240";
    form.ProDesGrid.SetRowCount(kSteps + 1);
    for (int row = 1; row <= kSteps; ++row) hvt::WriteDefaultStep(form, row);
    hvt::RenumberSteps(form.ProDesGrid);
  }
};

void WriteTenThousandSteps(benchmark::State& state) {
  Station station;
  for (auto _ : state) {
    benchmark::DoNotOptimize(hvt::ProcedureFileText(station.form, "p_ProDes.txt", 0));
  }
}
BENCHMARK(WriteTenThousandSteps)->Unit(benchmark::kMillisecond);

void ReadTenThousandSteps(benchmark::State& state) {
  Station station;
  // The text is made once, outside the loop, so only ParseProcedureText is timed, on the same
  // 10,000-step text that the write benchmark produces.
  const std::string text = hvt::ProcedureFileText(station.form, "p_ProDes.txt", 0);
  for (auto _ : state) benchmark::DoNotOptimize(hvt::ParseProcedureText(text));
}
BENCHMARK(ReadTenThousandSteps)->Unit(benchmark::kMillisecond);

}  // namespace
