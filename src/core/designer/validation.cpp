/*
 * Tracks which cell check is armed and runs it when the operator leaves the cell. An edit or Enter
 * arms at most one check code in PendingCheck, tied to PendingRow. A click or a grid exit calls
 * ValidateStepCell, which runs the lowest armed check through CheckStepCell, writes back the cells
 * it corrects, and on rejection shows a warning and keeps the cursor on the cell. While a
 * rejection is outstanding and nothing is armed, each pass repeats the warning and keeps row
 * insert and delete off.
 */
#include "designer/validation.h"

#include "designer/step_record.h"
#include "instrument/model_table.h"
#include "shell/hvt_form.h"
#include "shell/window_texts.h"

namespace hvt {
namespace {

// The check code comes from the column and the row's arc-mode cell. Code 0 means the column has no
// check and leaves the armed state as it was. Any other code clears every other armed code, so
// only this one stays, tied to this row.
void Arm(HvtForm& form, int col, int row) {
  const int code = CheckOfColumn(col, form.ProDesGrid.Cell(kColArcMode, row));
  if (code == 0) return;
  form.PendingCheck.fill(false);
  form.PendingCheck[code] = true;
  form.PendingRow = row;
}

// Codes 1 to 8 are scanned upward, so when several are armed the smallest runs first; 0 means none
// is armed.
int LowestPendingCheck(const HvtForm& form) {
  for (int code = 1; code <= 8; ++code) {
    if (form.PendingCheck[code]) return code;
  }
  return 0;
}

void SetRowEditing(HvtForm& form, bool allowed) {
  form.ProDesGrid.navigation.allowInsertRow = allowed;
  form.ProDesGrid.navigation.allowDeleteRow = allowed;
}

// Selects, empties and returns to the rejected cell.
void HoldRejectedCell(HvtForm& form, int col, int row, bool emptyIt) {
  Grid& grid = form.ProDesGrid;
  grid.selection = {col, row, col, row};
  // emptyIt is false only for step-name rejections, whose text stays in the cell.
  if (emptyIt) grid.SetCell(col, row, "");
  grid.currentCol = col;
  grid.currentRow = row;
}

void ShowWarning(HvtForm& form, const std::string& text) {
  form.ui.ShowBox(form.WarningCaption, text, BoxIcon::Warning, BoxButtons::Ok);
}

void RejectCell(HvtForm& form, int code, int col, int row, const std::string& text) {
  form.ValidationMessageOpen = true;
  // A step-name warning is shown as it is. Every other code is prefixed with the row, so row 3
  // gives "Step3" followed by the text.
  ShowWarning(form, code == kCheckStepName ? text : "Step" + std::to_string(row) + text);
  HoldRejectedCell(form, col, row, code != kCheckStepName);
  form.RejectedRow = row;
  form.RejectedCol = col;
  // RejectPending with RejectedRow and RejectedCol lets a later pass with nothing armed repeat
  // this warning.
  form.RejectPending = true;
  form.FocusedControl = Focus::ProDesGrid;
  form.InputInvalid = true;
}

void RepeatRejection(HvtForm& form) {
  const int row = form.RejectedRow;
  const int col = form.RejectedCol;
  // The repeated text is rebuilt from the row's current cells and the rejected column, not taken
  // from the first warning.
  const std::string text =
      RepeatedWarningText(ReadRowCells(form.ProDesGrid, row), col, CheckContextOf(form));
  form.ValidationMessageOpen = true;
  ShowWarning(form, "Step" + std::to_string(row) + text);
  // On repeat the cell is always emptied, whatever its column.
  HoldRejectedCell(form, col, row, true);
  form.FocusedControl = Focus::ProDesGrid;
  form.InputInvalid = true;
  // The flag is cleared once the warning is shown. Row editing stays off until a check is
  // accepted.
  form.ValidationMessageOpen = false;
  SetRowEditing(form, false);
}

}  // namespace

RowCells ReadRowCells(const Grid& grid, int row) {
  RowCells cells;
  for (int col = 0; col < kProDesColumns; ++col) cells[col] = grid.Cell(col, row);
  return cells;
}

CheckContext CheckContextOf(const HvtForm& form) {
  return {FindModel(form.ModelName), form.NewFirmware, form.CommaDecimalLocale};
}

void ProDesGridSetEditText(HvtForm& form, int col, int row, const std::string& text) {
  form.ProDesGrid.SetCell(col, row, text);
  // The cell keeps the text even while a message is open; only the arming is skipped.
  if (!form.ValidationMessageOpen) Arm(form, col, row);
}

void ProDesGridClick(HvtForm& form) {
  if (!form.ValidationMessageOpen) ValidateStepCell(form);
}

void ProDesGridExit(HvtForm& form) {
  const Grid& grid = form.ProDesGrid;
  // If the current cell has no check, every armed check is dropped, so leaving a plain cell runs
  // nothing. If the current cell's own check is armed, it is re-tied to the current row first.
  const int code = CheckOfColumn(grid.currentCol, grid.Cell(kColArcMode, grid.currentRow));
  if (code == 0) {
    form.PendingCheck.fill(false);
  } else if (form.PendingCheck[code]) {
    form.PendingRow = grid.currentRow;
  }
  ValidateStepCell(form);
}

void ProDesGridEnterKey(HvtForm& form) {
  Arm(form, form.ProDesGrid.currentCol, form.ProDesGrid.currentRow);
}

void ValidateStepCell(HvtForm& form) {
  const int code = LowestPendingCheck(form);
  if (code == 0) {
    if (form.RejectPending) RepeatRejection(form);
    return;
  }
  const int row = form.PendingRow;
  // The previous rejection is forgotten before the check runs; a new rejection sets these fields
  // again.
  form.RejectedRow = 0;
  form.RejectedCol = 0;
  form.RejectPending = false;
  form.ValidationMessageOpen = false;

  const CheckResult result =
      CheckStepCell(ReadRowCells(form.ProDesGrid, row), code, CheckContextOf(form));
  if (result.outcome == CheckOutcome::ConversionError) {
    // The check stays armed and runs again at the next click.
    form.ui.ShowBox(std::string(kApplicationTitle), result.message, BoxIcon::Error, BoxButtons::Ok);
    return;
  }
  // Corrections are applied for every outcome except a conversion error, including a rejection and
  // an early end.
  for (const CellWrite& write : result.writes) form.ProDesGrid.SetCell(write.col, row, write.text);
  switch (result.outcome) {
    case CheckOutcome::Accepted:
      form.InputInvalid = false;
      break;
    case CheckOutcome::Rejected:
      RejectCell(form, code, ColumnOfCheck(code), row, result.message);
      break;
    case CheckOutcome::EndedEarly:
      return;  // stays armed: the next click writes the same value again
    case CheckOutcome::ConversionError:
      break;
  }
  // Only an accepted or rejected check is disarmed. Row editing then follows InputInvalid: on
  // after acceptance, off after rejection.
  form.PendingCheck[code] = false;
  form.PendingRow = 0;
  form.ValidationMessageOpen = false;
  SetRowEditing(form, !form.InputInvalid);
}

}  // namespace hvt
