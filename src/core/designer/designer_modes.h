// The designer's view and edit modes. The mode is the state of the page's buttons: Edit
// enabled means view mode, Save enabled means edit mode (and unsaved edits).
#pragma once

#include <string_view>

namespace hvt {

struct HvtForm;

inline constexpr std::string_view kModeDefault = "Default";
inline constexpr std::string_view kModeSave = "Save";
inline constexpr std::string_view kModeCancel = "Cancel";
inline constexpr std::string_view kModeNew = "New";
inline constexpr std::string_view kModeEdit = "Edit";

// Switches to view mode ("Default", "Save", "Cancel") or edit mode ("New", "Edit"); any
// other word changes nothing.
void SetDesignerMode(HvtForm& form, std::string_view mode);

bool InEditMode(const HvtForm& form);

inline constexpr std::string_view kTestingMessage = "''Test Procedure'' is testing !";
inline constexpr std::string_view kNewProcedureCaption = "Temp";

}  // namespace hvt
