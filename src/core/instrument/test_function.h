// The instrument's vocabulary: its four test functions and the units of a step's values,
// each with the text that the grid, the files and the instrument use.
#pragma once

#include <optional>
#include <string_view>

namespace hvt {

enum class TestFunction { ACW, DCW, IR, GB };

// "ACW", "DCW", "IR", "GB".
std::string_view FunctionText(TestFunction function);
// The function of an exact text; empty for any other text.
std::optional<TestFunction> ParseFunction(std::string_view text);

// AC or DC withstanding voltage: the functions with a mA Hi_Set, ARC and Ground.
inline bool IsWithstand(TestFunction function) {
  return function == TestFunction::ACW || function == TestFunction::DCW;
}

enum class Unit { Kilovolt, Ampere, Milliampere, Megohm, Gigohm, Milliohm };

// "KV", "A", "mA", "M_ohm", "G_ohm", "m_ohm".
std::string_view UnitText(Unit unit);
std::optional<Unit> ParseUnit(std::string_view text);

}  // namespace hvt
