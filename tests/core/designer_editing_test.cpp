// The designer as an operator uses it: the modes, which cells take which editor, what a
// pick from a list writes, and adding, inserting and deleting steps.
#include <gtest/gtest.h>

#include "designer/designer_modes.h"
#include "designer/grid_editing.h"
#include "designer/step_record.h"
#include "designer/step_rows.h"
#include "designer/validation.h"
#include "files/procedure_buttons.h"
#include "form_fixture.h"

namespace hvt {
namespace {

using testing::FormTest;

// Box texts are compared verbatim; kWrongCount and kCountRange appear as a pair for each rejected
// step count.
const char* const kTesting = "''Test Procedure'' is testing !";
const char* const kCountRange = " 1 <= Step Count <= 100 ";
const char* const kWrongCount = "Wrong 1 <= key in step <=50 !";

// Fixture on FormTest with helpers that act on the procedure grid as the operator's mouse and keys
// would.
class DesignerEditingTest : public FormTest {
 protected:
  // Ends in edit mode with a fresh procedure of one default ACW step; when edit mode is already
  // on, the first New click acts as Cancel.
  void StartNew(const std::string& model) {
    Connect(model);
    if (InEditMode(form)) ProDesNewBtnClick(run);  // Cancel first
    ProDesNewBtnClick(run);
  }
  // Types a text into a cell, as the in-place editor hands it over.
  void Type(int col, int row, const std::string& text) {
    MoveTo(col, row);
    ProDesGridSetEditText(form, col, row, text);
  }
  // The click handler is where the cell just left is validated and formatted, so setting the
  // position alone would check nothing.
  void MoveTo(int col, int row) {
    form.ProDesGrid.currentCol = col;
    form.ProDesGrid.currentRow = row;
    ProDesGridClick(form);
  }
  // Writes the pick and fires the change handler that rewrites dependent cells, without moving the
  // cursor.
  void Pick(int col, int row, const std::string& text) {
    ProDesGridSetEditText(form, col, row, text);
    ProDesGridComboChange(form, col, row, text);
  }
  // Row 0 is the header, hence count + 1 rows; StepCount is set by hand to match the rows.
  void Steps(int count) {
    form.ProDesGrid.SetRowCount(count + 1);
    for (int row = 1; row <= count; ++row) WriteDefaultStep(form, row);
    RenumberSteps(form.ProDesGrid);
    form.StepCount = count;
  }
  const std::string& Cell(int col, int row) { return form.ProDesGrid.Cell(col, row); }
};

// The view-mode check runs first with Downloaded set, so New can be seen to clear it.
TEST_F(DesignerEditingTest, NewAndCancelSwitchTheModeAndKeepTheNewProcedure) {
  Connect("HVT-7240");
  Steps(3);
  run.Downloaded = true;
  EXPECT_FALSE(ProDesGridCanEditCell(form, kColTestValue, 1)) << "view mode edits nothing";
  ProDesNewBtnClick(run);
  EXPECT_EQ(form.ProDesNewBtn.caption, "Cancel");
  EXPECT_TRUE(form.ProDesSaveBtn.enabled);
  EXPECT_TRUE(form.ProDesInsertStepBtn.enabled);
  EXPECT_FALSE(form.ProDesLoadBtn.enabled);
  EXPECT_FALSE(form.ProDesOpenBtn.enabled);
  EXPECT_EQ(form.ProDesGroupBox.caption, "Temp");
  EXPECT_FALSE(run.Downloaded);
  EXPECT_EQ(form.ProDesGrid.RowCount(), 2);
  EXPECT_EQ(Cell(kColFunction, 1), "ACW");
  EXPECT_TRUE(ProDesGridCanEditCell(form, kColTestValue, 1));

  // 1.5 becomes 1.500 once the cursor leaves the cell.
  Type(kColTestValue, 1, "1.5");
  MoveTo(kColHiSet, 1);
  EXPECT_EQ(Cell(kColTestValue, 1), "1.500");
  ProDesNewBtnClick(run);  // Cancel
  EXPECT_EQ(form.ProDesNewBtn.caption, "New");
  EXPECT_FALSE(form.ProDesSaveBtn.enabled);
  EXPECT_EQ(Cell(kColTestValue, 1), "1.500") << "Cancel undoes nothing";
}

// Each phase gets one kTesting box from Edit and one from New, and neither click enters edit mode.
TEST_F(DesignerEditingTest, EditAndNewAreRefusedWhileARunIsInProgress) {
  Connect("HVT-7240");
  for (const RunPhase phase : {RunPhase::Running, RunPhase::Resumed}) {
    ui.boxes.clear();
    run.Phase = phase;
    ProDesEditBtnClick(run);
    ProDesNewBtnClick(run);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kTesting, kTesting}));
    EXPECT_FALSE(InEditMode(form));
  }
  run.Phase = RunPhase::Stopped;
  ProDesEditBtnClick(run);
  EXPECT_TRUE(InEditMode(form));
}

