// Every checked cell of a whole procedure run through the designer's check, in step and
// column order, as if each had just been typed and left: what each check kept, rewrote or
// rejected, and the procedure with the rewrites applied.
#pragma once

#include <string>
#include <vector>

#include "designer/cell_check.h"

namespace hvt {

class Grid;

enum class CellOutcome { Kept, Rewritten, Rejected, NoLimit };

struct CellReport {
  int step = 0;
  int col = 0;
  CellOutcome outcome = CellOutcome::Kept;
  std::string text;     // the cell after the check (as it was when rejected)
  std::string message;  // the warning exactly as the designer shows it, for a rejection
};

std::string_view OutcomeText(CellOutcome outcome);  // "kept", "rewritten", ...

// Checks the grid's steps and applies the rewrites to it; rejected cells stay as they were.
std::vector<CellReport> CheckProcedure(Grid& grid, const CheckContext& context);

}  // namespace hvt
