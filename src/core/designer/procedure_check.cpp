/*
 * Finds the cells of a procedure step that must not be sent, and runs every checked cell of the
 * whole grid through the designer's cell check as if it had been typed. CheckProcedure walks the
 * data rows in order. For each row it first reports the StepCellProblems as rejections. It then
 * runs CheckStepCell column by column, each time on a fresh read of the row, so a rewrite made for
 * one column is seen by the checks of later columns in the same step. Accepted writes go straight
 * into the grid, and rejected cells keep their text.
 */
#include "designer/procedure_check.h"

#include <algorithm>

#include "common/number_text.h"
#include "designer/grid_editing.h"
#include "designer/step_record.h"
#include "designer/validation.h"
#include "shell/components.h"

namespace hvt {
namespace {

// Puts two apostrophes on each side, so even an empty text shows as ''''.
std::string Quoted(const std::string& text) {
  return "''" + text + "''";
}

// Padded with a space on each side so it sits between the "Step<n>" prefix and the rest of the
// warning, e.g. "Step3 ''Function'' ...".
std::string ColumnName(int col) {
  return " " + Quoted(std::string(kProDesFileNames[col])) + " ";
}

// Joins the choices with ", " and adds no trailing separator; no choices give an empty text.
std::string ChoicesText(const std::vector<std::string>& choices) {
  std::string list;
  for (const std::string& choice : choices) list += (list.empty() ? "" : ", ") + choice;
  return list;
}

void StepNumberProblems(const Grid& grid, int step, std::vector<CellProblem>& problems) {
  const std::string& text = grid.Cell(kColStep, step);
  // A row past the hundredth gets only this problem and no number checks.
  if (step > kMaxSteps) {
    problems.push_back({kColStep, ColumnName(kColStep) + "the tester holds at most " +
                                      std::to_string(kMaxSteps) + " steps !"});
    return;
  }
  const std::optional<long long> number = ParseWholeNumber(text);
  if (!number || *number < 1 || *number > kMaxSteps) {
    problems.push_back(
        {kColStep, ColumnName(kColStep) + Quoted(text) + " is no step number from 1 to 100 !"});
    return;
  }
  // Only rows above this one are compared, so of two equal numbers only the lower row is reported,
  // naming the earlier row's index: rows 1 and 3 both holding "2" give row 3 "''2'' is the number
  // of step 1 as well". An earlier cell that is no number parses to empty and never matches.
  for (int earlier = 1; earlier < step; ++earlier) {
    if (ParseWholeNumber(grid.Cell(kColStep, earlier)) == number) {
      problems.push_back({kColStep, ColumnName(kColStep) + Quoted(text) +
                                        " is the number of step " + std::to_string(earlier) +
                                        " as well !"});
      return;
    }
  }
}

}  // namespace

std::vector<CellProblem> StepCellProblems(const Grid& grid, int step, const ModelInfo* model) {
  std::vector<CellProblem> problems;
  StepNumberProblems(grid, step, problems);
  const std::string& function = grid.Cell(kColFunction, step);
  for (int col = 0; col < kProDesColumns; ++col) {
    const std::string& text = grid.Cell(col, step);
    // Runs on every column, the step column too, so that column can carry both this problem and a
    // step-number problem.
    if (HasUnsafeCharacter(text)) {
      problems.push_back(
          {col, ColumnName(col) + "holds a \";\" or a control character, never sent !"});
      continue;
    }
    // An empty Function still goes to the choice test, so a step without a function is reported;
    // other empty cells are left to the cell checks.
    if (col == kColStep || (text.empty() && col != kColFunction)) continue;
    const std::vector<std::string> choices = StepCellChoices(col, function, model);
    if (choices.empty()) continue;
    if (std::find(choices.begin(), choices.end(), text) == choices.end()) {
      problems.push_back(
          {col, ColumnName(col) + Quoted(text) + " is not one of " + ChoicesText(choices) + " !"});
    }
  }
  return problems;
}

std::string_view OutcomeText(CellOutcome outcome) {
  switch (outcome) {
    case CellOutcome::Kept:
      return "kept";
    case CellOutcome::Rewritten:
      return "rewritten";
    case CellOutcome::Rejected:
      return "rejected";
    case CellOutcome::NoLimit:
      break;
    case CellOutcome::Replaced:
      return "replaced";
  }
  return "no-limit";
}

std::vector<CellReport> CheckProcedure(Grid& grid, const CheckContext& context) {
  std::vector<CellReport> reports;
  // Row 0 holds the headers.
  for (int step = 1; step < grid.RowCount(); ++step) {
    for (const CellProblem& problem : StepCellProblems(grid, step, context.model)) {
      reports.push_back({step, problem.col, CellOutcome::Rejected, grid.Cell(problem.col, step),
                         "Step" + std::to_string(step) + problem.message});
    }
    for (int col = 0; col < kProDesColumns; ++col) {
      // A zero code means this column has no check under the row's ARC mode.
      const int code = CheckOfColumn(col, grid.Cell(kColArcMode, step));
      if (code == 0) continue;
      // A cell the designer never lets be typed (the ramp of a ground-bond step) is not
      // checked either.
      if (!StepCellTypeable(col, grid.Cell(kColFunction, step), grid.Cell(kColArcMode, step),
                            context.model)) {
        continue;
      }
      // Read again for each column so that writes made for earlier columns of this step are seen.
      const RowCells before = ReadRowCells(grid, step);
      const CheckResult result = CheckStepCell(before, code, context);
      CellReport report{step, col, CellOutcome::Kept, before[col], ""};
      switch (result.outcome) {
        case CheckOutcome::Rejected:
          report.outcome = CellOutcome::Rejected;
          // The designer's warning: a step name's rule stands alone, others name the step.
          report.message = code == kCheckStepName ? result.message
                                                  : "Step" + std::to_string(step) + result.message;
          break;
        case CheckOutcome::ConversionError:
          report.outcome = CellOutcome::Rejected;
          report.message = result.message;
          break;
        case CheckOutcome::Accepted:
        case CheckOutcome::EndedEarly:
          // All of the check's writes are applied, and they may touch columns other than col;
          // report.text shows col after them.
          for (const CellWrite& write : result.writes) grid.SetCell(write.col, step, write.text);
          report.text = grid.Cell(col, step);
          // EndedEarly is reported as NoLimit whatever the text; otherwise the cell counts as
          // Rewritten only when its text changed.
          if (result.outcome == CheckOutcome::EndedEarly) {
            report.outcome = CellOutcome::NoLimit;
          } else if (report.text != before[col]) {
            report.outcome = CellOutcome::Rewritten;
          }
          break;
      }
      reports.push_back(std::move(report));
    }
  }
  return reports;
}

}  // namespace hvt
