// The designer's Save and Open buttons: the dialogs, the file-name rule, the overwrite
// questions and the designer's mode around them.
#pragma once

#include <string>
#include <string_view>

namespace hvt {

struct HvtForm;
struct Run;

inline constexpr std::string_view kSaveProcedureTitle = "Save Procedure Designer Data";
inline constexpr std::string_view kOpenProcedureTitle = "Open Procedure Designer Data";
inline constexpr std::string_view kFileNameFormatError = "File name format Error !";
inline constexpr std::string_view kDiscardProcedureQuestion =
    "The procedure on screen has not been saved. Discard its changes ?";

// The procedure's cells as one text, to tell whether it changed since it was opened or
// saved; the state after opening or saving; whether what is shown is unsaved.
std::string ProcedureSnapshot(const HvtForm& form);
void MarkProcedureSaved(HvtForm& form);
bool ProcedureUnsaved(const HvtForm& form);

void ProDesSaveBtnClick(Run& run);
void ProDesOpenBtnClick(Run& run);
// New starts a fresh one-step procedure in edit mode; as Cancel it returns to view mode
// and keeps every change. Neither New nor Edit while a run goes on or is paused.
void ProDesNewBtnClick(Run& run);
void ProDesEditBtnClick(Run& run);
// Open without the dialog (a recent file, the last one at start): asked and refused as Open.
void OpenProcedureFile(Run& run, const std::string& path);
// What Open does with the file chosen.
void OpenChosenProcedure(Run& run, const std::string& chosen);

// Asks before a chosen file is replaced; true when the save may go on. `confirmed` is set
// when the question was answered OK for `path`.
bool ConfirmOverwrite(HvtForm& form, const std::string& path, std::string& confirmed);

}  // namespace hvt
