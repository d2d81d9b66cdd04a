// Number texts shared by the designer, the files, the download and the run: the fixed
// decimal forms written into cells, the pattern and general forms sent to the instrument,
// and the test for a plain decimal text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hvt {

// True when the text is not empty and holds only the digits 0-9 and '.'. "1..2" passes;
// a sign, a blank, a comma or a letter fails.
bool IsDecimalText(std::string_view text);

// printf-style fixed decimals ("%.3f").
std::string FormatFixed(double value, int decimals);

// The value rounded to at most five significant digits and to `decimals` decimals, halves
// away from zero, written with exactly `decimals` decimals: 2.25 with 1 decimal is "2.3".
std::string FormatRounded(double value, int decimals);

// FormatRounded read back as a number: the value that limit checks compare.
double RoundValue(double value, int decimals);

// Pattern forms "0.000", "00.00", "000.0", "0000": at least `integerDigits` integer digits
// (zero-filled) and exactly `decimals` decimals, halves away from zero. 5 in "00.00" is
// "05.00".
std::string FormatPattern(double value, int integerDigits, int decimals);

// The shortest decimal text with up to 15 significant digits and no trailing zeros, never
// in exponent form: 1.5 + 0.00005 is "1.50005".
std::string FormatGeneral(double value);

// Text to number with '.' as the decimal point. The whole text must be a number (leading
// blanks allowed, as the platform's conversion does); empty when it is not.
std::optional<double> ParseNumber(std::string_view text);

// The number at the start of a decimal text ("3.02" is 3.02, "1..2" is 1), 0 when none.
double DecimalTextValue(std::string_view text);

// Text to a whole number, an empty or blank text reading as 0; empty when it is not a
// whole number.
std::optional<long long> ParseWholeNumber(std::string_view text);

// Leading and trailing blanks and control characters removed.
std::string Trim(std::string_view text);

std::string ToUpper(std::string_view text);

}  // namespace hvt
