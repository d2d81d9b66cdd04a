#include "designer/step_record.h"

#include "common/number_text.h"
#include "shell/hvt_form.h"
#include "shell/model_table.h"

namespace hvt {

const std::array<std::string_view, 20> kProDesHeaders = {
    "Step",     "Step_Name", "Function",  "Freq.(Hz)", "",         "",        "Hi_Set",
    "Unit",     "Lo_Set",    "Unit",      "Ref",       "Unit",     "Ramp(S)", "Timer(S)",
    "ARC_Mode", "Value(mA)", "Pass_Hold", "Fail_Mode", "Max_Hold", "Ground"};

const std::array<std::string_view, 20> kProDesFileNames = {
    "Step",     "Step_Name",     "Function",  "Freq.(Hz)", "Test_Value", "Unit",    "Hi_Set",
    "Unit",     "Lo_Set",        "Unit",      "Ref",       "Unit",       "Ramp(S)", "Timer(S)",
    "ARC_Mode", "ARC_Value(mA)", "Pass_Hold", "Fail_Mode", "Max_Hold",   "Ground"};

void WriteDefaultStep(HvtForm& form, int row) {
  Grid& grid = form.ProDesGrid;
  const std::array<std::string, 20> step = {grid.Cell(kColStep, row),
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
                                            "Off",
                                            "",
                                            "Off",
                                            "Continue",
                                            "Off",
                                            "Off"};
  for (int col = kColStepName; col < kProDesColumns; ++col) grid.SetCell(col, row, step[col]);
}

void ApplyFunctionDefaults(HvtForm& form, int row, std::string_view function) {
  Grid& grid = form.ProDesGrid;
  const bool acwOrDcw = function == "ACW" || function == "DCW";
  const bool withFrequency = function == "ACW" || function == "GB";

  grid.SetCell(kColStepName, row, "");
  grid.ClearRect(kColFreq, row, kColGround, row);
  grid.SetCell(kColFreq, row, withFrequency ? "50" : "");

  if (function == "GB") {
    grid.SetCell(kColTestValue, row, FormatFixed(3, 2));
    grid.SetCell(kColTestUnit, row, "A");
  } else {
    grid.SetCell(kColTestValue, row, FormatFixed(0.1, 3));
    grid.SetCell(kColTestUnit, row, "KV");
  }

  auto limits = [&](std::string hi, std::string hiUnit, std::string lo, std::string loUnit,
                    std::string ref, std::string refUnit) {
    grid.SetCell(kColHiSet, row, std::move(hi));
    grid.SetCell(kColHiUnit, row, std::move(hiUnit));
    grid.SetCell(kColLoSet, row, std::move(lo));
    grid.SetCell(kColLoUnit, row, std::move(loUnit));
    grid.SetCell(kColRef, row, std::move(ref));
    grid.SetCell(kColRefUnit, row, std::move(refUnit));
  };
  if (acwOrDcw) {
    limits(FormatFixed(1, 3), "mA", FormatFixed(0, 3), "mA", FormatFixed(0, 3), "mA");
  } else if (function == "IR" && IsMegohmIrModel(form.ModelName)) {
    limits("9999", "M_ohm", "1", "M_ohm", "0", "M_ohm");
  } else if (function == "IR" && IsGigohmIrModel(form.ModelName)) {
    limits(FormatFixed(50, 2), "G_ohm", "1", "M_ohm", "0", "M_ohm");
  } else if (function == "GB") {
    limits(FormatFixed(100, 1), "m_ohm", FormatFixed(0, 1), "m_ohm", FormatFixed(0, 1), "m_ohm");
  }

  grid.SetCell(kColRamp, row, function == "GB" ? "" : FormatFixed(0.1, 1));
  grid.SetCell(kColTimer, row, FormatFixed(1, 1));
  grid.SetCell(kColArcMode, row, acwOrDcw ? "Off" : "");
  grid.SetCell(kColArcValue, row, "");
  grid.SetCell(kColPassHold, row, "Off");
  grid.SetCell(kColFailMode, row, "Continue");
  grid.SetCell(kColMaxHold, row, "Off");
  grid.SetCell(kColGround, row, acwOrDcw ? "Off" : "");
}

void RenumberSteps(Grid& grid) {
  for (int row = 1; row < grid.RowCount(); ++row) grid.SetCell(kColStep, row, std::to_string(row));
}

}  // namespace hvt
