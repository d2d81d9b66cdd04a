// The test result file: the results table as 27 fixed-width fields per row, with the
// values and units of the measured and set values apart. Written only.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace hvt {

struct HvtForm;

inline constexpr std::string_view kTestResultMarker = "**********TestResult**********";
inline constexpr std::string_view kTestResultStem = "TestMeasResult";
inline constexpr std::string_view kSaveResultTitle = "Save Test Result Data";

std::string TestResultFileText(const HvtForm& form, const std::string& path, std::time_t now);

// Writes the result table to `path`, replacing a file there only when the whole text was
// written. Empty on success, else the platform's reason.
std::string WriteTestResultFile(HvtForm& form, const std::string& path);

void MeasSaveBtnClick(HvtForm& form);

}  // namespace hvt
