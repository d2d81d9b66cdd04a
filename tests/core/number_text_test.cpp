/*
 * Checks the number text helpers. FormatRounded, FormatPattern and RoundValue round halves away
 * from zero, FormatFixed keeps printf rounding, FormatGeneral writes plain shortest text, and the
 * parsers accept or reject given texts, all unchanged under a decimal-comma locale.
 */
#include "common/number_text.h"

#include <gtest/gtest.h>

namespace hvt {
namespace {

struct RoundCase {
  double value;
  int decimals;
  const char* text;
};

TEST(NumberTextTest, RoundsToFiveSignificantDigitsHalvesAwayFromZero) {
  const RoundCase cases[] = {
      {1.23456, 3, "1.235"}, {2.25, 1, "2.3"},     {0.125, 2, "0.13"},    {5, 2, "5.00"},
      {20, 1, "20.0"},       {1.5, 3, "1.500"},    {12.34, 1, "12.3"},    {0.126, 2, "0.13"},
      {0.0004, 3, "0.000"},  {0.0006, 3, "0.001"}, {9.9996, 3, "10.000"}, {123.456, 3, "123.460"},
      {-2.25, 1, "-2.3"},    {0, 3, "0.000"},      {1.005, 2, "1.01"},    {999.95, 1, "1000.0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatRounded(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
  }
  // The binary sum may differ slightly from 5.002; rounding to three decimals must land on the
  // same double as the literal.
  EXPECT_DOUBLE_EQ(RoundValue(5.001 + 0.001, 3), 5.002);
}

// Unlike FormatRounded, 2.25 gives "2.2" and 0.125 gives "0.12" here.
TEST(NumberTextTest, PrintfFormKeepsItsOwnRounding) {
  EXPECT_EQ(FormatFixed(0.1, 3), "0.100");
  EXPECT_EQ(FormatFixed(1, 1), "1.0");
  EXPECT_EQ(FormatFixed(2.25, 1), "2.2");
  EXPECT_EQ(FormatFixed(0.125, 2), "0.12");
}

// integerDigits is a minimum: shorter integer parts are padded with zeros, and 12345 keeps all
// five digits at a width of four.
TEST(NumberTextTest, PatternForms) {
  const struct {
    double value;
    int integerDigits;
    int decimals;
    const char* text;
  } cases[] = {
      {5, 2, 2, "05.00"},     {1.5, 3, 1, "001.5"},  {100, 4, 0, "0100"},  {0.5, 1, 3, "0.500"},
      {30, 3, 1, "030.0"},    {25, 2, 2, "25.00"},   {0.1, 3, 1, "000.1"}, {2.25, 3, 1, "002.3"},
      {12345, 4, 0, "12345"}, {0.05, 3, 1, "000.1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatPattern(c.value, c.integerDigits, c.decimals), c.text) << c.value;
  }
}

TEST(NumberTextTest, GeneralFormIsShortestWithoutExponent) {
  EXPECT_EQ(FormatGeneral(1.5 + 0.00005), "1.50005");
  EXPECT_EQ(FormatGeneral(0.1 + 0.00005), "0.10005");
  EXPECT_EQ(FormatGeneral(30 + 0.00005), "30.00005");
  EXPECT_EQ(FormatGeneral(2), "2");
  EXPECT_EQ(FormatGeneral(12.3), "12.3");
  EXPECT_EQ(FormatGeneral(0.00005), "0.00005");
}

TEST(NumberTextTest, DecimalText) {
  // Only digits and points are checked, not how many points, so "1..2" and "." pass; any sign,
  // space, comma or exponent fails.
  for (const char* text : {"1", "1..2", "0.500", ".", "007"}) {
    EXPECT_TRUE(IsDecimalText(text)) << text;
  }
  for (const char* text : {"", "-1", " 1", "1,5", "1e3", "+1", "1 "}) {
    EXPECT_FALSE(IsDecimalText(text)) << text;
  }
}

TEST(NumberTextTest, ParsesNumbersWithAPoint) {
  EXPECT_EQ(ParseNumber("1.5"), 1.5);
  EXPECT_EQ(ParseNumber(" 2"), 2.0);
  EXPECT_EQ(ParseNumber("-0.5"), -0.5);
  EXPECT_EQ(ParseNumber("1e3"), 1000.0);
  for (const char* text : {"", ".", "1,5", "abc", "1.2.3", "inf", "nan"}) {
    EXPECT_FALSE(ParseNumber(text).has_value()) << text;
  }
  // An empty text counts as zero for whole numbers, while ParseNumber rejects it.
  EXPECT_EQ(ParseWholeNumber(""), 0);
  EXPECT_EQ(ParseWholeNumber(" 12 "), 12);
  EXPECT_FALSE(ParseWholeNumber("1.5").has_value());
}

}  // namespace
}  // namespace hvt

#include <clocale>
#include <cstdlib>
#include <filesystem>

#include "form_fixture.h"

namespace hvt {
namespace {

// A German locale writes "1,5"; numbers shown or sent must keep their '.'. The locale is
// compiled into a temporary folder, so the test needs no installed locale.
TEST(NumberTextLocaleTest, DecimalCommaLocaleChangesNothing) {
#ifdef _WIN32
  if (!std::setlocale(LC_NUMERIC, "de-DE")) GTEST_SKIP() << "no German locale here";
#else
  const testing::TempFolder temp;
  const auto& folder = temp.Path();
  const std::string command =
      "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  // The test goes on if the locale file exists even when localedef reports a failure.
  if (std::system(command.c_str()) != 0 && !std::filesystem::exists(folder / "de_DE.UTF-8")) {
    GTEST_SKIP() << "localedef cannot build de_DE here";
  }
  setenv("LOCPATH", folder.c_str(), 1);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE not usable";
#endif
  const std::string fixed = FormatFixed(1.5, 3);
  const std::string general = FormatGeneral(1.5 + 0.00005);
  const double rounded = RoundValue(1.23456, 3);
  const double firmware = DecimalTextValue("3.02");
  // The C locale is restored before any check, so later tests run with a point whatever the
  // outcome here.
  std::setlocale(LC_NUMERIC, "C");
#ifndef _WIN32
  unsetenv("LOCPATH");
#endif
  EXPECT_EQ(fixed, "1.500");
  EXPECT_EQ(general, "1.50005");
  EXPECT_DOUBLE_EQ(rounded, 1.235);
  EXPECT_DOUBLE_EQ(firmware, 3.02);
}

// Reading stops at the first character that cannot continue a number; no number at all gives 0.
TEST(NumberTextTest, DecimalTextValueReadsTheLeadingNumber) {
  EXPECT_DOUBLE_EQ(DecimalTextValue("3.02"), 3.02);
  EXPECT_DOUBLE_EQ(DecimalTextValue("1..2"), 1);
  EXPECT_DOUBLE_EQ(DecimalTextValue("."), 0);
  EXPECT_DOUBLE_EQ(DecimalTextValue(""), 0);
}

}  // namespace
}  // namespace hvt
