/*
 * Switches the designer page between view and edit mode by setting its buttons and grid together.
 * Edit mode disables Load, Edit and Open, enables Save and Insert Step, turns New into Cancel, and
 * makes data rows editable with grid navigation on. View mode does the reverse. InEditMode reads
 * the mode back from the Save button.
 */
#include "designer/designer_modes.h"

#include <string>

#include "designer/step_record.h"
#include "shell/hvt_form.h"

namespace hvt {

void SetDesignerMode(HvtForm& form, std::string_view mode) {
  bool edit = false;
  if (mode == kModeNew || mode == kModeEdit) {
    edit = true;
  } else if (mode != kModeDefault && mode != kModeSave && mode != kModeCancel) {
    // An unknown word returns before anything is touched.
    return;
  }
  form.ProDesLoadBtn.enabled = !edit;
  form.ProDesEditBtn.enabled = !edit;
  form.ProDesNewBtn.enabled = true;
  form.ProDesNewBtn.caption = edit ? "Cancel" : "New";
  form.ProDesOpenBtn.enabled = !edit;
  form.ProDesSaveBtn.enabled = edit;
  form.ProDesInsertStepBtn.enabled = edit;

  Grid& grid = form.ProDesGrid;
  grid.editing = edit;
  // Row 0 is skipped, so its read-only marks are left as they are.
  for (int row = 1; row < grid.RowCount(); ++row) {
    for (int col = 0; col < grid.ColCount(); ++col) grid.SetReadOnly(col, row, !edit);
  }
  grid.navigation = GridNavigation{edit, edit, edit, edit, edit};
}

bool InEditMode(const HvtForm& form) {
  return form.ProDesSaveBtn.enabled;
}

}  // namespace hvt
