// Layout of the Test Result grid.
#pragma once

#include <array>
#include <string_view>

namespace hvt {

extern const std::array<std::string_view, 20> kTestResultHeaders;
inline constexpr std::string_view kMeasureCaptionLine1 = "Measure";
inline constexpr std::string_view kMeasureCaptionLine2 = " Volt/Current  Current/Res.   Time";

}  // namespace hvt
