// Fixed texts of the window and of the About box.
#pragma once

#include <string_view>

namespace hvt {

// Becomes HvtForm::Caption in its constructor.
inline constexpr std::string_view kWindowCaption = "HVT-7000 Series";
// The TypeModeNoLab banner's caption.
inline constexpr std::string_view kFamilyBanner = "HVT-7000";
inline constexpr std::string_view kApplicationTitle = "HVT-7000";
// Copied into form.WarningCaption by InitSession, and used as the title of every warning box.
inline constexpr std::string_view kWarningCaption = "Warning";
// Copied into form.VersionText by InitSession.
inline constexpr std::string_view kVersionText = "Version:1.190808";
#ifndef HVT_VERSION
// A build that does not define HVT_VERSION reports "unknown".
#define HVT_VERSION "unknown"
#endif
// The station software's version (the build's own), for --version.
inline constexpr std::string_view kStationVersion = HVT_VERSION;

inline constexpr std::string_view kTestMonitorPageCaption = "Test Status Monitor";
inline constexpr std::string_view kProcedureDesignerPageCaption = "Procedure Designer";
inline constexpr std::string_view kDemoPageCaption = "Demo";

inline constexpr std::string_view kAboutCaption = "About";
// The About box's version line, spaced differently from kVersionText.
inline constexpr std::string_view kAboutVersion = "Version :  1.190808";
inline constexpr std::string_view kAboutProductLabel = "Product Name : ";
inline constexpr std::string_view kAboutProductName = "HVT-7000 Series";

inline constexpr std::string_view kAlreadyOpenedMessage = "'' HVT-7000 '' has already been opened!";
// Shown by FormCloseQuery and PagesChange when the designer holds unsaved edits.
inline constexpr std::string_view kNotSavedMessage = " ''Procedure Designer'' has not been save ";
// The plain quit question, used when no test records are outstanding.
inline constexpr std::string_view kSureToQuitMessage = "Sure to quit ?";

}  // namespace hvt
