/*
 * Checks and repairs UTF-8 text. SequenceLength measures the well-formed sequence at the front of
 * a view. It rejects overlong forms, surrogates and code points above U+10FFFF. IsValidUtf8 and
 * ValidUtf8 both walk the text by cutting off that length again and again. IsValidUtf8 stops at
 * the first bad byte. ValidUtf8 copies good sequences unchanged and re-encodes each bad byte as
 * the two-byte form of the Latin-1 character with that value.
 */
#include "common/utf8_text.h"

namespace hvt {
namespace {

// The length of the valid UTF-8 sequence at the start of `text`; 0 when there is none.
size_t SequenceLength(std::string_view text) {
  // Precondition: `text` is not empty, because byte(0) is read unconditionally; both callers call
  // this only while text remains.
  const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // The size test comes first, so byte(1) and later bytes are read only when they exist. Example:
  // C3 A9 has lead C3, so length 2, and A9 lies in 80..BF, so the result is 2. ED A0 80 gives 0
  // because A0 is above the 9F limit set for ED.
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const size_t length = SequenceLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::string ValidUtf8(std::string_view text) {
  std::string valid;
  // The result is at least as long as the input and at most twice as long.
  valid.reserve(text.size());
  while (!text.empty()) {
    const size_t length = SequenceLength(text);
    if (length > 0) {
      valid.append(text.substr(0, length));
      text.remove_prefix(length);
      continue;
    }
    // Only bytes 0x80 and up reach here, since lower bytes always form a one-byte sequence. So the
    // lead written is C2 or C3: a lone 0xE9 becomes C3 A9.
    const auto byte = static_cast<unsigned char>(text.front());
    valid += static_cast<char>(0xC0 | (byte >> 6));
    valid += static_cast<char>(0x80 | (byte & 0x3F));
    text.remove_prefix(1);
  }
  return valid;
}

}  // namespace hvt
