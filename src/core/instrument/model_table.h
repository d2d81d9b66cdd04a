// The nine instrument models and the groups that every model-dependent rule keys on. A
// model rule is an exact comparison of the model name with the names of a group.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "instrument/test_function.h"

namespace hvt {

enum class Series { A, B };
enum class LabelGroup { OneFunction, TwoFunctions, ThreeFunctions, FourFunctions };
enum class DcwPowerClass { None, Watts50, Watts100 };
enum class IrKind { None, Megohm, Gigohm };

struct ModelInfo {
  std::string_view name;
  Series series;
  std::vector<TestFunction> functions;  // in the order of the Function drop-down list
  LabelGroup labelGroup;
  DcwPowerClass dcwPower;
  IrKind irKind;

  bool Offers(TestFunction function) const;
};

// The models in the order in which the program lists them.
std::span<const ModelInfo> Models();

// The model of that exact name, or null.
const ModelInfo* FindModel(std::string_view name);

bool IsSeriesAModel(std::string_view name);
bool IsSeriesBModel(std::string_view name);
bool Is50WDcwModel(std::string_view name);
bool Is100WDcwModel(std::string_view name);
bool IsMegohmIrModel(std::string_view name);
bool IsGigohmIrModel(std::string_view name);
bool IsIrModel(std::string_view name);

// The Function drop-down items for a model; empty for no model or another name.
std::vector<std::string_view> FunctionsOf(std::string_view name);

}  // namespace hvt
