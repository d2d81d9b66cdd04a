// Every cell check through the validation pass, on step 3 of a procedure: the accepted
// texts written back and the full warning of each rejection.
#include <gtest/gtest.h>

#include "designer/step_record.h"
#include "designer/validation.h"
#include "designer/warning_texts.h"
#include "form_fixture.h"

namespace hvt {
namespace {

using testing::FormTest;

// Every edit goes to row 3, below two default steps, and FullWarning prefixes each expected
// warning with 'Step3' to match.
constexpr int kRow = 3;

// A column and a text. kCases gives columns as plain numbers, and its case names show their roles:
// 4 test voltage, 6 Hi_Set with its unit in 7, 8 Lo_Set with its unit in 9, 10 Ref with its unit
// in 11, 12 Ramp, 13 Timer, 14 ARC mode and 15 ARC value.
struct Cell {
  int col;
  const char* text;
};

// One parameterised case. The row is built from the function defaults of the model, the setup
// cells overwrite it, and then the edit is typed and left. An empty warning means the edit is
// accepted with no box. Otherwise FullWarning(warning) must be the only box, and the edited cell
// is emptied. The after cells are checked in both outcomes.
struct RuleCase {
  const char* name;
  const char* model;
  const char* function;
  std::vector<Cell> setup;   // cells changed before the edit
  Cell edit;                 // the edited cell and its new text
  std::string_view warning;  // empty: accepted
  std::vector<Cell> after;   // texts expected after the pass
  // Switches the form to the wider ranges, such as ACW voltages down to 0.05 kV.
  bool newFirmware = false;
};

// Lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << c.name;
}

// Setup that turns ARC on in Continue mode, so the Hi_Set and ARC value checks apply the ARC
// bands.
const std::vector<Cell> kArcContinue = {{kColArcMode, "Continue"}};

// Joins two setup lists with the first list's cells first. If both lists hold the same column, the
// later cell wins, because PrepareRow writes them in order.
std::vector<Cell> With(std::vector<Cell> cells, std::vector<Cell> more) {
  cells.insert(cells.end(), more.begin(), more.end());
  return cells;
}

// Worked examples from the cases below. ACW 1.001 kV is raised to 1.002 and written with three
// decimals. IR 0.26 kV goes up to the next 50 V step, 0.300. DCW on HVT-7120 with Hi_Set 10.00 mA
// at 5 kV is exactly 50 W and accepted, while 10.5 mA makes 52.5 W and is refused. GB at 30 A with
// Hi_Set 100 and Ref 80 m_ohm gives 0.18 ohm × 30 A = 5.4 V, accepted; with Ref 90 it is 5.7 V,
// refused. Ramp 100 plus Timer 150 is 250 s, over 240.
const RuleCase kCases[] = {
    // Test voltage of ACW: even volts, 0.1 (0.05 with the new firmware) to 5 kV.
    {"AcwOddVoltRaised", "HVT-7110", "ACW", {}, {4, "1.001"}, {}, {{4, "1.002"}}},
    {"AcwEvenVoltKept", "HVT-7110", "ACW", {}, {4, "1.002"}, {}, {{4, "1.002"}}},
    {"AcwVoltWritten", "HVT-7110", "ACW", {}, {4, "0.3"}, {}, {{4, "0.300"}}},
    {"AcwVoltTop", "HVT-7110", "ACW", {}, {4, "5"}, {}, {{4, "5.000"}}},
    {"AcwVoltOverTop", "HVT-7110", "ACW", {}, {4, "5.001"}, kTestVoltAcw, {{4, ""}}},
    {"AcwVoltOverTopNew", "HVT-7110", "ACW", {}, {4, "5.001"}, kTestVoltAcwWide, {}, true},
    {"AcwVoltLowOld", "HVT-7110", "ACW", {}, {4, "0.05"}, kTestVoltAcw, {}},
    {"AcwVoltLowNew", "HVT-7110", "ACW", {}, {4, "0.05"}, {}, {{4, "0.050"}}, true},
    // IR voltage in 50 V steps, 0.125 and 0.15 kV on gigohm models.
    {"IrVoltUpToStep", "HVT-7140", "IR", {}, {4, "0.26"}, {}, {{4, "0.300"}}},
    {"IrVoltOnStep", "HVT-7140", "IR", {}, {4, "0.25"}, {}, {{4, "0.250"}}},
    {"IrVoltLowest", "HVT-7140", "IR", {}, {4, "0.03"}, {}, {{4, "0.050"}}},
    {"IrVolt125Gigohm", "HVT-7240", "IR", {}, {4, "0.11"}, {}, {{4, "0.125"}}},
    {"IrVolt150Megohm", "HVT-7140", "IR", {}, {4, "0.11"}, {}, {{4, "0.150"}}},
    {"IrVolt125Kept", "HVT-7240", "IR", {}, {4, "0.125"}, {}, {{4, "0.125"}}},
    {"IrVolt150Gigohm", "HVT-7240", "IR", {}, {4, "0.13"}, {}, {{4, "0.150"}}},
    {"IrVoltOver", "HVT-7240", "IR", {}, {4, "1.01"}, kTestVoltIr, {}},
    // DCW power: test voltage times Hi_Set at most 50 W or 100 W.
    {"Dcw50WExactly", "HVT-7120", "DCW", {{6, "10.00"}}, {4, "5"}, {}, {{4, "5.000"}}},
    {"Dcw50WOver", "HVT-7120", "DCW", {{6, "10.5"}}, {4, "5"}, kTestVoltDcw50W, {}},
    {"Dcw50WOverNew", "HVT-7120", "DCW", {{6, "10.5"}}, {4, "5"}, kTestVoltDcw50WWide, {}, true},
    {"Dcw100WExactly", "HVT-7320R", "DCW", {{6, "20.0"}}, {4, "5"}, {}, {{4, "5.000"}}},
    {"Dcw100WOver", "HVT-7320R", "DCW", {{6, "20.5"}}, {4, "5"}, kTestVoltDcw100W, {}},
    {"Dcw100WOverNew", "HVT-7320R", "DCW", {{6, "20.5"}}, {4, "5"}, kTestVoltDcw100WWide, {}, true},
    {"DcwVoltTop", "HVT-7320R", "DCW", {}, {4, "6.1"}, {}, {{4, "6.100"}}},
    {"DcwVoltOverTop", "HVT-7320R", "DCW", {}, {4, "6.102"}, kTestVoltDcw100W, {}},
    // GB current 3 to 33 A and bond voltage (Hi_Set + Ref) x current at most 5.4 V.
    {"GbCurrentAccepted", "HVT-7140", "GB", {{10, "70.0"}}, {4, "30"}, {}, {{4, "30.00"}}},
    {"GbCurrentExactly54V", "HVT-7140", "GB", {{10, "80.0"}}, {4, "30"}, {}, {{4, "30.00"}}},
    {"GbCurrentOver54V", "HVT-7140", "GB", {{10, "90.0"}}, {4, "30"}, kTestCurrentGb, {}},
    {"GbCurrentLow", "HVT-7140", "GB", {{6, "1.0"}}, {4, "2.99"}, kTestCurrentGb, {}},
    // Hi_Set of ACW: Ramp+Timer 240 s in the high-current ranges.
    {"RampTimerSeriesA",
     "HVT-7110",
     "ACW",
     {{12, "100.0"}, {13, "150.0"}},
     {6, "35"},
     kRampTimerSeriesA,
     {{6, ""}}},
    {"RampTimerSeriesAExactly240",
     "HVT-7110",
     "ACW",
     {{12, "100.0"}, {13, "140.0"}},
     {6, "35"},
     {},
     {{6, "35.0"}, {8, "0.0"}, {10, "0.0"}}},
    {"RampTimerSeriesBOtherRange",
     "HVT-7310R",
     "ACW",
     {{12, "100.0"}, {13, "150.0"}},
     {6, "35"},
     {},
     {{6, "35.0"}}},
    {"RampTimerSeriesB",
     "HVT-7310R",
     "ACW",
     {{12, "100.0"}, {13, "150.0"}},
     {6, "90"},
     kRampTimerSeriesB,
     {}},
    {"HiSetNotAboveLoSetA", "HVT-7110", "ACW", {{8, "0.500"}}, {6, "0.5"}, kHiSetAcwSeriesA, {}},
    {"HiSetNotAboveLoSetB", "HVT-7310R", "ACW", {{8, "0.500"}}, {6, "0.5"}, kHiSetAcwSeriesB, {}},
    {"AcwHiSetTopA", "HVT-7110", "ACW", {}, {6, "42"}, {}, {{6, "42.0"}}},
    {"AcwHiSetOverA", "HVT-7110", "ACW", {}, {6, "42.1"}, kHiSetAcwSeriesA, {}},
    {"AcwHiSetTopB", "HVT-7310R", "ACW", {}, {6, "110"}, {}, {{6, "110.0"}}},
    {"DcwHiSetOverA", "HVT-7120", "DCW", {}, {6, "11.5"}, kHiSetDcwSeriesA, {}},
    {"DcwHiSetOverB", "HVT-7320R", "DCW", {}, {6, "21.5"}, kHiSetDcwSeriesB, {}},
    {"DcwHiSetPowerOverA", "HVT-7120", "DCW", {{4, "5.000"}}, {6, "10.5"}, kHiSetDcwSeriesA, {}},
    // Hi_Set with ARC on: the ARC value must lie in the range of the Hi_Set band.
    {"ArcOutsideBandA",
     "HVT-7110",
     "ACW",
     With(kArcContinue, {{15, "25.00"}}),
     {6, "5"},
     kArcAcwSeriesA,
     {}},
    {"ArcInsideBandA",
     "HVT-7110",
     "ACW",
     With(kArcContinue, {{15, "20"}}),
     {6, "5"},
     {},
     {{6, "5.00"}, {15, "20.00"}, {8, "0.00"}, {10, "0.00"}}},
    {"ArcNoLowerBoundB",
     "HVT-7310R",
     "ACW",
     With(kArcContinue, {{15, "1.5"}}),
     {6, "0.5"},
     {},
     {{6, "0.500"}, {15, "1.500"}}},
    {"ArcOverB",
     "HVT-7310R",
     "ACW",
     With(kArcContinue, {{15, "2.5"}}),
     {6, "0.5"},
     kArcAcwSeriesB,
     {}},
    {"ArcDcwOutsideA",
     "HVT-7120",
     "DCW",
     With(kArcContinue, {{15, "25"}}),
     {6, "5"},
     kArcDcwSeriesA,
     {}},
    {"ArcDcwOutsideB",
     "HVT-7320R",
     "DCW",
     With(kArcContinue, {{15, "50"}}),
     {6, "15"},
     kArcDcwSeriesB,
     {}},
    {"ArcHiSetBandEdge11",
     "HVT-7110",
     "ACW",
     With(kArcContinue, {{15, "1.1"}}),
     {6, "1.1"},
     {},
     {{6, "1.100"}, {15, "1.100"}}},
    {"ArcHiSetGapAbove11",
     "HVT-7110",
     "ACW",
     With(kArcContinue, {{15, "1.5"}}),
     {6, "1.105"},
     kArcAcwSeriesA,
     {}},
    {"ArcHiSetBandEdge111",
     "HVT-7110",
     "ACW",
     With(kArcContinue, {{15, "1"}}),
     {6, "1.11"},
     {},
     {{6, "1.11"}, {15, "1.00"}}},
    {"ArcHiSetBandEdge11mA",
     "HVT-7110",
     "ACW",
     With(kArcContinue, {{15, "20"}}),
     {6, "11"},
     {},
     {{6, "11.00"}, {15, "20.00"}}},
    {"ArcHiSetGapAbove11mA",
     "HVT-7110",
     "ACW",
     With(kArcContinue, {{15, "20"}}),
     {6, "11.05"},
     kArcAcwSeriesA,
     {}},
    {"ArcHiSetBandEdge111mA",
     "HVT-7110",
     "ACW",
     With(kArcContinue, {{15, "20"}}),
     {6, "11.1"},
     {},
     {{6, "11.1"}, {15, "20.0"}}},
    {"HiSetRewritesTheRow",
     "HVT-7110",
     "ACW",
     With(kArcContinue, {{8, "0.126"}, {10, "0.1"}, {15, "2.04"}}),
     {6, "12.34"},
     {},
     {{6, "12.3"}, {8, "0.1"}, {10, "0.1"}, {15, "2.0"}}},
    {"GbHiSetOver54V", "HVT-7140", "GB", {{4, "30.00"}}, {6, "190"}, kHiSetGb, {}},
    {"GbHiSetExactly54V", "HVT-7140", "GB", {{4, "30.00"}}, {6, "180"}, {}, {{6, "180.0"}}},
    // Hi_Set of IR.
    {"IrMegohmNoUpperLimit", "HVT-7140", "IR", {}, {6, "12000"}, {}, {{6, "10000"}}},
    {"IrMegohmTooLow", "HVT-7140", "IR", {}, {6, "1"}, kHiSetIrMegohm, {}},
    {"IrMegohmAboveLoSet", "HVT-7140", "IR", {{8, "1"}}, {6, "2"}, {}, {{6, "2"}}},
    {"IrGigohmNoUpperLimit", "HVT-7240", "IR", {}, {6, "51"}, {}, {{6, "60.00"}}},
    {"IrGigohmFromMegohm",
     "HVT-7240",
     "IR",
     {{7, "M_ohm"}},
     {6, "1500"},
     {},
     {{6, "1.500"}, {7, "G_ohm"}}},
    {"IrGigohmMegohmKept",
     "HVT-7240",
     "IR",
     {{7, "M_ohm"}},
     {6, "500"},
     {},
     {{6, "500"}, {7, "M_ohm"}}},
    {"IrGigohmFarAboveMegohm",
     "HVT-7240",
     "IR",
     {{7, "M_ohm"}},
     {6, "60000"},
     {},
     {{6, "60.00"}, {7, "G_ohm"}}},
    {"IrGigohmTooLow", "HVT-7240", "IR", {}, {6, "0.001"}, kHiSetIrGigohm, {}},
    {"IrGigohmThreeDecimals", "HVT-7240", "IR", {}, {6, "5.5"}, {}, {{6, "5.500"}}},
    {"IrGigohmTwoDecimals", "HVT-7240", "IR", {}, {6, "12.3"}, {}, {{6, "12.30"}}},
    // Lo_Set.
    {"LoSetEqualHiSet", "HVT-7110", "ACW", {}, {8, "1"}, kLoSet, {{8, ""}}},
    {"LoSetZero", "HVT-7110", "ACW", {}, {8, "0"}, {}, {{8, "0.000"}}},
    {"LoSetBand3", "HVT-7110", "ACW", {{6, "0.500"}}, {8, "0.126"}, {}, {{8, "0.126"}}},
    {"LoSetBand2", "HVT-7110", "ACW", {{6, "5.00"}}, {8, "0.126"}, {}, {{8, "0.13"}}},
    {"LoSetBand1", "HVT-7110", "ACW", {{6, "20.0"}}, {8, "0.126"}, {}, {{8, "0.1"}}},
    {"IrMegohmLoSetZero", "HVT-7140", "IR", {}, {8, "0"}, kLoSetIrMegohm, {}},
    {"IrGigohmLoSetMegohm", "HVT-7240", "IR", {}, {8, "1"}, {}, {{8, "1"}, {9, "M_ohm"}}},
    {"IrGigohmLoSetZero", "HVT-7240", "IR", {}, {8, "0"}, kLoSetIrGigohm, {}},
    {"IrGigohmLoSetMoves", "HVT-7240", "IR", {}, {8, "2000"}, {}, {{8, "2.000"}, {9, "G_ohm"}}},
    {"IrGigohmLoSetMovesThenRejected",
     "HVT-7240",
     "IR",
     {{6, "1.000"}},
     {8, "2000"},
     kLoSetIrGigohm,
     {{8, ""}, {9, "G_ohm"}}},
    // Ref.
    {"GbRefAccepted", "HVT-7140", "GB", {{4, "30.00"}}, {10, "70"}, {}, {{10, "70.0"}}},
    {"GbRefOver54V", "HVT-7140", "GB", {{4, "30.00"}}, {10, "90"}, kRefGb, {}},
    {"GbRefNotBelowHiSet", "HVT-7140", "GB", {}, {10, "100"}, kRefGb, {}},
    {"AcwRefEqualHiSet", "HVT-7110", "ACW", {}, {10, "1"}, kRef, {}},
    {"IrMegohmRefZero", "HVT-7140", "IR", {}, {10, "0"}, {}, {{10, "0"}}},
    {"IrMegohmRefEqualHiSet", "HVT-7140", "IR", {}, {10, "9999"}, "IrMegohmRefRange", {}},
    {"IrGigohmRefOver", "HVT-7240", "IR", {{11, "G_ohm"}}, {10, "60"}, "M19M32", {}},
    // Ramp.
    {"RampRoundsToZero", "HVT-7110", "ACW", {}, {12, "0.04"}, kRamp, {{12, ""}}},
    {"RampEmptyReadsZero", "HVT-7110", "ACW", {}, {12, ""}, kRamp, {}},
    {"DcwRampLowest", "HVT-7120", "DCW", {}, {12, "0.1"}, {}, {{12, "0.1"}}},
    {"DcwRampHighest", "HVT-7120", "DCW", {}, {12, "999.9"}, {}, {{12, "999.9"}}},
    {"DcwRamp1000", "HVT-7120", "DCW", {}, {12, "1000"}, kRamp, {}},
    {"RampTimer240",
     "HVT-7110",
     "ACW",
     {{6, "35.0"}, {13, "200.0"}},
     {12, "40"},
     {},
     {{12, "40.0"}}},
    {"RampTimerOver240",
     "HVT-7110",
     "ACW",
     {{6, "35.0"}, {13, "200.0"}},
     {12, "40.1"},
     kRampTimerSeriesA,
     {}},
    {"DcwRampTimerOver240",
     "HVT-7120",
     "DCW",
     {{6, "35.0"}, {13, "200.0"}},
     {12, "40.1"},
     {},
     {{12, "40.1"}}},
    // Timer.
    {"IrTimerHalfOld", "HVT-7140", "IR", {}, {13, "0.5"}, kTimerIr, {}},
    {"IrTimerHalfNew", "HVT-7140", "IR", {}, {13, "0.5"}, {}, {{13, "0.5"}}, true},
    {"AcwTimerTooShort", "HVT-7110", "ACW", {}, {13, "0.4"}, kTimer, {}},
    {"AcwTimerShortest", "HVT-7110", "ACW", {}, {13, "0.5"}, {}, {{13, "0.5"}}},
    {"AcwTimerLongest", "HVT-7110", "ACW", {}, {13, "999.9"}, {}, {{13, "999.9"}}},
    {"AcwTimerRoundsTo1000", "HVT-7110", "ACW", {}, {13, "999.95"}, kTimer, {}},
    {"AcwTimerRampTimerB",
     "HVT-7310R",
     "ACW",
     {{6, "90.0"}, {12, "100.0"}},
     {13, "150"},
     kRampTimerSeriesB,
     {}},
    // ARC value.
    {"ArcValueTopA", "HVT-7110", "ACW", kArcContinue, {15, "2"}, {}, {{15, "2.000"}}},
    {"ArcValueOverAcwA", "HVT-7110", "ACW", kArcContinue, {15, "2.5"}, kArcAcwSeriesA, {}},
    {"ArcValueOverDcwA", "HVT-7120", "DCW", kArcContinue, {15, "2.5"}, kArcDcwSeriesA, {}},
    {"ArcValueLowB",
     "HVT-7310R",
     "ACW",
     {{6, "0.500"}, {14, "Stop"}},
     {15, "1"},
     {},
     {{15, "1.000"}}},
    {"ArcValueTopB",
     "HVT-7310R",
     "ACW",
     {{6, "0.500"}, {14, "Stop"}},
     {15, "2"},
     {},
     {{15, "2.000"}}},
    {"ArcValueOverAcwB",
     "HVT-7310R",
     "ACW",
     {{6, "0.500"}, {14, "Stop"}},
     {15, "2.5"},
     kArcAcwSeriesB,
     {}},
    {"ArcValueOverDcwB",
     "HVT-7320R",
     "DCW",
     {{6, "0.500"}, {14, "Stop"}},
     {15, "2.5"},
     kArcDcwSeriesB,
     {}},
    {"ArcValueBand2",
     "HVT-7110",
     "ACW",
     With(kArcContinue, {{6, "5.00"}}),
     {15, "7.5"},
     {},
     {{15, "7.50"}}},
    {"ArcValueInBandGap",
     "HVT-7110",
     "ACW",
     With(kArcContinue, {{6, "1.105"}}),
     {15, "50"},
     {},
     {{15, "50.00"}}},
};

// Each kCases entry becomes one instance of the Check test.
class ValidationRulesTest : public FormTest, public ::testing::WithParamInterface<RuleCase> {
 protected:
  // Fills rows 1 to 3 with default steps and renumbers them. Row 3 then gets the case's function
  // and that function's defaults for the model, and finally the setup cells, which override those
  // defaults.
  void PrepareRow(const RuleCase& c) {
    form.ModelName = c.model;
    form.NewFirmware = c.newFirmware;
    // Row 0 holds no step (a fresh grid has two rows, with its step in row 1), so kRow + 1 rows
    // hold steps 1 to 3.
    form.ProDesGrid.SetRowCount(kRow + 1);
    for (int row = 1; row <= kRow; ++row) WriteDefaultStep(form, row);
    RenumberSteps(form.ProDesGrid);
    form.ProDesGrid.SetCell(kColFunction, kRow, c.function);
    ApplyFunctionDefaults(form, kRow, c.function);
    for (const Cell& cell : c.setup) form.ProDesGrid.SetCell(cell.col, kRow, cell.text);
  }

