// The validation pass around the checks: arming, the step-name rule, repeated warnings,
// conversion errors and the row-editing switches.
#include <gtest/gtest.h>

#include "designer/step_record.h"
#include "designer/validation.h"
#include "form_fixture.h"

namespace hvt {
namespace {

using testing::FormTest;

// Text of the step-name rule. The first rejection shows it alone; repeating the warning without an
// edit adds the 'Step1' prefix.
const char* const kNameRule =
    " 10 character Length.(first character must be a letter),\n Note only alphanumeric "
    "characters (A-Z, a-z, 0-9)and the \u201c_\u201d underscore character can be used to set the "
    "step test name.";

class ValidationFrameTest : public FormTest {
 protected:
  // Row 1 keeps the fixture's default step and row 2 gets a written default step, and
  // RenumberSteps then numbers both rows.
  ValidationFrameTest() {
    form.ModelName = "HVT-7140";
    form.ProDesGrid.SetRowCount(3);
    WriteDefaultStep(form, 2);
    RenumberSteps(form.ProDesGrid);
  }
  // Only types into the cell. The checks run when MoveTo clicks another cell.
  void Edit(int col, int row, const std::string& text) {
    form.ProDesGrid.currentCol = col;
    form.ProDesGrid.currentRow = row;
    ProDesGridSetEditText(form, col, row, text);
  }
  void MoveTo(int col, int row) {
    form.ProDesGrid.currentCol = col;
    form.ProDesGrid.currentRow = row;
    ProDesGridClick(form);
  }
};

// Moving from the edited Ramp to Timer runs the pending check, and the whole warning is compared,
// including the step prefix and the range.
TEST_F(ValidationFrameTest, RampWarningReadsInFull) {
  Edit(kColRamp, 2, "1000");
  MoveTo(kColTimer, 2);
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Step2 ''Ramp'' over range! 0.1 S <= Ramp < 1000 S !"});
}

// Accepted names start with a letter, continue with letters, digits or underscores, and have up to
// ten characters; an empty name is also accepted.
TEST_F(ValidationFrameTest, StepNames) {
  for (const char* name : {"ab_12", "A", "Z9_", "abcdefghij", ""}) {
    Edit(kColStepName, 1, name);
    MoveTo(kColFunction, 1);
    EXPECT_TRUE(ui.boxes.empty()) << name;
    EXPECT_EQ(form.ProDesGrid.Cell(kColStepName, 1), name);
  }
  // The first rejection shows the rule without a step prefix and leaves the text as typed.
  for (const char* name : {"1ab", "a-b", "abcdefghijk", "_a", "a b"}) {
    ui.boxes.clear();
    Edit(kColStepName, 1, name);
    MoveTo(kColFunction, 1);
    ASSERT_EQ(ui.Texts(), std::vector<std::string>{kNameRule}) << name;
    EXPECT_EQ(form.ProDesGrid.Cell(kColStepName, 1), name) << "the first rejection keeps it";
  }
  // Leaving the rejected name again without an edit: the warning with its step, and the
  // name emptied.
  ui.boxes.clear();
  MoveTo(kColTestValue, 1);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{std::string("Step1") + kNameRule});
  EXPECT_EQ(form.ProDesGrid.Cell(kColStepName, 1), "");
  // The cursor is sent back to the rejected column.
  EXPECT_EQ(form.ProDesGrid.currentCol, kColStepName);
}

// A rejection sets InputInvalid and turns off row insert and delete. Both come back only after a
// later check passes.
TEST_F(ValidationFrameTest, RejectionStopsRowEditingUntilAnAcceptedCheck) {
  form.ProDesGrid.navigation.allowInsertRow = form.ProDesGrid.navigation.allowDeleteRow = true;
  Edit(kColTimer, 1, "0.1");
  MoveTo(kColRamp, 1);
  EXPECT_TRUE(form.InputInvalid);
  EXPECT_FALSE(form.ProDesGrid.navigation.allowInsertRow);
  EXPECT_FALSE(form.ProDesGrid.navigation.allowDeleteRow);

  // Every click without an edit repeats the warning.
  MoveTo(kColRamp, 2);
  MoveTo(kColRamp, 2);
  // Three boxes in all: the first rejection and two repeats. The cursor stays on row 1 even though
  // both clicks were on row 2.
  EXPECT_EQ(ui.boxes.size(), 3u);
  EXPECT_EQ(ui.boxes.back().text, "Step1 ''Timer'' over range! 0.5 S <= Timer < 1000 S !");
  EXPECT_EQ(form.ProDesGrid.currentRow, 1);

  Edit(kColTimer, 1, "2");
  MoveTo(kColRamp, 1);
  EXPECT_FALSE(form.InputInvalid);
  EXPECT_FALSE(form.RejectPending);
  EXPECT_TRUE(form.ProDesGrid.navigation.allowInsertRow);
  EXPECT_TRUE(form.ProDesGrid.navigation.allowDeleteRow);
  // The accepted timer is written back with one decimal, '2' becoming '2.0', and no new box
  // appears.
  EXPECT_EQ(form.ProDesGrid.Cell(kColTimer, 1), "2.0");
  EXPECT_EQ(ui.boxes.size(), 3u);
}

// On the repeat without an edit, the warning follows the row's ARC setting and names ARC_Value
// rather than Hi_Set.
TEST_F(ValidationFrameTest, RepeatedHiSetWarningFollowsTheRowsArc) {
  form.ModelName = "HVT-7110";
  form.ProDesGrid.SetCell(kColArcMode, 1, "Continue");
  form.ProDesGrid.SetCell(kColArcValue, 1, "1.000");
  Edit(kColHiSet, 1, "50");  // over 42 mA with its ARC value outside every band
  MoveTo(kColLoSet, 1);
  MoveTo(kColLoSet, 1);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].text.substr(0, 31), "Step1 ''ARC_Value'' over range!");
}

