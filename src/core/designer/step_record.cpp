/*
 * Holds the designer's column tables and writes defaults into the procedure grid: a whole default
 * step for a new row, and per-function defaults after the Function cell changes, which look up the
 * form's model to choose IR limits. It also formats step numbers the way the instrument selects
 * them, screens cell text for characters that must not be sent, and renumbers the step column by
 * row.
 */
#include "designer/step_record.h"

#include "common/number_text.h"
#include "instrument/model_table.h"
#include "instrument/test_function.h"
#include "shell/hvt_form.h"

namespace hvt {
namespace {

std::string Text(std::string_view text) {
  return std::string(text);
}

}  // namespace

// Columns 4 and 5 stay blank because the test value and its unit sit under the two-line caption.
const std::array<std::string_view, kProDesColumns> kProDesHeaders = {
    "Step",     "Step_Name", "Function",  "Freq.(Hz)", "",         "",        "Hi_Set",
    "Unit",     "Lo_Set",    "Unit",      "Ref",       "Unit",     "Ramp(S)", "Timer(S)",
    "ARC_Mode", "Value(mA)", "Pass_Hold", "Fail_Mode", "Max_Hold", "Ground"};

// All three limit-unit columns share the file name "Unit", so only their position tells them
// apart.
const std::array<std::string_view, kProDesColumns> kProDesFileNames = {
    "Step",     "Step_Name",     "Function",  "Freq.(Hz)", "Test_Value", "Unit",    "Hi_Set",
    "Unit",     "Lo_Set",        "Unit",      "Ref",       "Unit",       "Ramp(S)", "Timer(S)",
    "ARC_Mode", "ARC_Value(mA)", "Pass_Hold", "Fail_Mode", "Max_Hold",   "Ground"};

void WriteDefaultStep(HvtForm& form, int row) {
  Grid& grid = form.ProDesGrid;
  // Entry 0 copies the row's existing step cell, and the loop below starts at column 1, so the
  // number is never rewritten.
  const std::array<std::string, kProDesColumns> step = {grid.Cell(kColStep, row),
                                                        "",
                                                        "ACW",
                                                        "50",
                                                        FormatFixed(0.1, 3),
                                                        "KV",
                                                        FormatFixed(1, 3),
                                                        "mA",
                                                        FormatFixed(0, 3),
                                                        "mA",
                                                        FormatFixed(0, 3),
                                                        "mA",
                                                        FormatFixed(0.1, 1),
                                                        FormatFixed(1, 1),
                                                        Text(ArcModeText(ArcMode::Off)),
                                                        "",
                                                        Text(SwitchText(Switch::Off)),
                                                        Text(FailModeText(FailMode::Continue)),
                                                        Text(SwitchText(Switch::Off)),
                                                        Text(SwitchText(Switch::Off))};
  for (int col = kColStepName; col < kProDesColumns; ++col) grid.SetCell(col, row, step[col]);
}

void ApplyFunctionDefaults(HvtForm& form, int row, std::string_view functionText) {
  Grid& grid = form.ProDesGrid;
  const std::optional<TestFunction> function = ParseFunction(functionText);
  const bool withstand = function && IsWithstand(*function);
  const bool gb = function == TestFunction::GB;
  const bool withFrequency = function == TestFunction::ACW || gb;
  // An unknown model name leaves irKind as None, so an IR step then gets no limits and its limit
  // cells stay blank after the clear below.
  const ModelInfo* model = FindModel(form.ModelName);
  const IrKind irKind = model ? model->irKind : IrKind::None;
  auto unit = [](Unit u) { return std::string(UnitText(u)); };

  grid.SetCell(kColStepName, row, "");
  // Freq through Ground are cleared first, so any cell a function does not set below stays empty.
  grid.ClearRect(kColFreq, row, kColGround, row);
  grid.SetCell(kColFreq, row, withFrequency ? "50" : "");

  // A function text that parses to nothing takes the non-GB paths: 0.100 KV, no limits, ramp 0.1,
  // no ARC mode and no ground.
  if (gb) {
    grid.SetCell(kColTestValue, row, FormatFixed(3, 2));
    grid.SetCell(kColTestUnit, row, unit(Unit::Ampere));
  } else {
    grid.SetCell(kColTestValue, row, FormatFixed(0.1, 3));
    grid.SetCell(kColTestUnit, row, unit(Unit::Kilovolt));
  }

  auto limits = [&](std::string hi, Unit hiUnit, std::string lo, Unit loUnit, std::string ref,
                    Unit refUnit) {
    grid.SetCell(kColHiSet, row, std::move(hi));
    grid.SetCell(kColHiUnit, row, unit(hiUnit));
    grid.SetCell(kColLoSet, row, std::move(lo));
    grid.SetCell(kColLoUnit, row, unit(loUnit));
    grid.SetCell(kColRef, row, std::move(ref));
    grid.SetCell(kColRefUnit, row, unit(refUnit));
  };
  if (withstand) {
    limits(FormatFixed(1, 3), Unit::Milliampere, FormatFixed(0, 3), Unit::Milliampere,
           FormatFixed(0, 3), Unit::Milliampere);
  } else if (function == TestFunction::IR && irKind == IrKind::Megohm) {
    limits("9999", Unit::Megohm, "1", Unit::Megohm, "0", Unit::Megohm);
  } else if (function == TestFunction::IR && irKind == IrKind::Gigohm) {
    limits(FormatFixed(50, 2), Unit::Gigohm, "1", Unit::Megohm, "0", Unit::Megohm);
  } else if (gb) {
    limits(FormatFixed(100, 1), Unit::Milliohm, FormatFixed(0, 1), Unit::Milliohm,
           FormatFixed(0, 1), Unit::Milliohm);
  }

  // Ground bond has no ramp; ARC mode and Ground are written only for withstanding steps.
  grid.SetCell(kColRamp, row, gb ? "" : FormatFixed(0.1, 1));
  grid.SetCell(kColTimer, row, FormatFixed(1, 1));
  const std::string off(SwitchText(Switch::Off));
  grid.SetCell(kColArcMode, row, withstand ? std::string(ArcModeText(ArcMode::Off)) : "");
  grid.SetCell(kColArcValue, row, "");
  grid.SetCell(kColPassHold, row, off);
  grid.SetCell(kColFailMode, row, std::string(FailModeText(FailMode::Continue)));
  grid.SetCell(kColMaxHold, row, off);
  grid.SetCell(kColGround, row, withstand ? off : "");
}

std::string StepSelectionText(long long step) {
  // Three digits for 1..99: 7 gives "007" and 42 gives "042". Zero, negative numbers and numbers
  // from 100 on come out plain, so 0 gives "0".
  if (step >= 1 && step <= 9) return "00" + std::to_string(step);
  if (step >= 10 && step <= 99) return "0" + std::to_string(step);
  return std::to_string(step);
}

std::string StepCellSelectionText(const std::string& cell) {
  const std::optional<long long> n = ParseWholeNumber(cell);
  // Empty, non-numeric and out-of-range cells come back as written; "100" stays "100" because only
  // 1..99 is padded.
  if (cell.empty() || !n || *n < 1 || *n > 99) return cell;
  return StepSelectionText(*n);
}

bool HasUnsafeCharacter(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass this test, so non-ASCII text is not refused; an empty text gives
    // false.
    if (c == ';' || byte < 0x20 || byte == 0x7f) return true;
  }
  return false;
}

void RenumberSteps(Grid& grid) {
  // Starts at row 1, past the headers. Each step cell becomes its row index, so the numbers close
  // up after a removal.
  for (int row = 1; row < grid.RowCount(); ++row) grid.SetCell(kColStep, row, std::to_string(row));
}

}  // namespace hvt
