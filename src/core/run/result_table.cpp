#include "run/result_table.h"

#include "designer/step_record.h"
#include "instrument/test_function.h"
#include "run/run.h"

namespace hvt {

const std::array<std::string_view, kTestResultColumns> kTestResultHeaders = {
    "Loop",    "Step",   "Step_Name", "Func.", "Freq.", "TestValue",  "Hi_Set",
    "Lo_Set",  "Ref",    "Ramp",      "Timer", "ARC",   "PassHold",   "FailMode",
    "MaxHold", "Ground", "",          "",      "",      "PASS / FAIL"};

void FillResultRow(Run& run, int row, int step) {
  HvtForm& form = run.form;
  Grid& results = form.TestResultGrid;
  form.ResultRowsSaved = false;
  auto cell = [&](int col) { return run.Loaded.Cell(col, step); };
  auto valueAndUnit = [&](int value, int unit) { return cell(value) + " " + cell(unit); };
  const std::string function = cell(kColFunction);
  const std::optional<TestFunction> kind = ParseFunction(function);
  const bool gb = kind == TestFunction::GB;
  const bool withFrequency = kind == TestFunction::ACW || gb;
  const bool arcOn = ArcIsOn(cell(kColArcMode));
  const bool withstand = kind && IsWithstand(*kind);

  results.SetCell(kResultLoop, row, std::to_string(run.CurLoop));
  results.SetCell(kResultStep, row, cell(kColStep));
  results.SetCell(kResultStepName, row, cell(kColStepName));
  results.SetCell(kResultFunction, row, function);
  results.SetCell(kResultFreq, row, withFrequency ? cell(kColFreq) + " Hz" : cell(kColFreq));
  results.SetCell(kResultTestValue, row, valueAndUnit(kColTestValue, kColTestUnit));
  results.SetCell(kResultHiSet, row, valueAndUnit(kColHiSet, kColHiUnit));
  results.SetCell(kResultLoSet, row, valueAndUnit(kColLoSet, kColLoUnit));
  results.SetCell(kResultRef, row, valueAndUnit(kColRef, kColRefUnit));
  results.SetCell(kResultRamp, row, gb ? cell(kColRamp) : cell(kColRamp) + " S");
  results.SetCell(kResultTimer, row, cell(kColTimer) + " S");
  std::string arc = cell(kColArcValue);
  if (arcOn) {
    arc += " mA";
  } else if (withstand) {
    arc = std::string(ArcModeText(ArcMode::Off));
  }
  results.SetCell(kResultArc, row, arc);
  results.SetCell(kResultPassHold, row, cell(kColPassHold));
  results.SetCell(kResultFailMode, row, cell(kColFailMode));
  results.SetCell(kResultMaxHold, row, cell(kColMaxHold));
  results.SetCell(kResultGround, row, cell(kColGround));
}

}  // namespace hvt
