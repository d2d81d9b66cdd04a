#include "designer/procedure_check.h"

#include "designer/grid_editing.h"
#include "designer/step_record.h"
#include "designer/validation.h"
#include "shell/components.h"

namespace hvt {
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
  }
  return "no-limit";
}

std::vector<CellReport> CheckProcedure(Grid& grid, const CheckContext& context) {
  std::vector<CellReport> reports;
  for (int step = 1; step < grid.RowCount(); ++step) {
    for (int col = 0; col < kProDesColumns; ++col) {
      const int code = CheckOfColumn(col, grid.Cell(kColArcMode, step));
      if (code == 0) continue;
      // A cell the designer never lets be typed (the ramp of a ground-bond step) is not
      // checked either.
      if (!StepCellTypeable(col, grid.Cell(kColFunction, step), grid.Cell(kColArcMode, step),
                            context.model)) {
        continue;
      }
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
          for (const CellWrite& write : result.writes) grid.SetCell(write.col, step, write.text);
          report.text = grid.Cell(col, step);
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