// For HVT-7240 ACW, Hi_Set 500 is rejected: the box text starts with the over-range line (rfind at
// 0 is a prefix test), the cell is emptied, the cursor goes back and row insertion stays blocked
// until a valid value arrives.
TEST_F(DesignerEditingTest, ARejectedValueIsRepeatedOnTheNextClickAndThenCorrected) {
  StartNew("HVT-7240");
  Type(kColHiSet, 1, "500");
  MoveTo(kColLoSet, 1);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text.rfind("Step1 ''Hi_Set'' over range!", 0), 0u) << ui.boxes[0].text;
  EXPECT_EQ(Cell(kColHiSet, 1), "");
  EXPECT_EQ(form.ProDesGrid.currentCol, kColHiSet);
  EXPECT_FALSE(form.ProDesGrid.navigation.allowInsertRow);
  MoveTo(kColLoSet, 1);  // left again without a new value: said again
  EXPECT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].text, ui.boxes[0].text);
  EXPECT_EQ(form.ProDesGrid.currentCol, kColHiSet) << "the cursor is back on the rejected cell";
  // A valid 5 formats as 5.00 and clears InputInvalid, so no further box appears.
  ProDesGridSetEditText(form, kColHiSet, 1, "5");
  MoveTo(kColLoSet, 1);
  EXPECT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(Cell(kColHiSet, 1), "5.00");
  EXPECT_FALSE(form.InputInvalid);
  EXPECT_TRUE(form.ProDesGrid.navigation.allowInsertRow);
}

TEST_F(DesignerEditingTest, EditingRulesFollowTheFunctionAndTheModel) {
  struct Case {
    const char* model;
    const char* function;
    int col;
    bool editable;
  };
  // The rows show the rules: Freq is editable for ACW and GB but not DCW, the Hi unit only for IR
  // on HVT-7240, Ramp for IR but not GB, and the ARC value not on a fresh ACW step.
  const Case cases[] = {
      {"HVT-7240", "ACW", kColStep, false},     {"HVT-7240", "ACW", kColTestUnit, false},
      {"HVT-7240", "ACW", kColFreq, true},      {"HVT-7240", "DCW", kColFreq, false},
      {"HVT-7240", "GB", kColFreq, true},       {"HVT-7240", "IR", kColHiUnit, true},
      {"HVT-7140", "IR", kColHiUnit, false},    {"HVT-7240", "ACW", kColHiUnit, false},
      {"HVT-7240", "GB", kColRamp, false},      {"HVT-7240", "IR", kColRamp, true},
      {"HVT-7240", "IR", kColArcMode, false},   {"HVT-7240", "DCW", kColGround, true},
      {"HVT-7240", "ACW", kColArcValue, false}, {"HVT-7240", "GB", kColStepName, true},
      {"HVT-7240", "GB", kColFailMode, true},
  };
  for (const Case& c : cases) {
    StartNew(c.model);
    Pick(kColFunction, 1, c.function);
    EXPECT_EQ(ProDesGridCanEditCell(form, c.col, 1), c.editable)
        << c.model << " " << c.function << " column " << c.col;
  }
}

