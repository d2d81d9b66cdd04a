/*
 * Reads the instrument's comma-separated measurement line into the current step's result and
 * result grid, then decides what the run does next. ParseMeasurement checks the function field
 * against the step's setting, stores the judgement, and writes up to three readings through
 * WriteReading, which checks and rounds each value. A mismatch or a reading that is no number only
 * sets run.BadMeasure for the caller to act on. MakeRunDecision then weighs the row's pass state
 * against the pass-hold and fail-mode settings to continue, pause or end the run.
 */
#include "run/measurement.h"

#include <vector>

#include "common/number_text.h"
#include "designer/cell_check.h"
#include "designer/step_record.h"
#include "instrument/limits.h"
#include "instrument/model_table.h"
#include "instrument/vocabulary.h"
#include "run/result_table.h"
#include "run/run.h"
#include "run/run_control.h"
#include "run/run_state.h"
#include "shell/hvt_form.h"

namespace hvt {
namespace {

// Splits on every comma and keeps empty fields: "A,,B" gives three fields and a line with no comma
// gives one, so fields[0] always exists.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    fields.push_back(
        line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fields;
}

// A start past the end yields an empty text instead of the out_of_range exception that substr
// would throw.
std::string Chars(const std::string& field, size_t from, size_t count = std::string::npos) {
  return from < field.size() ? field.substr(from, count) : std::string();
}

struct Reading {
  std::string value;
  std::string unit;
  bool overRange = false;
};

// Fixed columns: the first five characters are the value and the rest, trimmed, is the unit, so
// "1.234mA " gives 1.234 and mA.
Reading SplitPlain(const std::string& field) {
  return {Chars(field, 0, 5), Trim(Chars(field, 5))};
}

// A value that begins with ">" is a reading above the range, in every IR form: it is shown
// as received and needs no number.
Reading SplitIr(const std::string& field, const ModelInfo* model) {
  // There are three layouts. A G in column 5 means the value is in columns 0..4, so " 12.3GOhm"
  // gives 12.3 and GOhm. A megohm model has its value in columns 0..3, and column 5 is skipped
  // between the unit's parts. Any other model drops column 0 and takes columns 1..4.
  Reading reading;
  if (Trim(Chars(field, 5, 1)) == "G") {
    reading = {Trim(Chars(field, 0, 5)), Trim(Chars(field, 5))};
  } else if (model && model->irKind == IrKind::Megohm) {
    reading = {Chars(field, 0, 4), Trim(Chars(field, 4, 1) + Chars(field, 6))};
  } else {
    reading = {Chars(field, 1, 4), Trim(Chars(field, 5))};
  }
  const std::string value = Trim(reading.value);
  // Over-range is judged on the trimmed value, so spaces in front of the > do not hide it.
  reading.overRange = !value.empty() && value[0] == '>';
  return reading;
}

// Writes "value unit" into the reading (0..2) of the run's result and its cell, the value
// reformatted with `decimals` (none: as received). False when the value is no number.
bool WriteReading(Run& run, int index, const Reading& reading, std::optional<int> decimals) {
  // An over-range value skips both the number check and the rounding and is stored with no number.
  if (!reading.overRange && !IsDecimalText(reading.value)) return false;
  std::string value = reading.value;
  if (!reading.overRange && decimals) value = FormatRounded(DecimalTextValue(value), *decimals);
  // The index is not checked: the callers pass only 0, 1 and 2.
  ResultReading& shown = run.Current.readings[static_cast<size_t>(index)];
  shown.text = value + " " + reading.unit;
  shown.unit = reading.unit;
  shown.value = reading.overRange ? std::nullopt : std::optional<double>(DecimalTextValue(value));
  run.form.TestResultGrid.SetCell(kResultFirstReading + index, run.Current.row, shown.text);
  return true;
}

}  // namespace