  // Types into the cell, then moves the cursor elsewhere.
  void EditAndLeave(int col, const std::string& text) {
    // The cursor is put on the edited cell before typing. It is then moved to Function, a column
    // without a check of its own, and the click runs the pass.
    form.ProDesGrid.currentCol = col;
    form.ProDesGrid.currentRow = kRow;
    ProDesGridSetEditText(form, col, kRow, text);
    form.ProDesGrid.currentCol = kColFunction;
    ProDesGridClick(form);
  }
};

// Two cases give short tags instead of a warning constant, because their warning joins kRef with a
// range text; every other warning is 'Step3' followed by the constant.
std::string FullWarning(std::string_view warning) {
  if (warning == "IrMegohmRefRange")
    return "Step3" + std::string(kRef) + std::string(kRefIrMegohmRange);
  if (warning == "M19M32") return "Step3" + std::string(kRef) + std::string(kRefIrGigohmRange);
  return "Step3" + std::string(warning);
}

TEST_P(ValidationRulesTest, Check) {
  const RuleCase& c = GetParam();
  PrepareRow(c);
  EditAndLeave(c.edit.col, c.edit.text);
  // Accepted: there must be no box at all, and the stream message shows the text of any box that
  // appears.
  if (c.warning.empty()) {
    EXPECT_TRUE(ui.boxes.empty()) << (ui.boxes.empty() ? "" : ui.boxes[0].text);
    EXPECT_FALSE(form.InputInvalid);
  } else {
    // Rejected: exactly one Warning box, the edited cell emptied, the cursor back on it, and both
    // InputInvalid and RejectPending set.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, FullWarning(c.warning));
    EXPECT_EQ(ui.boxes[0].caption, "Warning");
    EXPECT_EQ(ui.boxes[0].icon, BoxIcon::Warning);
    EXPECT_EQ(form.ProDesGrid.Cell(c.edit.col, kRow), "");
    EXPECT_EQ(form.ProDesGrid.currentCol, c.edit.col);
    EXPECT_EQ(form.ProDesGrid.currentRow, kRow);
    EXPECT_TRUE(form.InputInvalid);
    EXPECT_TRUE(form.RejectPending);
  }
  // The after cells show how rows are rewritten: LoSetBand2 expects 0.126 to be written as 0.13
  // under a Hi_Set of 5.00, and LoSetBand1 expects 0.1 under 20.0, so the number of decimals
  // follows the Hi_Set band.
  for (const Cell& cell : c.after) {
    EXPECT_EQ(form.ProDesGrid.Cell(cell.col, kRow), cell.text) << "column " << cell.col;
  }
}

// The name lambda gives each instance its case name, for example
// Cases/ValidationRulesTest.Check/AcwVoltTop.
INSTANTIATE_TEST_SUITE_P(Cases, ValidationRulesTest, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace hvt