TEST_F(DesignerEditingTest, EditorsAndTheirLists) {
  using K = EditorKind;
  struct Case {
    const char* model;
    const char* function;
    int col;
    CellEditor editor;
  };
  // An empty editor means the cell gets none. The function list grows with the model: one function
  // for HVT-7110, two for HVT-7120, three for HVT-7330R and four for HVT-7240. IR Hi_Set on
  // HVT-7240 is decimal because it defaults to G_ohm, while Lo_Set in M_ohm takes whole numbers.
  const Case cases[] = {
      {"HVT-7110", "ACW", kColFunction, {K::DropDownList, 0, {"ACW"}}},
      {"HVT-7120", "ACW", kColFunction, {K::DropDownList, 0, {"ACW", "DCW"}}},
      {"HVT-7330R", "ACW", kColFunction, {K::DropDownList, 0, {"ACW", "DCW", "IR"}}},
      {"HVT-7240", "ACW", kColFunction, {K::DropDownList, 0, {"ACW", "DCW", "IR", "GB"}}},
      {"HVT-7240", "ACW", kColStepName, {K::Text, 10, {}}},
      {"HVT-7240", "ACW", kColFreq, {K::DropDownList, 0, {"50", "60"}}},
      {"HVT-7240", "DCW", kColFreq, {}},
      {"HVT-7240", "ACW", kColTestValue, {K::DecimalNumber, 5, {}}},
      {"HVT-7240", "ACW", kColHiSet, {K::DecimalNumber, 5, {}}},
      {"HVT-7140", "IR", kColHiSet, {K::WholeNumber, 4, {}}},
      {"HVT-7240", "IR", kColHiSet, {K::DecimalNumber, 5, {}}},  // G_ohm
      {"HVT-7240", "IR", kColLoSet, {K::WholeNumber, 3, {}}},    // M_ohm
      {"HVT-7240", "IR", kColHiUnit, {K::DropDownList, 0, {"M_ohm", "G_ohm"}}},
      {"HVT-7240", "ACW", kColRefUnit, {K::DropDownList, 0, {"M_ohm", "G_ohm"}}},
      {"HVT-7140", "IR", kColRefUnit, {}},
      {"HVT-7240", "ACW", kColArcMode, {K::DropDownList, 0, {"Off", "Continue", "Stop"}}},
      {"HVT-7240", "ACW", kColArcValue, {}},
      {"HVT-7240", "ACW", kColPassHold, {K::DropDownList, 0, {"On", "Off"}}},
      {"HVT-7240", "ACW", kColFailMode, {K::DropDownList, 0, {"Continue", "Hold", "Stop"}}},
  };
  for (const Case& c : cases) {
    StartNew(c.model);
    Pick(kColFunction, 1, c.function);
    EXPECT_EQ(ProDesGridGetEditorType(form, c.col, 1), c.editor)
        << c.model << " " << c.function << " column " << c.col;
  }
  // With no model name, the function list is empty.
  form.ModelName.clear();
  EXPECT_EQ(ProDesGridGetEditorType(form, kColFunction, 1).items, std::vector<std::string>{});
}

// Picking a function rewrites the whole step with that function's defaults, clearing the name and
// blanking cells the function does not use, such as Ramp for GB and Freq for IR.
TEST_F(DesignerEditingTest, PickingAFunctionWritesItsDefaults) {
  StartNew("HVT-7240");
  Type(kColStepName, 1, "Ab1");
  Pick(kColFunction, 1, "GB");
  EXPECT_EQ(Cell(kColStepName, 1), "");
  EXPECT_EQ(Cell(kColTestValue, 1), "3.00");
  EXPECT_EQ(Cell(kColTestUnit, 1), "A");
  EXPECT_EQ(Cell(kColHiSet, 1), "100.0");
  EXPECT_EQ(Cell(kColRamp, 1), "");
  Pick(kColFunction, 1, "IR");
  EXPECT_EQ(Cell(kColHiSet, 1), "50.00");
  EXPECT_EQ(Cell(kColHiUnit, 1), "G_ohm");
  EXPECT_EQ(Cell(kColFreq, 1), "");
}

