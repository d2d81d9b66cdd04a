/*
 * Turns table texts into numbers. SplitQuantity reads the leading number with strtod and keeps the
 * rest as the unit. SiQuantityOf then matches that unit to kBaseUnits, either exactly or as one
 * prefix letter before a listed unit, and scales by PrefixFactor.
 */
#include "records/quantity.h"

#include <cstdlib>

namespace hvt::records {
namespace {

double PrefixFactor(char prefix) {
  switch (prefix) {
    case 'u':
      return 1e-6;
    case 'm':
      return 1e-3;
    case 'k':
    case 'K':
      return 1e3;
    case 'M':
      return 1e6;
    case 'G':
      return 1e9;
    default:
      // 0 marks an unknown prefix, and SiQuantityOf treats 0 as no match, so "2 xA" is rejected.
      return 0;
  }
}

// The units the table writes, each as its base unit: readings write resistance as "GOhm",
// limits as "G_ohm"; times are "S".
struct BaseUnit {
  const char* written;
  const char* si;
};
constexpr BaseUnit kBaseUnits[] = {{"A", "A"},      {"V", "V"}, {"Ohm", "Ohm"},
                                   {"_ohm", "Ohm"}, {"S", "s"}, {"s", "s"}};

}  // namespace

std::optional<Quantity> SplitQuantity(const std::string& text) {
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return std::nullopt;
  std::string unit(end);
  while (!unit.empty() && unit.front() == ' ') unit.erase(0, 1);
  return Quantity{number, unit};
}

std::optional<SiQuantity> SiQuantityOf(const std::string& text) {
  const auto quantity = SplitQuantity(text);
  if (!quantity) return std::nullopt;
  const std::string& unit = quantity->unit;
  for (const BaseUnit& base : kBaseUnits) {
    const std::string written(base.written);
    if (unit == written) return SiQuantity{quantity->number, base.si};
    // A prefixed unit is one letter longer than a listed one: "25.00 GOhm" is 'G' plus "Ohm", so
    // 25 × 1e9 = 2.5e10 Ohm, and "1.500 KV" gives 1500 V.
    if (unit.size() == written.size() + 1 && unit.substr(1) == written) {
      const double factor = PrefixFactor(unit.front());
      if (factor != 0) return SiQuantity{quantity->number * factor, base.si};
    }
  }
  return std::nullopt;
}

std::optional<double> QuantityValue(const std::string& text) {
  const auto quantity = SiQuantityOf(text);
  if (!quantity) return std::nullopt;
  return quantity->value;
}

}  // namespace hvt::records
