// Readings, limits and times as the result table shows them ("2.50 mA", "1.500 KV",
// "25.00 GOhm", "1 M_ohm", "1.0 S") as numbers in their unit without prefix, so that a chart
// or any SQL tool can compare them.
#pragma once

#include <optional>
#include <string>

namespace hvt::records {

// "2.50 mA" as 2.5 and "mA"; empty when the text does not start with a number.
struct Quantity {
  double number = 0;
  std::string unit;
};
std::optional<Quantity> SplitQuantity(const std::string& text);

// A quantity in its SI base unit: 0.0025 "A", 1500 "V", 2.5e10 "Ohm", 1 "s".
struct SiQuantity {
  double value = 0;
  std::string unit;
};
// Empty for "Off", "----", a bare number and other texts.
std::optional<SiQuantity> SiQuantityOf(const std::string& text);

// The value alone.
std::optional<double> QuantityValue(const std::string& text);

}  // namespace hvt::records