// Each unit pick rewrites the linked value with that unit's own default and precision, for example
// Hi_Set 999 in M_ohm but 50.00 in G_ohm.
TEST_F(DesignerEditingTest, IrUnitPicksOnAGigohmModel) {
  StartNew("HVT-7240");
  Pick(kColFunction, 1, "IR");
  Pick(kColHiUnit, 1, "M_ohm");
  EXPECT_EQ(Cell(kColHiSet, 1), "999");
  Pick(kColHiUnit, 1, "G_ohm");
  EXPECT_EQ(Cell(kColHiSet, 1), "50.00");
  Pick(kColLoUnit, 1, "G_ohm");
  EXPECT_EQ(Cell(kColLoSet, 1), "1.000");
  Pick(kColLoUnit, 1, "M_ohm");
  EXPECT_EQ(Cell(kColLoSet, 1), "1");
  Pick(kColRefUnit, 1, "G_ohm");
  EXPECT_EQ(Cell(kColRef, 1), "0.000");
  Pick(kColRefUnit, 1, "M_ohm");
  EXPECT_EQ(Cell(kColRef, 1), "0");
}

TEST_F(DesignerEditingTest, ArcModeWritesTheValueByBandAndSeries) {
  struct Case {
    const char* model;
    const char* hiSet;
    const char* arc;
  };
  // A Continue pick writes an ARC value chosen by series and Hi_Set band, with as many decimals as
  // the Hi_Set: HVT-7230 gives 2.00 at 5.00 but 2.0 at 20.0, while HVT-7140 gives 1.0 at 20.0. An
  // empty Hi_Set on HVT-7240 still writes 2.000.
  const Case cases[] = {
      {"HVT-7120", "1.000", "1.000"}, {"HVT-7230", "5.00", "2.00"}, {"HVT-7230", "20.0", "2.0"},
      {"HVT-7140", "20.0", "1.0"},    {"HVT-7240", "", "2.000"},
  };
  for (const Case& c : cases) {
    StartNew(c.model);
    form.ProDesGrid.SetCell(kColHiSet, 1, c.hiSet);
    Pick(kColArcMode, 1, "Continue");
    EXPECT_EQ(Cell(kColArcValue, 1), c.arc) << c.model << " Hi_Set " << c.hiSet;
    EXPECT_TRUE(ProDesGridCanEditCell(form, kColArcValue, 1));
    Pick(kColArcMode, 1, "Off");
    EXPECT_EQ(Cell(kColArcValue, 1), "");
    EXPECT_FALSE(ProDesGridCanEditCell(form, kColArcValue, 1));
  }
  // A Hi_Set that is text writes no ARC value and leaves the old one, unlike the empty Hi_Set
  // above.
  StartNew("HVT-7240");
  form.ProDesGrid.SetCell(kColHiSet, 1, "x");
  form.ProDesGrid.SetCell(kColArcValue, 1, "7");
  Pick(kColArcMode, 1, "Stop");
  EXPECT_EQ(Cell(kColArcValue, 1), "7") << "a Hi_Set that is no number writes no ARC value";
}

// With 98 steps, asking for 5 adds only 2 to reach the 100 limit and shows no box; the new steps
// are default ACW steps numbered on.
TEST_F(DesignerEditingTest, AddStepAsksForACountAndStopsAtOneHundred) {
  StartNew("HVT-7240");
  Steps(98);
  ui.inputAnswers = {"5"};
  ProDesInsertStepBtnClick(form);
  EXPECT_EQ(form.ProDesGrid.RowCount(), 101);
  EXPECT_EQ(form.StepCount, 100);
  EXPECT_EQ(Cell(kColStep, 100), "100");
  EXPECT_EQ(Cell(kColFunction, 100), "ACW");
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(ui.inputPrompts, std::vector<std::string>{"Apply Step|Please key in Step"});

  // At 100 steps no count is asked for; the range box is shown instead.
  ProDesInsertStepBtnClick(form);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kCountRange});
  EXPECT_EQ(ui.inputPrompts.size(), 1u) << "no question with 100 steps";
}

