/*
 * Converts between doubles and decimal text without the C locale. The rounded and pattern forms
 * run through three steps. ToDigits takes the shortest round-trip digits, RoundDigits rounds those
 * decimal digits half away from zero, and WriteDigits lays them out with zero-filled integer
 * digits and fixed decimals. Because rounding works on the decimal digits rather than the binary
 * value, 1.005 to two decimals gives "1.01". Parsing trims blanks and a leading '+' before
 * from_chars.
 */
#include "common/number_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace hvt {
namespace {

// A non-negative decimal as its digits and the position of the decimal point: the value
// is 0.d1d2d3... x 10^pointPos.
struct DecimalDigits {
  std::string digits;
  // Empty digits mean zero; otherwise the first digit is nonzero and no trailing zeros remain
  // after rounding.
  int pointPos = 0;
};

// The shortest digits that read back as the same double: the decimal value as typed, so
// that 1.005 rounds as the 1.005 the operator wrote.
DecimalDigits ToDigits(double magnitude) {
  DecimalDigits result;
  if (magnitude == 0.0) return result;
  char buffer[64];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  if (ec != std::errc()) return result;
  std::string text(buffer, end);
  const auto ePos = text.find('e');
  // Reads the exponent after 'e': 0.05 prints as "5e-02", giving digits "5" and pointPos -1, that
  // is 0.5 x 10^-1.
  const int exponent = std::atoi(text.c_str() + ePos + 1);
  for (size_t i = 0; i < ePos; ++i) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) result.digits += text[i];
  }
  result.pointPos = exponent + 1;
  return result;
}

// Rounds to `keep` significant digits, halves away from zero; keep may be 0 or negative
// (the value then rounds to 0 or to one unit of the first dropped place).
DecimalDigits RoundDigits(DecimalDigits value, int keep) {
  if (value.digits.empty()) return value;
  // When keep is 0 the first digit decides: 0.6 with no decimals has digits "6", pointPos 0 and
  // keep 0, so it rounds up to "1" with pointPos 1.
  if (keep < 0) return {};
  if (static_cast<int>(value.digits.size()) <= keep) return value;
  const bool roundUp = value.digits[keep] >= '5';
  value.digits.resize(keep);
  if (roundUp) {
    int i = keep - 1;
    while (i >= 0 && value.digits[i] == '9') value.digits[i--] = '0';
    if (i >= 0) {
      ++value.digits[i];
    } else {
      value.digits.insert(value.digits.begin(), '1');
      ++value.pointPos;
    }
  }
  while (!value.digits.empty() && value.digits.back() == '0') value.digits.pop_back();
  if (value.digits.empty()) value.pointPos = 0;
  return value;
}

std::string WriteDigits(const DecimalDigits& value, bool negative, int integerDigits,
                        int decimals) {
  std::string integerPart;
  std::string fraction;
  // A pointPos of 0 or less leaves the integer part empty until it is zero-filled to
  // integerDigits.
  for (int place = value.pointPos - 1; place >= 0; --place) {
    const int index = value.pointPos - 1 - place;
    integerPart += index < static_cast<int>(value.digits.size()) ? value.digits[index] : '0';
  }
  for (int i = 0; i < decimals; ++i) {
    const int index = value.pointPos + i;
    // Negative indexes are the zeros right after the point: 0.05 with two decimals writes index -1
    // as '0' and index 0 as '5', giving "0.05".
    fraction +=
        index >= 0 && index < static_cast<int>(value.digits.size()) ? value.digits[index] : '0';
  }
  if (static_cast<int>(integerPart.size()) < integerDigits) {
    integerPart.insert(0, integerDigits - integerPart.size(), '0');
  }
  const bool isZero = value.digits.empty();
  // A negative value that rounds to zero is written without a sign: -0.001 with two decimals is
  // "0.00".
  std::string text = (negative && !isZero) ? "-" : "";
  text += integerPart;
  if (decimals > 0) text += "." + fraction;
  return text;
}

std::string RoundAndWrite(double value, int integerDigits, int decimals, int maxSignificant) {
  if (!std::isfinite(value)) return FormatFixed(value, decimals);
  DecimalDigits digits = ToDigits(std::fabs(value));
  // Keeps the digits down to the last decimal place, capped at maxSignificant: 123456.78 with two
  // decimals has pointPos 6, so keep is min(5, 8), which is 5, and the result is "123460.00".
  const int keep = std::min(maxSignificant, digits.pointPos + decimals);
  digits = RoundDigits(digits, keep);
  return WriteDigits(digits, value < 0, integerDigits, decimals);
}

}  // namespace

bool IsDecimalText(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.')) return false;
  }
  return true;
}

// Formatting and parsing go through to_chars and from_chars, which ignore the C locale: a
// window toolkit that sets the user's locale must not turn "1.5" into "1,5".
std::string FormatFixed(double value, int decimals) {
  char buffer[400];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // A value and decimals count too long for the buffer give "0".
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

std::string FormatRounded(double value, int decimals) {
  return RoundAndWrite(value, 1, decimals, 5);
}

double RoundValue(double value, int decimals) {
  // An infinite or NaN value does not parse back and becomes 0.
  return ParseNumber(FormatRounded(value, decimals)).value_or(0);
}

std::string FormatPattern(double value, int integerDigits, int decimals) {
  return RoundAndWrite(value, integerDigits, decimals, 17);
}

std::string FormatGeneral(double value) {
  char buffer[400];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  // Values that general form writes with an exponent are redone in fixed form with trailing zeros
  // stripped: 1e-5 becomes "0.000010000000000" and then "0.00001".
  std::string text(buffer, ec == std::errc() ? end : buffer);
  if (text.find_first_of("eE") == std::string::npos) return text;
  const auto fixed =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 15);
  text.assign(buffer, fixed.ec == std::errc() ? fixed.ptr : buffer);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

std::optional<double> ParseNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  // from_chars rejects a leading '+', so it is dropped here; "+-1" still fails.
  if (text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // Trailing text, overflow, and "inf" or "nan" all give no value.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

double DecimalTextValue(std::string_view text) {
  double value = 0;
  auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // Fixed format reads no exponent: "1e5" is 1 and "3.02abc" is 3.02.
  return ec == std::errc() ? value : 0;
}

std::optional<long long> ParseWholeNumber(std::string_view text) {
  const std::string trimmed = Trim(text);
  // A blank text is 0, not an error.
  if (trimmed.empty()) return 0;
  std::string_view digits = trimmed;
  if (digits.front() == '+') digits.remove_prefix(1);
  long long value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A value out of the long long range fails with result_out_of_range and gives no value.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::string Trim(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return std::string(text.substr(begin, end - begin));
}

std::string ToUpper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

}  // namespace hvt
