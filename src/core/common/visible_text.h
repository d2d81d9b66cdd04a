// Text from the line made readable: line ends and other control characters written out.
#pragma once

#include <string>

namespace hvt {

// "OK\r\n" reads OK\r\n; other control characters as \xNN.
std::string VisibleText(const std::string& text);

}  // namespace hvt
