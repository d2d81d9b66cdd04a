/*
 * Makes line text printable byte by byte. CR and LF become \r and \n, other control bytes and 0x7F
 * become lowercase \xNN, and all other bytes pass unchanged.
 */
#include "common/visible_text.h"

#include <cstdio>

namespace hvt {

std::string VisibleText(const std::string& text) {
  std::string visible;
  for (unsigned char c : text) {
    if (c == '\r') {
      visible += "\\r";
    } else if (c == '\n') {
      visible += "\\n";
    } else if (c < 0x20 || c == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      visible += escaped;
    } else {
      visible += static_cast<char>(c);
    }
  }
  return visible;
}

}  // namespace hvt
