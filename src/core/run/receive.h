// The serial port's received-characters event: gathers text into lines.
#pragma once

#include <cstddef>

namespace hvt {

struct Run;

// The longest unfinished line kept; the instrument's longest reply has 38 characters.
inline constexpr std::size_t kMaxRxBufferChars = 4096;

void HVTComRxChar(Run& run, int count);

}  // namespace hvt
