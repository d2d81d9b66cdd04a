/*
 * Decides how the procedure grid behaves while a step is edited. The typing and choice rules
 * depend only on the step's function text, its ARC mode and the model, so StepCellTypeable and
 * StepCellChoices work without a form. ProDesGridCanEditCell adds the grid's edit flag, row bounds
 * and read-only marks on top of them. ProDesGridGetEditorType picks the in-place editor per column
 * from the form's model name, and each drop-down it builds renumbers the steps first. After a
 * pick, ProDesGridComboChange writes the dependent cells of the same row and gives focus back to
 * the grid.
 */
#include "designer/grid_editing.h"

#include "common/number_text.h"
#include "designer/cell_check.h"
#include "designer/step_record.h"
#include "instrument/limits.h"
#include "instrument/model_table.h"

namespace hvt {
namespace {

constexpr int kNameLength = 10;
constexpr int kNumberLength = 5;
constexpr int kMegohmLength = 4;       // whole megohms on megohm models: up to 9999
constexpr int kSmallMegohmLength = 3;  // M_ohm on gigohm models: up to 999
constexpr double kSeriesAArcDefault = 1;
constexpr double kSeriesBArcDefault = 2;

const std::vector<std::string> kFrequencies = {"50", "60"};
const std::vector<std::string> kIrUnits = {"M_ohm", "G_ohm"};
const std::vector<std::string> kArcModes = ArcModeChoices();
const std::vector<std::string> kOnOff = SwitchChoices();
const std::vector<std::string> kFailModes = FailModeChoices();

std::optional<TestFunction> FunctionOf(const HvtForm& form, int row) {
  return ParseFunction(form.ProDesGrid.Cell(kColFunction, row));
}

bool GigohmModel(const HvtForm& form) {
  const ModelInfo* model = FindModel(form.ModelName);
  return model && model->irKind == IrKind::Gigohm;
}

CellEditor DropDown(HvtForm& form, std::vector<std::string> items) {
  // Every list editor renumbers the grid's steps as a side effect before it is returned.
  RenumberSteps(form.ProDesGrid);
  return {EditorKind::DropDownList, 0, std::move(items)};
}

CellEditor ResistanceEditor(const HvtForm& form, int col, int row) {
  // Any non-IR row, including one whose function text does not parse, gets a five-character
  // decimal editor.
  if (FunctionOf(form, row) != TestFunction::IR)
    return {EditorKind::DecimalNumber, kNumberLength, {}};
  const ModelInfo* model = FindModel(form.ModelName);
  // With no known model, or a model whose IR kind is neither megohm nor gigohm, the grid keeps its
  // current editor.
  if (!model) return {};
  if (model->irKind == IrKind::Megohm) return {EditorKind::WholeNumber, kMegohmLength, {}};
  if (model->irKind != IrKind::Gigohm) return {};
  // The unit is read from the column after the value column, the same layout ReadGigohmLimit
  // relies on.
  const std::string& unit = form.ProDesGrid.Cell(col + 1, row);
  // M_ohm on a gigohm model allows whole numbers of up to three digits and G_ohm allows decimals.
  // Any other unit text leaves the editor unchanged.
  if (unit == UnitText(Unit::Megohm)) return {EditorKind::WholeNumber, kSmallMegohmLength, {}};
  if (unit == UnitText(Unit::Gigohm)) return {EditorKind::DecimalNumber, kNumberLength, {}};
  return {};
}

}  // namespace

std::vector<std::string> StepCellChoices(int col, std::string_view functionText,
                                         const ModelInfo* model) {
  const std::optional<TestFunction> function = ParseFunction(functionText);
  const bool withstand = function && IsWithstand(*function);
  switch (col) {
    case kColFunction: {
      std::vector<std::string> items;
      // With no model all four functions are offered, in a fixed order.
      if (!model) {
        for (TestFunction f :
             {TestFunction::ACW, TestFunction::DCW, TestFunction::IR, TestFunction::GB}) {
          items.emplace_back(FunctionText(f));
        }
        return items;
      }
      for (std::string_view text : FunctionsOf(model->name)) items.emplace_back(text);
      return items;
    }
    case kColFreq:
      // An empty optional compares unequal to every function, so a row whose function does not
      // parse gets no frequency list.
      return function == TestFunction::ACW || function == TestFunction::GB
                 ? kFrequencies
                 : std::vector<std::string>{};
    case kColHiUnit:
    case kColLoUnit:
    case kColRefUnit:
      // Unit lists exist only for IR steps on gigohm models; other rows get an empty list.
      return model && model->irKind == IrKind::Gigohm && function == TestFunction::IR
                 ? kIrUnits
                 : std::vector<std::string>{};
    case kColArcMode:
      return withstand ? kArcModes : std::vector<std::string>{};
    case kColGround:
      return withstand ? kOnOff : std::vector<std::string>{};
    case kColPassHold:
    case kColMaxHold:
      // Hold and fail-mode lists are the same for every function.
      return kOnOff;
    case kColFailMode:
      return kFailModes;
    default:
      return {};
  }
}

bool StepCellTypeable(int col, std::string_view functionText, std::string_view arcMode,
                      const ModelInfo* model) {
  const std::optional<TestFunction> function = ParseFunction(functionText);
  const bool withstand = function && IsWithstand(*function);
  switch (col) {
    case kColStep:
    case kColTestUnit:
      return false;
    case kColFreq:
      return function == TestFunction::ACW || function == TestFunction::GB;
    case kColHiUnit:
    case kColLoUnit:
    case kColRefUnit:
      return model && model->irKind == IrKind::Gigohm && function == TestFunction::IR;
    case kColRamp:
      // Ramp is typeable for every row but GB, including a row whose function does not parse.
      return function != TestFunction::GB;
    case kColArcMode:
    case kColGround:
      return withstand;
    case kColArcValue:
      return ArcIsOn(arcMode);
    default:
      // Remaining columns are typeable when inside the grid; column 0 and anything past the last
      // column are not.
      return col > 0 && col < kProDesColumns;
  }
}

bool ProDesGridCanEditCell(const HvtForm& form, int col, int row) {
  const Grid& grid = form.ProDesGrid;
  // Row 0 and rows past the end are never editable, and the row check runs before any cell is
  // read.
  if (!grid.editing || row < 1 || row >= grid.RowCount() || grid.ReadOnly(col, row)) return false;
  return StepCellTypeable(col, grid.Cell(kColFunction, row), grid.Cell(kColArcMode, row),
                          FindModel(form.ModelName));
}

CellEditor ProDesGridGetEditorType(HvtForm& form, int col, int row) {
  const std::optional<TestFunction> function = FunctionOf(form, row);
  switch (col) {
    case kColStep:
      return {EditorKind::WholeNumber, 0, {}};
    case kColStepName:
      return {EditorKind::Text, kNameLength, {}};
    case kColFunction: {
      std::vector<std::string> items;
      // Uses the form's model name directly, with no all-functions fallback like the one
      // StepCellChoices gives when there is no model.
      for (std::string_view text : FunctionsOf(form.ModelName)) items.emplace_back(text);
      return DropDown(form, std::move(items));
    }
    case kColFreq:
      if (function == TestFunction::ACW || function == TestFunction::GB) {
        return DropDown(form, kFrequencies);
      }
      return {};
    case kColTestValue:
    case kColRamp:
    case kColTimer:
      return {EditorKind::DecimalNumber, kNumberLength, {}};
    case kColHiSet:
    case kColLoSet:
    case kColRef:
      return ResistanceEditor(form, col, row);
    case kColHiUnit:
    case kColLoUnit:
    case kColRefUnit:
      // Here the unit list depends only on the model, not on the row's function; the typing rules
      // restrict it to IR rows.
      return GigohmModel(form) ? DropDown(form, kIrUnits) : CellEditor{};
    case kColArcMode:
      return DropDown(form, kArcModes);
    case kColArcValue:
      // With ARC off the grid keeps its editor.
      if (ArcIsOn(form.ProDesGrid.Cell(kColArcMode, row))) {
        return {EditorKind::DecimalNumber, kNumberLength, {}};
      }
      return {};
    case kColPassHold:
    case kColMaxHold:
    case kColGround:
      return DropDown(form, kOnOff);
    case kColFailMode:
      return DropDown(form, kFailModes);
    default:
      return {};
  }
}

void ProDesGridComboChange(HvtForm& form, int col, int row, const std::string& picked) {
  Grid& grid = form.ProDesGrid;
  // Unit picks write a default value only on IR rows of gigohm models; otherwise they change
  // nothing else.
  const bool gigohmIr = GigohmModel(form) && FunctionOf(form, row) == TestFunction::IR;
  const bool megohm = picked == UnitText(Unit::Megohm);
  const bool gigohm = picked == UnitText(Unit::Gigohm);
  switch (col) {
    case kColFunction:
      ApplyFunctionDefaults(form, row, picked);
      break;
    case kColHiUnit:
      // A new Hi unit resets Hi_Set to the top of the range in that unit: the largest megohm value
      // as a whole number, or the gigohm maximum with two places.
      if (gigohmIr && megohm) grid.SetCell(kColHiSet, row, std::to_string(kIrLargestMegohmText));
      if (gigohmIr && gigohm) grid.SetCell(kColHiSet, row, FormatFixed(kIrGigohmMax, 2));
      break;
    case kColLoUnit:
      // Lo_Set resets to 1 (1.000 in gigohms), and Ref below resets to 0 (0.000).
      if (gigohmIr && megohm) grid.SetCell(kColLoSet, row, "1");
      if (gigohmIr && gigohm) grid.SetCell(kColLoSet, row, FormatFixed(1, 3));
      break;
    case kColRefUnit:
      if (gigohmIr && megohm) grid.SetCell(kColRef, row, "0");
      if (gigohmIr && gigohm) grid.SetCell(kColRef, row, FormatFixed(0, 3));
      break;
    case kColArcMode: {
      if (!ArcIsOn(picked)) {
        // Turning ARC off empties the ARC value.
        grid.SetCell(kColArcValue, row, "");
        break;
      }
      const ModelInfo* model = FindModel(form.ModelName);
      if (!model) break;
      // A Hi_Set that is no number leaves the ARC value as it is.
      const std::optional<double> hi =
          ParseNumber(NormalizeNumberText(grid.Cell(kColHiSet, row), form.CommaDecimalLocale));
      if (!hi) break;
      // Default ARC value: 1 on series A models, 2 otherwise, written with as many places as the
      // Hi_Set band uses.
      const double arc = model->series == Series::A ? kSeriesAArcDefault : kSeriesBArcDefault;
      grid.SetCell(kColArcValue, row, FormatFixed(arc, HiSetBandDecimals(*hi)));
      break;
    }
    default:
      break;
  }
  // Focus returns to the grid after every pick, including picks that changed nothing.
  form.FocusedControl = Focus::ProDesGrid;
}

}  // namespace hvt