// abc, 0 and 51 are each refused with two boxes and asked again, then 2 is taken: one default step
// plus two makes three.
TEST_F(DesignerEditingTest, ABadCountIsAskedAgainAndAnEmptyAnswerChangesNothing) {
  StartNew("HVT-7240");
  ui.inputAnswers = {"abc", "0", "51", "2"};
  ProDesInsertStepBtnClick(form);
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kWrongCount, kCountRange, kWrongCount,
                                                  kCountRange, kWrongCount, kCountRange}));
  EXPECT_EQ(form.StepCount, 3);
  // An empty answer and a dismissed dialog (nullopt) both leave the procedure unchanged.
  ui.inputAnswers = {""};
  ProDesInsertStepBtnClick(form);
  ui.inputAnswers = {std::nullopt};
  ProDesInsertStepBtnClick(form);
  EXPECT_EQ(form.StepCount, 3);
  EXPECT_EQ(form.ProDesGrid.RowCount(), 4);
}

// F2 works from view mode: asked for one step, it fills the last step's blank mode cells with Off,
// Off and Continue, then appends a step, all without entering edit mode.
TEST_F(DesignerEditingTest, F2ResetsTheLastStepsModesAndWorksInViewModeToo) {
  StartNew("HVT-7240");
  Pick(kColFunction, 1, "IR");
  ASSERT_EQ(Cell(kColArcMode, 1), "");
  SetDesignerMode(form, kModeCancel);
  ui.inputAnswers = {"1"};
  ProDesGridKeyDown(form, kKeyF2);
  EXPECT_EQ(Cell(kColArcMode, 1), "Off");
  EXPECT_EQ(Cell(kColGround, 1), "Off");
  EXPECT_EQ(Cell(kColFailMode, 1), "Continue");
  EXPECT_EQ(form.StepCount, 2);
  EXPECT_FALSE(InEditMode(form));
}

// Inserting at row 3 puts a default step there and shifts rows 3 to 5 down one, renumbering them.
TEST_F(DesignerEditingTest, InsertPutsADefaultStepBeforeTheCurrentOneUpToOneHundred) {
  StartNew("HVT-7240");
  Steps(5);
  for (int row = 1; row <= 5; ++row)
    form.ProDesGrid.SetCell(kColStepName, row, "S" + std::to_string(row));
  form.ProDesGrid.currentRow = 3;
  ProDesGridInsertKey(form);
  EXPECT_EQ(form.StepCount, 6);
  EXPECT_EQ(Cell(kColStepName, 3), "");
  EXPECT_EQ(Cell(kColFunction, 3), "ACW");
  EXPECT_EQ(Cell(kColStepName, 4), "S3");
  EXPECT_EQ(Cell(kColStep, 6), "6");
  EXPECT_EQ(Cell(kColStepName, 6), "S5");

  // At 100 steps Insert shows a box and changes no row, name or number.
  Steps(100);
  form.ProDesGrid.SetCell(kColStepName, 50, "Keep");
  form.ProDesGrid.currentRow = 50;
  ProDesGridInsertKey(form);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{" 1 <= Step <= 100 !"});
  EXPECT_EQ(form.ProDesGrid.RowCount(), 101);
  EXPECT_EQ(Cell(kColStepName, 50), "Keep");
  EXPECT_EQ(Cell(kColStep, 100), "100");
}

// Enter on the last column, Ground, appends a default step and moves to it; Enter elsewhere moves
// one column right and formats the value it left.
TEST_F(DesignerEditingTest, EnterInTheLastCellAppendsAStep) {
  StartNew("HVT-7240");
  form.ProDesGrid.currentCol = kColGround;
  form.ProDesGrid.currentRow = 1;
  ProDesGridKeyDown(form, kKeyEnter);
  EXPECT_EQ(form.StepCount, 2);
  EXPECT_EQ(form.ProDesGrid.currentRow, 2);
  EXPECT_EQ(Cell(kColStep, 2), "2");
  EXPECT_EQ(Cell(kColFunction, 2), "ACW");
  form.ProDesGrid.currentCol = kColTestValue;
  ProDesGridSetEditText(form, kColTestValue, 2, "2");
  ProDesGridKeyDown(form, kKeyEnter);  // moves on and checks
  EXPECT_EQ(form.ProDesGrid.currentCol, kColTestUnit);
  EXPECT_EQ(Cell(kColTestValue, 2), "2.000");
}