// An empty Ramp reads as 0, below the 0.1 s limit, so it gets the ordinary range warning rather
// than a conversion error.
TEST_F(ValidationFrameTest, EmptyNumberCellReadsZero) {
  Edit(kColRamp, 1, "");
  MoveTo(kColTimer, 1);
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Step1 ''Ramp'' over range! 0.1 S <= Ramp < 1000 S !"});
}

// In a comma locale the text is trimmed and ',' is read as the decimal point, so ' 1,5 ' is
// written back as '1.5'.
TEST_F(ValidationFrameTest, DecimalCommaIsReadOnlyInACommaLocale) {
  form.CommaDecimalLocale = true;
  Edit(kColTimer, 1, " 1,5 ");
  MoveTo(kColRamp, 1);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(form.ProDesGrid.Cell(kColTimer, 1), "1.5");

  form.CommaDecimalLocale = false;
  Edit(kColTimer, 1, "1,5");
  MoveTo(kColRamp, 1);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find("'1,5' is not a valid number"), std::string::npos);
  EXPECT_EQ(form.ProDesGrid.Cell(kColTimer, 1), "1,5") << "nothing is written";
  EXPECT_TRUE(form.PendingCheck[kCheckTimer]) << "the check stays armed";
  // The armed check warns again on the next click.
  MoveTo(kColRamp, 2);
  EXPECT_EQ(ui.boxes.size(), 2u);
}

// ProDesGridExit runs the pending check while the cursor is still in the edited column.
TEST_F(ValidationFrameTest, LeavingTheGridChecksTheEditedCell) {
  Edit(kColHiSet, 1, "0");
  ProDesGridExit(form);
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(form.InputInvalid);
}

// Leaving from Function, a column without a check, disarms the Hi_Set check without a warning.
TEST_F(ValidationFrameTest, LeavingTheGridFromAnUncheckedColumnDropsTheEdit) {
  Edit(kColHiSet, 1, "0");
  form.ProDesGrid.currentCol = kColFunction;
  ProDesGridExit(form);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_FALSE(form.PendingCheck[kCheckHiSet]);
}

// Enter arms the current cell's check without an edit, so the 0.44 in Timer is refused on the next
// move.
TEST_F(ValidationFrameTest, EnterArmsTheCurrentCell) {
  form.ProDesGrid.SetCell(kColTimer, 1, "0.44");
  form.ProDesGrid.currentCol = kColTimer;
  form.ProDesGrid.currentRow = 1;
  ProDesGridEnterKey(form);
  MoveTo(kColRamp, 1);
  EXPECT_EQ(ui.boxes.size(), 1u);
}

// On HVT-7140, an IR Hi_Set above 10000 is written as 10000 and its check stays armed. A later
// move writes the same value again without a warning.
TEST_F(ValidationFrameTest, NoUpperLimitStaysArmed) {
  form.ProDesGrid.SetCell(kColFunction, 1, "IR");
  ApplyFunctionDefaults(form, 1, "IR");
  Edit(kColHiSet, 1, "12000");
  MoveTo(kColLoSet, 1);
  EXPECT_EQ(form.ProDesGrid.Cell(kColHiSet, 1), "10000");
  EXPECT_TRUE(form.PendingCheck[kCheckHiSet]);
  MoveTo(kColRef, 1);
  EXPECT_EQ(form.ProDesGrid.Cell(kColHiSet, 1), "10000");
  EXPECT_TRUE(ui.boxes.empty());
}

// With the default ARC mode Off, the ARC value is not checked; with Stop, 99 is refused.
TEST_F(ValidationFrameTest, ArcValueIsCheckedOnlyWithArcOn) {
  Edit(kColArcValue, 1, "99");
  MoveTo(kColGround, 1);
  EXPECT_TRUE(ui.boxes.empty());
  form.ProDesGrid.SetCell(kColArcMode, 1, "Stop");
  Edit(kColArcValue, 1, "99");
  MoveTo(kColGround, 1);
  EXPECT_EQ(ui.boxes.size(), 1u);
}

// While a validation message is open no pass runs, and the edit does not arm its check.
TEST_F(ValidationFrameTest, NoSecondPassWhileAWarningIsOpen) {
  form.ValidationMessageOpen = true;
  Edit(kColRamp, 1, "0");
  MoveTo(kColTimer, 1);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_FALSE(form.PendingCheck[kCheckRamp]);
}

}  // namespace
}  // namespace hvt
