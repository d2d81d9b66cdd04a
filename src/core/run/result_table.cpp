#include "run/result_table.h"

#include "designer/step_record.h"
#include "instrument/test_function.h"

namespace hvt {

const std::array<std::string_view, kTestResultColumns> kTestResultHeaders = {
    "Loop",    "Step",   "Step_Name", "Func.", "Freq.", "TestValue",  "Hi_Set",
    "Lo_Set",  "Ref",    "Ramp",      "Timer", "ARC",   "PassHold",   "FailMode",
    "MaxHold", "Ground", "",          "",      "",      "PASS / FAIL"};

void FillResultRow(HvtForm& form, int row, int step) {
  const Grid& steps = form.ProDesGrid;
  Grid& results = form.TestResultGrid;
  auto cell = [&](int col) { return steps.Cell(col, step); };
  auto valueAndUnit = [&](int value, int unit) { return cell(value) + " " + cell(unit); };
  const std::string function = cell(kColFunction);
  const std::optional<TestFunction> kind = ParseFunction(function);
  const bool gb = kind == TestFunction::GB;
  const bool withFrequency = kind == TestFunction::ACW || gb;
  const bool arcOn = ArcIsOn(cell(kColArcMode));
  const bool withstand = kind && IsWithstand(*kind);

  results.SetCell(0, row, std::to_string(form.CurLoop));
  results.SetCell(1, row, cell(kColStep));
  results.SetCell(2, row, cell(kColStepName));
  results.SetCell(3, row, function);
  results.SetCell(4, row, withFrequency ? cell(kColFreq) + " Hz" : cell(kColFreq));
  results.SetCell(5, row, valueAndUnit(kColTestValue, kColTestUnit));
  results.SetCell(6, row, valueAndUnit(kColHiSet, kColHiUnit));
  results.SetCell(7, row, valueAndUnit(kColLoSet, kColLoUnit));
  results.SetCell(8, row, valueAndUnit(kColRef, kColRefUnit));
  results.SetCell(9, row, gb ? cell(kColRamp) : cell(kColRamp) + " S");
  results.SetCell(10, row, cell(kColTimer) + " S");
  std::string arc = cell(kColArcValue);
  if (arcOn) {
    arc += " mA";
  } else if (withstand) {
    arc = std::string(ArcModeText(ArcMode::Off));
  }
  results.SetCell(11, row, arc);
  results.SetCell(12, row, cell(kColPassHold));
  results.SetCell(13, row, cell(kColFailMode));
  results.SetCell(14, row, cell(kColMaxHold));
  results.SetCell(15, row, cell(kColGround));
}

}  // namespace hvt
