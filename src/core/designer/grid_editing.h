// Editing the procedure grid in edit mode: which cells may be edited, which in-place
// editor each gets with its drop-down list, and what a pick from a list writes into the
// rest of the row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hvt {

struct HvtForm;
struct ModelInfo;

enum class EditorKind {
  Unchanged,  // the grid keeps the editor it had
  Text,
  WholeNumber,
  DecimalNumber,
  DropDownList,
};

struct CellEditor {
  EditorKind kind = EditorKind::Unchanged;
  // WholeNumber and DecimalNumber: Typing::WholeNumber and Typing::DecimalNumber.
  int maxLength = 0;               // 0: no limit
  std::vector<std::string> items;  // the drop-down list
  bool operator==(const CellEditor&) const = default;
};

// Whether a step's cell can be typed at all, by its function, its ARC mode and the model:
// the editing rules without the designer's mode and read-only marks.
bool StepCellTypeable(int col, std::string_view function, std::string_view arcMode,
                      const ModelInfo* model);

// The texts a choice column may hold for a step of `function` on `model` (the drop-down
// list the designer offers); empty for a column without a fixed choice.
std::vector<std::string> StepCellChoices(int col, std::string_view function,
                                         const ModelInfo* model);

// False in view mode; in edit mode the rules per column, function and model.
bool ProDesGridCanEditCell(const HvtForm& form, int col, int row);

// The editor of a cell about to be edited; filling a list renumbers the steps.
CellEditor ProDesGridGetEditorType(HvtForm& form, int col, int row);

// After a pick from a drop-down list: function defaults, IR unit values, the ARC value.
void ProDesGridComboChange(HvtForm& form, int col, int row, const std::string& picked);

}  // namespace hvt
