/*
 * Converts each test function and unit to its text, and a text back to its function or unit, using
 * two fixed pair tables. Two generic linear lookups serve both tables. Parsing is an exact,
 * case-sensitive comparison, so "M_ohm" and "m_ohm" are different units and "acw" parses to
 * nothing.
 */
#include "instrument/test_function.h"

#include <array>
#include <utility>

namespace hvt {
namespace {

constexpr std::array<std::pair<TestFunction, std::string_view>, 4> kFunctionTexts = {{
    {TestFunction::ACW, "ACW"},
    {TestFunction::DCW, "DCW"},
    {TestFunction::IR, "IR"},
    {TestFunction::GB, "GB"},
}};

constexpr std::array<std::pair<Unit, std::string_view>, 6> kUnitTexts = {{
    {Unit::Kilovolt, "KV"},
    {Unit::Ampere, "A"},
    {Unit::Milliampere, "mA"},
    {Unit::Megohm, "M_ohm"},
    {Unit::Gigohm, "G_ohm"},
    {Unit::Milliohm, "m_ohm"},
}};

// A key missing from the table gives an empty view.
template <typename Key, size_t N>
std::string_view TextOf(const std::array<std::pair<Key, std::string_view>, N>& table, Key key) {
  for (const auto& [entry, text] : table) {
    if (entry == key) return text;
  }
  return {};
}

// The first entry whose text equals `text` wins; otherwise the result is nullopt, for example for
// "kV", because the table holds "KV".
template <typename Key, size_t N>
std::optional<Key> KeyOf(const std::array<std::pair<Key, std::string_view>, N>& table,
                         std::string_view text) {
  for (const auto& [entry, entryText] : table) {
    if (entryText == text) return entry;
  }
  return std::nullopt;
}

}  // namespace

std::string_view FunctionText(TestFunction function) {
  return TextOf(kFunctionTexts, function);
}

std::optional<TestFunction> ParseFunction(std::string_view text) {
  return KeyOf(kFunctionTexts, text);
}

std::string_view UnitText(Unit unit) {
  return TextOf(kUnitTexts, unit);
}

std::optional<Unit> ParseUnit(std::string_view text) {
  return KeyOf(kUnitTexts, text);
}

}  // namespace hvt
