#include "files/procedure_buttons.h"

#include <filesystem>
#include <string>

#include "designer/designer_modes.h"
#include "files/file_frame.h"
#include "files/procedure_file.h"
#include "shell/hvt_form.h"

namespace hvt {
namespace {

bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

FileDialogRequest ProcedureDialog(const HvtForm& form, std::string_view title) {
  return {std::string(title), form.ProcedureDir, form.ProDesSaveDialogFileName,
          std::string(kTextFileFilter), std::string(kTextFileExtension)};
}

void Warn(HvtForm& form, const std::string& text) {
  form.ui.ShowBox(form.WarningCaption, text, BoxIcon::Warning, BoxButtons::Ok);
}

void EndSave(HvtForm& form) {
  form.FocusedControl = Focus::ProDesPanel;
  form.RejectPending = false;
}

}  // namespace

bool ConfirmOverwrite(HvtForm& form, const std::string& path, std::string& confirmed) {
  if (!Exists(path) || confirmed == path) return true;
  if (form.ui.ShowBox(form.WarningCaption, std::string(kOverwriteQuestion), BoxIcon::Warning,
                      BoxButtons::OkCancel) != BoxAnswer::Ok) {
    return false;
  }
  confirmed = path;
  return true;
}

void ProDesSaveBtnClick(HvtForm& form) {
  if (form.InputInvalid) return;
  SetDesignerMode(form, kModeSave);
  form.Downloaded = false;
  const std::optional<std::string> chosen =
      form.ui.SaveFileDialog(ProcedureDialog(form, kSaveProcedureTitle));
  if (!chosen) {
    EndSave(form);
    return;
  }
  form.ProDesSaveDialogFileName = FileNameOf(*chosen);
  std::string confirmed;
  if (!ConfirmOverwrite(form, *chosen, confirmed)) {
    EndSave(form);
    return;
  }
  const std::string path = ApplySuffixRule(*chosen, kProDesStem);
  if (!ConfirmOverwrite(form, path, confirmed)) {
    EndSave(form);
    return;
  }
  const std::string previousCaption = form.ProDesGroupBox.caption;
  form.ProDesGroupBox.caption = FileNameOf(path);
  if (const std::string error = WriteProcedureFile(form, path); !error.empty()) {
    // Nothing was saved: the procedure stays in edit mode, unsaved, and the old file (if
    // any) is as it was.
    form.ProDesGroupBox.caption = previousCaption;
    SetDesignerMode(form, kModeEdit);
    Warn(form, "Cannot save " + path + ": " + error);
  }
}

void ProDesOpenBtnClick(HvtForm& form) {
  if (!RunIdle(form)) {
    Warn(form, std::string(kTestingMessage));
    return;
  }
  SetDesignerMode(form, kModeDefault);
  FileDialogRequest request = ProcedureDialog(form, kOpenProcedureTitle);
  request.fileName.clear();
  const std::optional<std::string> chosen = form.ui.OpenFileDialog(request);
  if (!chosen) {
    if (form.Downloaded) form.ProDesLoadBtn.enabled = false;
    return;
  }
  if (!HasStem(*chosen, kProDesStem)) {
    Warn(form, std::string(kFileNameFormatError));
    return;
  }
  std::vector<ReplacedCell> replaced;
  if (const std::string error = ReadProcedureFile(form, *chosen, &replaced); !error.empty()) {
    // The procedure on screen stays: a file that cannot be read replaces nothing.
    Warn(form, "Cannot open " + *chosen + ": " + error);
    if (form.Downloaded) form.ProDesLoadBtn.enabled = false;
    return;
  }
  form.ProDesGroupBox.caption = FileNameOf(*chosen);
  form.Downloaded = false;
  // A number cell that held no number was replaced; a limit may now be off, so say which.
  if (!replaced.empty())
    Warn(form, std::string(kReplacedCellsHeading) + ReplacedCellsText(replaced));
}

}  // namespace hvt
