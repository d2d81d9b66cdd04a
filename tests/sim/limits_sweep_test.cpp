// The designer's limits against the simulator's own rules, through the lines the station
// really sends (its own step commands): for every model and function, each value that the
// designer's check accepts is stored and read back by the simulated instrument without an
// error; and each value the designer refuses but the instrument would store is one of a
// table of known, intended differences. The two sides keep their rules apart on purpose
// (the simulator is the other end of the wire).
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "common/number_text.h"
#include "designer/cell_check.h"
#include "designer/step_record.h"
#include "download/step_commands.h"
#include "form_fixture.h"
#include "instrument/limits.h"
#include "sim/instrument.h"

namespace hvt {
namespace {

// Candidate texts for one column: a grid across the whole scale and every edge of a range.
std::vector<std::string> Candidates(ProDesColumn col) {
  std::vector<double> values;
  auto grid = [&](double from, double to, double step) {
    for (double v = from; v <= to + 1e-12; v += step) values.push_back(v);
  };
  switch (col) {
    case kColTestValue:
      grid(0, 7, 0.05);
      grid(0, 40, 1.5);
      for (double v : {0.049, 0.05, 0.099, 0.1, 0.125, 0.15, 2.999, 3.0, 4.999, 5.0, 5.001, 6.1,
                       6.101, 32.99, 33.0, 33.01}) {
        values.push_back(v);
      }
      break;
    case kColHiSet:
    case kColLoSet:
    case kColRef:
    case kColArcValue:
      grid(0, 2, 0.1);
      grid(0, 120, 2.5);
      grid(0, 700, 25);
      for (double v :
           {0.0005, 0.001, 0.002, 1.1,   1.104,  1.105,  1.11,    10.999, 11.0,  11.05,  11.1,
            20.0,   21.0,  21.01, 40.0,  42.0,   42.01,  80.0,    100.0,  110.0, 110.01, 200.0,
            649.9,  650.0, 650.1, 999.0, 1000.0, 9999.0, 10000.0, 49.99,  50.0,  50.01}) {
        values.push_back(v);
      }
      break;
    case kColRamp:
    case kColTimer:
      grid(0, 2, 0.1);
      grid(0, 1100, 60);
      for (double v :
           {0.05, 0.1, 0.49, 0.5, 0.99, 1.0, 239.9, 240.0, 240.1, 999.9, 999.95, 1000.0}) {
        values.push_back(v);
      }
      break;
    default:
      break;
  }
  std::vector<std::string> texts;
  for (double v : values) texts.push_back(FormatGeneral(RoundValue(v, 4)));
  return texts;
}

// Sends one line and returns the reply, as the instrument would have it 150 ms later.
class Wire {
 public:
  explicit Wire(const std::string& model) : instrument_(Options(model)) {}
  std::string Send(const std::string& line) {
    instrument_.Receive(now_, line + "\n");
    now_ += 150;
    return instrument_.Transmit(now_);
  }
  // Every code in the error queue, then "0".
  std::vector<std::string> Errors() {
    std::vector<std::string> errors;
    for (int i = 0; i < 20; ++i) {
      const std::string reply = Send("SYST:ERR?");
      if (reply.rfind("0,", 0) == 0) break;
      errors.push_back(reply.substr(0, reply.size() - 2));
    }
    return errors;
  }

