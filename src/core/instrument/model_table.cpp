/*
 * Holds the nine instrument models and answers questions about a model by its exact name. The
 * table is built once, on first use, inside Table. Models and FindModel read it, and each
 * Is...Model predicate is FindModel plus one field test through ModelWhere. An unknown name, or a
 * case or spacing difference, finds no model, so every predicate returns false and FunctionsOf
 * returns an empty list.
 */
#include "instrument/model_table.h"

#include <algorithm>

namespace hvt {
namespace {

// A function-local static is built on the first call and never changed afterwards. The spans and
// pointers handed out therefore stay valid for the rest of the program.
const std::vector<ModelInfo>& Table() {
  // Entry order is the listing order Models returns. Each model's function list is in drop-down
  // order.
  static const std::vector<ModelInfo> table = {
      {"HVT-7110",
       Series::A,
       {TestFunction::ACW},
       LabelGroup::OneFunction,
       DcwPowerClass::None,
       IrKind::None},
      {"HVT-7120",
       Series::A,
       {TestFunction::ACW, TestFunction::DCW},
       LabelGroup::TwoFunctions,
       DcwPowerClass::Watts50,
       IrKind::None},
      {"HVT-7130",
       Series::A,
       {TestFunction::ACW, TestFunction::DCW, TestFunction::IR},
       LabelGroup::ThreeFunctions,
       DcwPowerClass::Watts50,
       IrKind::Megohm},
      {"HVT-7140",
       Series::A,
       {TestFunction::ACW, TestFunction::DCW, TestFunction::IR, TestFunction::GB},
       LabelGroup::FourFunctions,
       DcwPowerClass::Watts50,
       IrKind::Megohm},
      {"HVT-7230",
       Series::B,
       {TestFunction::ACW, TestFunction::DCW, TestFunction::IR},
       LabelGroup::ThreeFunctions,
       DcwPowerClass::Watts100,
       IrKind::Gigohm},
      {"HVT-7240",
       Series::B,
       {TestFunction::ACW, TestFunction::DCW, TestFunction::IR, TestFunction::GB},
       LabelGroup::FourFunctions,
       DcwPowerClass::Watts100,
       IrKind::Gigohm},
      {"HVT-7310R",
       Series::B,
       {TestFunction::ACW},
       LabelGroup::OneFunction,
       DcwPowerClass::None,
       IrKind::None},
      {"HVT-7320R",
       Series::B,
       {TestFunction::ACW, TestFunction::DCW},
       LabelGroup::TwoFunctions,
       DcwPowerClass::Watts100,
       IrKind::None},
      {"HVT-7330R",
       Series::B,
       {TestFunction::ACW, TestFunction::DCW, TestFunction::IR},
       LabelGroup::ThreeFunctions,
       DcwPowerClass::Watts100,
       IrKind::Gigohm},
  };
  return table;
}

}  // namespace

std::span<const ModelInfo> Models() {
  return Table();
}

const ModelInfo* FindModel(std::string_view name) {
  const auto& table = Table();
  auto it = std::find_if(table.begin(), table.end(),
                         [&](const ModelInfo& model) { return model.name == name; });
  // The pointer points into the static table, never to a copy.
  return it == table.end() ? nullptr : &*it;
}

namespace {

// Captureless lambdas convert to this plain function pointer. The test runs only when the name is
// found.
bool ModelWhere(std::string_view name, bool (*test)(const ModelInfo&)) {
  const ModelInfo* model = FindModel(name);
  return model && test(*model);
}

}  // namespace

bool IsSeriesAModel(std::string_view name) {
  return ModelWhere(name, [](const ModelInfo& m) { return m.series == Series::A; });
}

bool IsSeriesBModel(std::string_view name) {
  return ModelWhere(name, [](const ModelInfo& m) { return m.series == Series::B; });
}

bool Is50WDcwModel(std::string_view name) {
  return ModelWhere(name, [](const ModelInfo& m) { return m.dcwPower == DcwPowerClass::Watts50; });
}

bool Is100WDcwModel(std::string_view name) {
  return ModelWhere(name, [](const ModelInfo& m) { return m.dcwPower == DcwPowerClass::Watts100; });
}

bool IsMegohmIrModel(std::string_view name) {
  return ModelWhere(name, [](const ModelInfo& m) { return m.irKind == IrKind::Megohm; });
}

bool IsGigohmIrModel(std::string_view name) {
  return ModelWhere(name, [](const ModelInfo& m) { return m.irKind == IrKind::Gigohm; });
}

// Models with IrKind::None, such as HVT-7120, give false.
bool IsIrModel(std::string_view name) {
  return IsMegohmIrModel(name) || IsGigohmIrModel(name);
}

// The texts are views of constant table texts, so they outlive the returned vector. Their order
// follows the model's function list.
std::vector<std::string_view> FunctionsOf(std::string_view name) {
  std::vector<std::string_view> texts;
  if (const ModelInfo* model = FindModel(name)) {
    for (TestFunction function : model->functions) texts.push_back(FunctionText(function));
  }
  return texts;
}

// The search is linear over at most four functions.
bool ModelInfo::Offers(TestFunction function) const {
  return std::find(functions.begin(), functions.end(), function) != functions.end();
}

}  // namespace hvt
