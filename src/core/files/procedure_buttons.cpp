/*
 * Handles the designer's New, Edit, Save and Open buttons, and opening a file by its path. New,
 * Edit and Open refuse while a run is not idle, and New and Open ask before they discard a
 * procedure that ProcedureUnsaved reports. Save gets a name, applies the suffix rule, asks about
 * overwriting and then writes. The saved state is a text snapshot of the grid in
 * form.SavedProcedure; MarkProcedureSaved takes it after each successful save or open, and
 * comparing it with the grid tells whether the screen is unsaved.
 */
#include "files/procedure_buttons.h"

#include <filesystem>
#include <string>

#include "designer/designer_modes.h"
#include "designer/step_record.h"
#include "files/file_frame.h"
#include "files/procedure_file.h"
#include "run/run.h"
#include "shell/hvt_form.h"

namespace hvt {
namespace {

bool Exists(const std::string& path) {
  std::error_code error;
  // The error_code form turns a failed check into false, so a place that cannot be checked counts
  // as no file and gets no overwrite question.
  return std::filesystem::exists(path, error);
}

FileDialogRequest ProcedureDialog(const HvtForm& form, std::string_view title) {
  // The default name is the last name picked in the save dialog.
  return {std::string(title), form.ProcedureDir, form.ProDesSaveDialogFileName,
          std::string(kTextFileFilter), std::string(kTextFileExtension)};
}

void Warn(HvtForm& form, const std::string& text) {
  form.ui.ShowBox(form.WarningCaption, text, BoxIcon::Warning, BoxButtons::Ok);
}

// Every early end of Save comes here: focus goes back to the designer panel and RejectPending is
// cleared.
void EndSave(HvtForm& form) {
  form.FocusedControl = Focus::ProDesPanel;
  form.RejectPending = false;
}

// New or Open over a procedure not saved as shown: the operator is asked first.
bool DiscardRefused(HvtForm& form) {
  // Returns true when the operator declines, so the caller stops; nothing is asked when the screen
  // matches the last save or open.
  if (!ProcedureUnsaved(form)) return false;
  return form.ui.ShowBox(form.WarningCaption, std::string(kDiscardProcedureQuestion),
                         BoxIcon::Warning, BoxButtons::OkCancel) != BoxAnswer::Ok;
}

bool RefusedWhileTesting(Run& run) {
  if (RunIdle(run)) return false;
  Warn(run.form, std::string(kTestingMessage));
  return true;
}

}  // namespace

void ProDesNewBtnClick(Run& run) {
  HvtForm& form = run.form;
  if (RefusedWhileTesting(run)) return;
  // While a procedure is being edited, this button carries the Cancel caption and only leaves that
  // mode, without the discard question.
  if (form.ProDesNewBtn.caption == "Cancel") {
    SetDesignerMode(form, kModeCancel);
    return;
  }
  if (DiscardRefused(form)) return;
  SetDesignerMode(form, kModeNew);
  form.DeletedSteps.clear();
  form.ProDesGroupBox.caption = std::string(kNewProcedureCaption);
  run.Downloaded = false;
  Grid& grid = form.ProDesGrid;
  // Clears Step_Name through Ground on every step row, then keeps only the heading row and one
  // step, which WriteDefaultStep fills.
  grid.ClearRect(kColStepName, 1, kColGround, grid.RowCount() - 1);
  grid.SetRowCount(2);
  form.StepCount = 1;
  form.InputInvalid = false;
  WriteDefaultStep(form, 1);
}

void ProDesEditBtnClick(Run& run) {
  if (RefusedWhileTesting(run)) return;
  SetDesignerMode(run.form, kModeEdit);
}

std::string ProcedureSnapshot(const HvtForm& form) {
  std::string snapshot;
  const Grid& grid = form.ProDesGrid;
  for (int row = 1; row < grid.RowCount(); ++row) {
    // Each cell ends in a tab and each row in a newline, starting below the heading row, so moving
    // a text to a neighbouring cell still changes the snapshot.
    for (int col = 0; col < grid.ColCount(); ++col) snapshot += grid.Cell(col, row) + '\t';
    snapshot += '\n';
  }
  return snapshot;
}

void MarkProcedureSaved(HvtForm& form) {
  form.SavedProcedure = ProcedureSnapshot(form);
  form.DeletedSteps.clear();
}

bool ProcedureUnsaved(const HvtForm& form) {
  // Edit mode counts as unsaved even when no cell changed.
  return InEditMode(form) || ProcedureSnapshot(form) != form.SavedProcedure;
}

bool ConfirmOverwrite(HvtForm& form, const std::string& path, std::string& confirmed) {
  // With `confirmed`, the two calls in Save ask only once: when the suffix rule leaves the chosen
  // path unchanged, the second call finds it confirmed and does not ask again.
  if (!Exists(path) || confirmed == path) return true;
  if (form.ui.ShowBox(form.WarningCaption, std::string(kOverwriteQuestion), BoxIcon::Warning,
                      BoxButtons::OkCancel) != BoxAnswer::Ok) {
    return false;
  }
  confirmed = path;
  return true;
}

void ProDesSaveBtnClick(Run& run) {
  HvtForm& form = run.form;
  // An invalid cell blocks Save before any mode change or dialog.
  if (form.InputInvalid) return;
  SetDesignerMode(form, kModeSave);
  run.Downloaded = false;
  const std::optional<std::string> chosen =
      form.ui.SaveFileDialog(ProcedureDialog(form, kSaveProcedureTitle));
  if (!chosen) {
    EndSave(form);
    return;
  }
  // The chosen name is remembered even if the save is cancelled after this.
  form.ProDesSaveDialogFileName = FileNameOf(*chosen);
  std::string confirmed;
  if (!ConfirmOverwrite(form, *chosen, confirmed)) {
    EndSave(form);
    return;
  }
  // The overwrite question is asked again for the path the suffix rule makes, because that can be
  // a different file that already exists.
  const std::string path = ApplySuffixRule(*chosen, kProDesStem);
  if (!ConfirmOverwrite(form, path, confirmed)) {
    EndSave(form);
    return;
  }
  const std::string previousCaption = form.ProDesGroupBox.caption;
  // The caption shows the new file name before writing and is put back if the write fails.
  form.ProDesGroupBox.caption = FileNameOf(path);
  if (const std::string error = WriteProcedureFile(form, path); !error.empty()) {
    // Nothing was saved: the procedure stays in edit mode, unsaved, and the old file (if
    // any) is as it was.
    form.ProDesGroupBox.caption = previousCaption;
    SetDesignerMode(form, kModeEdit);
    Warn(form, "Cannot save " + path + ": " + error);
    return;
  }
  form.ProcedurePath = path;
  // Only a file that was written becomes the saved state.
  MarkProcedureSaved(form);
}

void ProDesOpenBtnClick(Run& run) {
  HvtForm& form = run.form;
  if (RefusedWhileTesting(run)) return;
  if (DiscardRefused(form)) return;
  SetDesignerMode(form, kModeDefault);
  FileDialogRequest request = ProcedureDialog(form, kOpenProcedureTitle);
  // Open starts with no default name, unlike Save.
  request.fileName.clear();
  const std::optional<std::string> chosen = form.ui.OpenFileDialog(request);
  if (!chosen) {
    // When the dialog is cancelled after a download, the Load button is disabled.
    if (run.Downloaded) form.ProDesLoadBtn.enabled = false;
    return;
  }
  OpenChosenProcedure(run, *chosen);
}

void OpenProcedureFile(Run& run, const std::string& path) {
  if (RefusedWhileTesting(run) || DiscardRefused(run.form)) return;
  SetDesignerMode(run.form, kModeDefault);
  OpenChosenProcedure(run, path);
}

void OpenChosenProcedure(Run& run, const std::string& chosen) {
  HvtForm& form = run.form;
  // The name must carry the stem right before its last four characters; this is checked before the
  // file is read, and a name that fails changes nothing.
  if (!HasStem(chosen, kProDesStem)) {
    Warn(form, std::string(kFileNameFormatError));
    return;
  }
  std::vector<ReplacedCell> replaced;
  if (const std::string error = ReadProcedureFile(form, chosen, &replaced); !error.empty()) {
    // The procedure on screen stays: a file that cannot be read replaces nothing.
    Warn(form, "Cannot open " + chosen + ": " + error);
    if (run.Downloaded) form.ProDesLoadBtn.enabled = false;
    return;
  }
  form.ProDesGroupBox.caption = FileNameOf(chosen);
  form.ProcedurePath = chosen;
  // A newly opened procedure has not been downloaded yet.
  run.Downloaded = false;
  MarkProcedureSaved(form);
  // A number cell that held no number was replaced; a limit may now be off, so say which.
  if (!replaced.empty())
    Warn(form, std::string(kReplacedCellsHeading) + ReplacedCellsText(replaced));
}

}  // namespace hvt