void ParseMeasurement(Run& run, const std::string& line) {
  HvtForm& form = run.form;
  const std::vector<std::string> fields = Fields(line);
  StepResult& result = run.Current;
  // A function other than the one set for the step means the line does not belong to this step.
  const std::string function = ToUpper(Trim(fields[0]));
  if (function != result.settings[kResultFunction]) {
    run.BadMeasure = true;
    return;
  }
  // A line that is cut short leaves the later readings untouched and does not count as bad.
  if (fields.size() < 2) return;
  result.judgement = JudgementCell(fields[1]);
  form.TestResultGrid.SetCell(kResultJudgement, result.row, result.judgement);
  const std::optional<TestFunction> kind = ParseFunction(function);
  const ModelInfo* model = FindModel(form.ModelName);
  const bool gb = kind == TestFunction::GB;

  if (fields.size() < 3) return;
  // Ground-bond first readings keep two decimals; all others keep three.
  if (!WriteReading(run, 0, SplitPlain(fields[2]), gb ? 2 : 3)) {
    run.BadMeasure = true;
    return;
  }
  if (fields.size() < 4) return;
  const bool irLine = kind == TestFunction::IR && model && model->irKind != IrKind::None;
  std::optional<int> secondDecimals;
  if (kind && IsWithstand(*kind)) {
    // Withstand steps round the second reading to the band of the step's HI SET, read with the
    // locale's decimal comma; an HI SET that cannot be read counts as 0.
    const std::optional<double> hi = ParseNumber(
        NormalizeNumberText(run.Loaded.Cell(kColHiSet, run.CurStep), form.CommaDecimalLocale));
    secondDecimals = HiSetBandDecimals(hi.value_or(0));
  } else if (gb) {
    secondDecimals = kGbLimitDecimals;
  }
  // IR readings on a model with an IR form use the IR layouts and are written as received, without
  // rounding.
  const Reading second = irLine ? SplitIr(fields[3], model) : SplitPlain(fields[3]);
  if (!WriteReading(run, 1, second, irLine ? std::nullopt : secondDecimals)) {
    run.BadMeasure = true;
    return;
  }
  if (fields.size() < 5) return;
  const std::string& time = fields[4];
  // The time field holds its value in columns 2..6 and its unit from column 7 up to, but not
  // including, the last character; a field of 8 or fewer characters has no unit.
  const Reading seconds{Chars(time, 2, 5),
                        Trim(time.size() > 8 ? time.substr(7, time.size() - 8) : std::string())};
  if (!WriteReading(run, 2, seconds, kTimingDecimals)) run.BadMeasure = true;
}

void MakeRunDecision(Run& run) {
  HvtForm& form = run.form;
  const int steps = run.Loaded.StepCount();
  const int loops = LoopCount(form);
  const bool passed = ResultRowPassed(run);
  const std::optional<Switch> passHold = ParseSwitch(run.PassHold);
  const std::optional<FailMode> failMode = ParseFailMode(run.FailMode);
  const bool continues = failMode == FailMode::Continue;
  // The run goes on when pass hold is off and the step passed or the mode is continue, when pass
  // hold is on and the step failed in continue mode, or when neither setting is given. A pass with
  // pass hold on does not go on, so it pauses below.
  const bool goesOn = (passHold == Switch::Off && (passed || continues)) ||
                      (passHold == Switch::On && !passed && continues) ||
                      (run.PassHold.empty() && run.FailMode.empty());
  // The last step of the last loop ends the run even when goesOn is true, and it is reported as
  // Completed even when it failed.
  const bool lastOfAll = run.CurStep == steps && run.CurLoop == loops;
  if (goesOn && !lastOfAll) {
    // Trace with 3 steps and 2 loops: step 3 of loop 1 passes with pass hold off, so CurStep
    // becomes 0, CurLoop becomes 2, and the step timer carries on.
    if (run.CurStep == steps && run.CurLoop != loops && !run.RunEnded()) {
      run.CurStep = 0;
      ++run.CurLoop;
    }
    form.StepTimer.enabled = true;
    return;
  }
  if (lastOfAll || (!passed && failMode == FailMode::Stop)) {
    ShowRunEnded(run);
    TellRunEnded(run, lastOfAll ? RunEnd::Completed : RunEnd::FailStop);
  } else {  // a pause on a hold: Stop and the test mode stay as they are
    run.Phase = RunPhase::Paused;
    form.StartBtn.enabled = true;
    form.TestResultGrid.selectionColor = Color::Yellow;
  }
  ShowRunStatus(run);
}

}  // namespace hvt
