// When a designer cell is checked and what follows: an edit arms the check of its cell,
// leaving the cell runs it, a rejection is shown, emptied and kept under the cursor until
// corrected, and an outstanding rejection is repeated.
#pragma once

#include <string>

#include "designer/cell_check.h"

namespace hvt {

struct HvtForm;
class Grid;

inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyF2 = 113;

RowCells ReadRowCells(const Grid& grid, int row);
CheckContext CheckContextOf(const HvtForm& form);

// The cell editor's text changed: the cell takes it and its check is armed.
void ProDesGridSetEditText(HvtForm& form, int col, int row, const std::string& text);
// The current cell changed (mouse or keyboard).
void ProDesGridClick(HvtForm& form);
// The grid lost the focus.
void ProDesGridExit(HvtForm& form);
// Enter arms the check of the current cell like an edit.
void ProDesGridEnterKey(HvtForm& form);

// One validation pass: the pending check, or the repeated warning of an outstanding
// rejection.
void ValidateStepCell(HvtForm& form);

}  // namespace hvt
