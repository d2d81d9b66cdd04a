// The designer's Save and Open buttons: the dialogs, the file-name rule, the overwrite
// questions and the designer's mode around them.
#pragma once

#include <string_view>

namespace hvt {

struct HvtForm;

inline constexpr std::string_view kSaveProcedureTitle = "Save Procedure Designer Data";
inline constexpr std::string_view kOpenProcedureTitle = "Open Procedure Designer Data";
inline constexpr std::string_view kFileNameFormatError = "File name format Error !";

void ProDesSaveBtnClick(HvtForm& form);
void ProDesOpenBtnClick(HvtForm& form);

// Asks before a chosen file is replaced; true when the save may go on. `confirmed` is set
// when the question was answered OK for `path`.
bool ConfirmOverwrite(HvtForm& form, const std::string& path, std::string& confirmed);

}  // namespace hvt
