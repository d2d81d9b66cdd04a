/*
 * Handles row changes in the procedure grid. Add Step and F2 ask for a count and append default
 * steps, the Insert and Delete keys add or remove one row, and Ctrl+Z brings deleted rows back.
 * Every path keeps form.StepCount at the grid's row count less the header row, and renumbers the
 * step column afterwards. Deleted rows are pushed onto form.DeletedSteps and restored last in,
 * first out.
 */
#include "designer/step_rows.h"

#include <algorithm>
#include <string>

#include "common/number_text.h"
#include "designer/step_record.h"
#include "designer/validation.h"
#include "shell/hvt_form.h"

namespace hvt {
namespace {

void Warn(HvtForm& form, std::string_view text) {
  form.ui.ShowBox(form.WarningCaption, std::string(text), BoxIcon::Warning, BoxButtons::Ok);
}

// The count typed into the input box: a text that is no whole number counts as 0.
int CountOf(const std::string& answer) {
  // Negative counts and counts above 1000 also read 0, which the 1..50 test in AppendSteps
  // refuses.
  const std::optional<long long> value = ParseWholeNumber(answer);
  if (!value || *value < 0 || *value > 1000) return 0;
  return static_cast<int>(*value);
}

// The last step's mode columns as F2 leaves them, whatever its function.
void ResetModeColumns(Grid& grid, int row) {
  const std::string off(SwitchText(Switch::Off));
  // In column order 14..19: ARC mode Off, ARC value blank, Pass_Hold Off, Fail_Mode Continue,
  // Max_Hold Off, Ground Off.
  const std::string modes[] = {std::string(ArcModeText(ArcMode::Off)),        "",  off,
                               std::string(FailModeText(FailMode::Continue)), off, off};
  for (int col = kColArcMode; col <= kColGround; ++col) {
    grid.SetCell(col, row, modes[col - kColArcMode]);
  }
}

}  // namespace

void AppendSteps(HvtForm& form, bool fromF2Key) {
  Grid& grid = form.ProDesGrid;
  form.StepCount = grid.RowCount() - 1;
  if (form.StepCount >= kMaxSteps) {
    Warn(form, kStepCountRangeMessage);
    return;
  }
  int count = 0;
  for (;;) {
    const std::optional<std::string> answer =
        form.ui.InputBox(std::string(kAddStepCaption), std::string(kAddStepPrompt), "");
    // Cancel or an empty answer leaves the grid untouched.
    if (!answer || answer->empty()) return;
    count = CountOf(*answer);
    if (count >= 1 && count <= kMaxStepsAddedAtOnce) break;
    // Both warnings are shown, then the prompt comes back until it gets a count of 1..50 or a
    // cancel.
    Warn(form, kAddCountMessage);
    Warn(form, kStepCountRangeMessage);
  }
  const int last = form.StepCount;
  if (fromF2Key) ResetModeColumns(grid, last);
  // The total is capped at 100: with 95 steps and a count of 10, only five steps are added.
  const int steps = std::min(last + count, kMaxSteps);
  form.StepCount = steps;
  grid.SetRowCount(steps + 1);
  // Renumbering comes before the defaults because WriteDefaultStep leaves column 0 as it finds it.
  RenumberSteps(grid);
  grid.ClearRect(kColStepName, last + 1, kColGround, steps);
  for (int row = last + 1; row <= steps; ++row) WriteDefaultStep(form, row);
  form.FocusedControl = Focus::ProDesGrid;
}

void ProDesInsertStepBtnClick(HvtForm& form) {
  AppendSteps(form, false);
}

void ProDesGridAutoInsertRow(HvtForm& form, int newRow) {
  Grid& grid = form.ProDesGrid;
  const int steps = grid.RowCount() - 1;
  form.StepCount = steps;
  RenumberSteps(grid);
  // The grid has already added the row; past 100 steps the row is removed again and the current
  // row is pulled back into range.
  if (steps <= kMaxSteps) {
    WriteDefaultStep(form, newRow);
    return;
  }
  Warn(form, kStepRangeMessage);
  grid.RemoveRow(newRow);
  form.StepCount = grid.RowCount() - 1;
  RenumberSteps(grid);
  grid.currentRow = std::min(grid.currentRow, grid.RowCount() - 1);
}

void ProDesGridAutoAddRow(HvtForm& form, int newRow) {
  ProDesGridAutoInsertRow(form, newRow);
}

bool ProDesGridCanDeleteRow(HvtForm& form, int row) {
  form.RejectPending = false;
  // With more than one step the grid may delete the row; the only step is reset to defaults and
  // stays.
  if (form.ProDesGrid.RowCount() - 1 > 1) return true;
  WriteDefaultStep(form, row);
  return false;
}

void ProDesGridAutoDeleteRow(HvtForm& form, int) {
  RenumberSteps(form.ProDesGrid);
  form.StepCount = form.ProDesGrid.RowCount() - 1;
}

void ProDesGridInsertKey(HvtForm& form) {
  Grid& grid = form.ProDesGrid;
  if (!grid.editing || !grid.navigation.allowInsertRow) return;
  // Clamped so that no row is inserted above row 1, into the header.
  const int row = std::clamp(grid.currentRow, 1, grid.RowCount() - 1);
  grid.InsertRow(row);
  grid.currentRow = row;
  ProDesGridAutoInsertRow(form, row);
}

void ProDesGridDeleteKey(HvtForm& form) {
  Grid& grid = form.ProDesGrid;
  if (!grid.editing || !grid.navigation.allowDeleteRow) return;
  const int row = grid.currentRow;
  if (row < 1 || row >= grid.RowCount() || !ProDesGridCanDeleteRow(form, row)) return;
  HvtForm::DeletedStep deleted{row, {}};
  // The cells are saved before removal so Ctrl+Z can restore them at the same index.
  for (int col = 0; col < kProDesColumns; ++col) deleted.cells[col] = grid.Cell(col, row);
  form.DeletedSteps.push_back(std::move(deleted));
  grid.RemoveRow(row);
  grid.currentRow = std::min(row, grid.RowCount() - 1);
  ProDesGridAutoDeleteRow(form, row);
}

void ProDesGridUndoDelete(HvtForm& form) {
  Grid& grid = form.ProDesGrid;
  // Nothing is restored while the grid holds 100 steps; the saved step stays on the stack.
  if (!grid.editing || form.DeletedSteps.empty() || grid.RowCount() - 1 >= kMaxSteps) return;
  const HvtForm::DeletedStep step = std::move(form.DeletedSteps.back());
  form.DeletedSteps.pop_back();
  // A saved index past the end is clamped to RowCount, which appends the step; its saved step
  // number is then replaced by the renumbering.
  const int row = std::clamp(step.row, 1, grid.RowCount());
  grid.InsertRow(row);
  for (int col = 0; col < kProDesColumns; ++col) grid.SetCell(col, row, step.cells[col]);
  RenumberSteps(grid);
  form.StepCount = grid.RowCount() - 1;
  grid.currentRow = row;
  form.FocusedControl = Focus::ProDesGrid;
}

void ProDesGridKeyDown(HvtForm& form, int key) {
  if (key == kKeyF2) {
    AppendSteps(form, true);
    return;
  }
  if (key != kKeyEnter) return;
  // The Enter check runs before the move, on the cell that was current.
  ProDesGridEnterKey(form);
  Grid& grid = form.ProDesGrid;
  if (!grid.editing || !grid.navigation.advanceOnEnter) return;
  const bool lastCell =
      grid.currentCol >= grid.ColCount() - 1 && grid.currentRow >= grid.RowCount() - 1;
  // At the last column the move wraps to Step_Name of the next row and skips the step number. In
  // the very last cell, a row is appended only when advanceInsert allows it.
  if (lastCell) {
    if (!grid.navigation.advanceInsert) return;
    grid.SetRowCount(grid.RowCount() + 1);
    grid.currentRow = grid.RowCount() - 1;
    grid.currentCol = kColStepName;
    ProDesGridAutoAddRow(form, grid.currentRow);
  } else if (grid.currentCol >= grid.ColCount() - 1) {
    grid.currentCol = kColStepName;
    ++grid.currentRow;
  } else {
    ++grid.currentCol;
  }
  ProDesGridClick(form);  // the current cell changed
}

}  // namespace hvt