// Deleting the only step resets it to its defaults (Test value 0.100) instead of removing the row;
// with more steps, the rows below move up and are renumbered.
TEST_F(DesignerEditingTest, DeleteResetsTheOnlyStepAndRenumbersTheRest) {
  StartNew("HVT-7240");
  Type(kColTestValue, 1, "2.5");
  MoveTo(kColHiSet, 1);
  ProDesGridDeleteKey(form);
  EXPECT_EQ(form.ProDesGrid.RowCount(), 2);
  EXPECT_EQ(Cell(kColStep, 1), "1");
  EXPECT_EQ(Cell(kColTestValue, 1), "0.100");
  Steps(3);
  form.ProDesGrid.SetCell(kColStepName, 3, "Last");
  form.ProDesGrid.currentRow = 2;
  ProDesGridDeleteKey(form);
  EXPECT_EQ(form.StepCount, 2);
  EXPECT_EQ(Cell(kColStep, 2), "2");
  EXPECT_EQ(Cell(kColStepName, 2), "Last");
}

}  // namespace
// Nothing lost by one key: New and Open over a procedure not saved as shown ask first;
// a deleted step comes back with Ctrl+Z, with its cells, where it was.
TEST_F(DesignerEditingTest, NewAndOpenOverAnUnsavedProcedureAskFirst) {
  // Steps leaves the grid unsaved; Cancel on the question keeps the cells and the view mode.
  Connect("HVT-7240");
  Steps(2);
  form.ProDesGrid.SetCell(kColStepName, 1, "Mine");  // edited, never saved
  ui.boxAnswers = {BoxAnswer::Cancel};
  ProDesNewBtnClick(run);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{std::string(kDiscardProcedureQuestion)});
  EXPECT_EQ(Cell(kColStepName, 1), "Mine");
  EXPECT_FALSE(InEditMode(form));
  // Open asks the same question first, and Cancel stops it before the file dialog, so the queued
  // file answer is never used.
  ui.boxAnswers = {BoxAnswer::Cancel};
  ui.fileAnswers = {(folder.Path() / "other_ProDes.txt").string()};
  ProDesOpenBtnClick(run);
  EXPECT_EQ(ui.boxes.size(), 2u);
  EXPECT_TRUE(ui.dialogs.empty()) << "no file dialog after Cancel";
  EXPECT_EQ(Cell(kColStepName, 1), "Mine");

  // Once the question is answered OK, New discards both steps and starts one default step in edit
  // mode.
  ui.boxes.clear();
  ProDesNewBtnClick(run);  // answered OK
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{std::string(kDiscardProcedureQuestion)});
  EXPECT_TRUE(InEditMode(form));
  EXPECT_EQ(form.ProDesGrid.RowCount(), 2);
}

// Deletions are undone last first: deleting row 2 then row 1 and undoing twice brings both back,
// Middle again at row 2 with its test value, renumbered and with the cursor on it. A further undo
// with nothing left to restore changes nothing.
TEST_F(DesignerEditingTest, CtrlZBringsBackTheDeletedStepWhereItWas) {
  StartNew("HVT-7240");
  Steps(3);
  form.ProDesGrid.SetCell(kColStepName, 2, "Middle");
  form.ProDesGrid.SetCell(kColTestValue, 2, "1.234");
  form.ProDesGrid.currentRow = 2;
  ProDesGridDeleteKey(form);
  ASSERT_EQ(form.ProDesGrid.RowCount(), 3);
  EXPECT_NE(Cell(kColStepName, 2), "Middle");
  form.ProDesGrid.currentRow = 1;
  ProDesGridDeleteKey(form);  // two deletions: the last comes back first
  ProDesGridUndoDelete(form);
  ProDesGridUndoDelete(form);
  ASSERT_EQ(form.ProDesGrid.RowCount(), 4);
  EXPECT_EQ(Cell(kColStepName, 2), "Middle");
  EXPECT_EQ(Cell(kColTestValue, 2), "1.234");
  EXPECT_EQ(Cell(kColStep, 3), "3");
  EXPECT_EQ(form.StepCount, 3);
  EXPECT_EQ(form.ProDesGrid.currentRow, 2);
  ProDesGridUndoDelete(form);  // nothing more to bring back
  EXPECT_EQ(form.ProDesGrid.RowCount(), 4);
}

}  // namespace hvt