 private:
  static sim::SimOptions Options(const std::string& model) {
    sim::SimOptions options;
    options.model = model;
    return options;
  }
  sim::Instrument instrument_;
  std::int64_t now_ = 0;
};

// A designer row of `function` with its defaults for the model.
RowCells DefaultRow(const std::string& model, const std::string& function) {
  testing::FakeUi ui;
  testing::VirtualClock clock;
  testing::ScriptedDevice device;
  sim::ClockedPort port(clock, device);
  Station station(ui, clock, port);
  HvtForm& form = station.form;
  form.ModelName = model;
  form.ProDesGrid.SetCell(kColFunction, 1, function);
  ApplyFunctionDefaults(form, 1, function);
  RowCells row;
  for (int col = 0; col < kProDesColumns; ++col) row[col] = form.ProDesGrid.Cell(col, 1);
  return row;
}

int CheckOf(ProDesColumn col) {
  return CheckOfColumn(col, col == kColArcValue ? "Continue" : "Off");
}

// Sends the station's own commands for the row; true when every setting was read back as
// expected and the error queue stayed empty.
bool InstrumentStores(const ModelInfo& model, const RowCells& row, std::string& why) {
  Wire wire{std::string(model.name)};
  for (const ParameterCommand& command : StepParameterCommands(row, &model, false)) {
    if (command.numberError) {
      why = "no number in column " + std::to_string(command.col);
      return false;
    }
    const std::string reply = wire.Send(command.setting + ";:" + command.query);
    if (reply != command.expected + "\r\n") {
      why = command.setting + " read back as '" + reply + "', expected '" + command.expected + "'";
      return false;
    }
  }
  const std::vector<std::string> errors = wire.Errors();
  if (!errors.empty()) why = "error " + errors.front();
  return errors.empty();
}

// Values the instrument stores although the designer refuses them, by function and column,
// each for a reason: the designer is stricter on purpose.
const std::set<std::string> kKnownDifferences = {
    // A ramp of 0: the instrument takes it (the download's function preparation relies on
    // that); the designer asks for at least 0.1 s.
    "ACW Ramp(S)",
    "DCW Ramp(S)",
    "IR Ramp(S)",
    // An IR timer of 0.5 to 0.9 s: the instrument's IR timer starts at 0.5 s, the
    // designer's at 1.0 s.
    "IR Timer(S)",
};

TEST(LimitsSweepTest, TheInstrumentStoresWhatTheDesignerAcceptsAndNoUnknownMore) {
  const ProDesColumn columns[] = {kColTestValue, kColHiSet, kColLoSet,   kColRef,
                                  kColRamp,      kColTimer, kColArcValue};
  int accepted = 0;
  std::set<std::string> differences;
  for (const ModelInfo& model : Models()) {
    for (TestFunction function : model.functions) {
      for (bool newFirmware : {false, true}) {
        const CheckContext context{&model, newFirmware, false};
        for (ProDesColumn col : columns) {
          if (col == kColArcValue && !IsWithstand(function)) continue;
          if (col == kColRamp && function == TestFunction::GB) continue;
          for (const std::string& text : Candidates(col)) {
            RowCells row = DefaultRow(std::string(model.name), std::string(FunctionText(function)));
            if (col == kColArcValue) {
              row[kColArcMode] = "Continue";
              row[kColArcValue] = "";
            }
            row[col] = text;
            const CheckResult result = CheckStepCell(row, CheckOf(col), context);
            for (const CellWrite& write : result.writes) row[write.col] = write.text;
            std::string why;
            const bool stored = InstrumentStores(model, row, why);
            if (result.outcome == CheckOutcome::Accepted ||
                result.outcome == CheckOutcome::EndedEarly) {
              ++accepted;
              EXPECT_TRUE(stored) << model.name << " " << FunctionText(function) << " column "
                                  << col << " = '" << text << "' written as '" << row[col] << "'"
                                  << (newFirmware ? " (new firmware)" : "") << ": " << why;
            } else if (result.outcome == CheckOutcome::Rejected && stored) {
              differences.insert(std::string(FunctionText(function)) + " " +
                                 std::string(kProDesFileNames[col]));
            }
          }
        }
      }
    }
  }
  EXPECT_GT(accepted, 1000) << "the sweep reached the accepted values";
  for (const std::string& difference : differences) {
    EXPECT_TRUE(kKnownDifferences.count(difference))
        << "the instrument stores a " << difference << " that the designer refuses";
  }
}

}  // namespace
}  // namespace hvt
