// Text that enters from outside (a command line, a procedure file, the instrument) and goes
// into records and JSON, which take only UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace hvt {

bool IsValidUtf8(std::string_view text);

// `text` as valid UTF-8: each byte that is not part of a valid sequence read as Latin-1
// (the procedure files' and the instrument's own single-byte text), the rest kept.
std::string ValidUtf8(std::string_view text);

}  // namespace hvt
