// Every checked cell of a whole procedure run through the designer's check, in step and
// column order, as if each had just been typed and left: what each check kept, rewrote or
// rejected, and the procedure with the rewrites applied.
#pragma once

#include <string>
#include <vector>

#include "designer/cell_check.h"

namespace hvt {

class Grid;

// Replaced: the file's text was no number and the reader put its replacement in.
enum class CellOutcome { Kept, Rewritten, Rejected, NoLimit, Replaced };

struct CellReport {
  int step = 0;
  int col = 0;
  CellOutcome outcome = CellOutcome::Kept;
  std::string text;     // the cell after the check (as it was when rejected)
  std::string message;  // the warning exactly as the designer shows it, for a rejection
};

std::string_view OutcomeText(CellOutcome outcome);  // "kept", "rewritten", ...

// A cell that must never be sent to the tester, and the warning without its "Step" + row
// prefix: a text with ";" or a control character, a text outside its column's choices, an
// unknown function or one the model lacks, a step number outside 1..100 or used twice, a
// step beyond the hundredth.
struct CellProblem {
  int col = 0;
  std::string message;
};
std::vector<CellProblem> StepCellProblems(const Grid& grid, int step, const ModelInfo* model);

// Checks the grid's steps and applies the rewrites to it; rejected cells stay as they were.
// The cell problems above are reported as rejections too.
std::vector<CellReport> CheckProcedure(Grid& grid, const CheckContext& context);

}  // namespace hvt
