/*
 * Turns one step of the loaded procedure into the run's current result row and shows it in the
 * Test Result grid. FillResultRow reads the step's cells, adds units, and replaces run.Current
 * with the new row. It then calls ShowResultRow, which copies every column of Current into the
 * grid row that Current names.
 */
#include "run/result_table.h"

#include "designer/step_record.h"
#include "instrument/test_function.h"
#include "run/run.h"

namespace hvt {

// One header per result column; the three reading columns 16..18 have empty headers.
const std::array<std::string_view, kTestResultColumns> kTestResultHeaders = {
    "Loop",    "Step",   "Step_Name", "Func.", "Freq.", "TestValue",  "Hi_Set",
    "Lo_Set",  "Ref",    "Ramp",      "Timer", "ARC",   "PassHold",   "FailMode",
    "MaxHold", "Ground", "",          "",      "",      "PASS / FAIL"};

void FillResultRow(Run& run, int row, int step) {
  HvtForm& form = run.form;
  // A new row means the table no longer matches any saved file.
  form.ResultRowsSaved = false;
  auto cell = [&](int col) { return run.Loaded.Cell(col, step); };
  auto valueAndUnit = [&](int value, int unit) { return cell(value) + " " + cell(unit); };
  const std::string function = cell(kColFunction);
  const std::optional<TestFunction> kind = ParseFunction(function);
  const bool gb = kind == TestFunction::GB;
  const bool withFrequency = kind == TestFunction::ACW || gb;
  const bool arcOn = ArcIsOn(cell(kColArcMode));
  const bool withstand = kind && IsWithstand(*kind);

  StepResult result;
  result.row = row;
  result.loop = run.CurLoop;
  result.step = step;
  auto& settings = result.settings;
  settings[kResultLoop] = std::to_string(run.CurLoop);
  settings[kResultStep] = cell(kColStep);
  settings[kResultStepName] = cell(kColStepName);
  settings[kResultFunction] = function;
  // Only ACW and GB get " Hz" after the frequency; other functions show the cell as written.
  settings[kResultFreq] = withFrequency ? cell(kColFreq) + " Hz" : cell(kColFreq);
  settings[kResultTestValue] = valueAndUnit(kColTestValue, kColTestUnit);
  settings[kResultHiSet] = valueAndUnit(kColHiSet, kColHiUnit);
  settings[kResultLoSet] = valueAndUnit(kColLoSet, kColLoUnit);
  settings[kResultRef] = valueAndUnit(kColRef, kColRefUnit);
  // A GB ramp is shown without the seconds unit; every other function gets " S".
  settings[kResultRamp] = gb ? cell(kColRamp) : cell(kColRamp) + " S";
  settings[kResultTimer] = cell(kColTimer) + " S";
  std::string arc = cell(kColArcValue);
  // With ARC on, the value gets " mA". A withstand step with ARC off shows the Off mode's text
  // instead of the value. Any other function keeps the raw cell.
  if (arcOn) {
    arc += " mA";
  } else if (withstand) {
    arc = std::string(ArcModeText(ArcMode::Off));
  }
  settings[kResultArc] = arc;
  settings[kResultPassHold] = cell(kColPassHold);
  settings[kResultFailMode] = cell(kColFailMode);
  settings[kResultMaxHold] = cell(kColMaxHold);
  settings[kResultGround] = cell(kColGround);
  // Current is replaced whole, so the new row starts unjudged, with empty readings and judgement.
  run.Current = std::move(result);
  ShowResultRow(run);
}

void ShowResultRow(Run& run) {
  const StepResult& result = run.Current;
  Grid& results = run.form.TestResultGrid;
  // All columns 0..19 are written, so the empty reading and judgement cells overwrite whatever the
  // grid row held before.
  for (int col = 0; col < kTestResultColumns; ++col)
    results.SetCell(col, result.row, result.Cell(col));
}

}  // namespace hvt
