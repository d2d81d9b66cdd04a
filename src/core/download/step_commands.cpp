/*
 * Turns one designer row into the instrument commands that set each of its parameters, each with
 * the query that reads it back and the reply that must come. StepParameterCommands reads the row
 * once into a Row, walks the columns in kSendOrder, and hands each non-empty cell to BuildColumn.
 * BuildColumn takes the function-independent columns through CommonColumn and sends the rest to
 * one builder per parameter. Each builder returns a Built: no command when the function lacks the
 * parameter, a number error when a needed cell holds no number, or else the value to send and its
 * expected reply. A value gets the rounding guard only where its builder finds it inside the range
 * it checks.
 */
#include "download/step_commands.h"

#include <array>
#include <optional>

#include "common/number_text.h"
#include "designer/step_record.h"
#include "instrument/commands.h"
#include "instrument/limits.h"

namespace hvt {
namespace {

// Column indices in the order their commands go out; a column missing from this list never gets a
// command, however its cell reads.
constexpr std::array<int, 16> kSendOrder = {0,  1,  2,  3,  4,  6,  8,  10,
                                            12, 13, 14, 15, 16, 17, 18, 19};
// Added to a value inside its range, so that the instrument's own rounding lands on the
// value the designer wrote (1.5 goes out as 1.50005).
constexpr double kRoundingGuard = 0.00005;
// Exclusive top of the Ramp and Timer guard: a timing of 999.9 or more is sent as written.
constexpr double kDownloadTimingTop = 999.9;
// Sent as the step name when the Step_Name cell is empty, so each step still gets a name command;
// every other empty cell is skipped.
constexpr std::string_view kEmptyName = "MANU_NAME ";

// Columns whose text Row::Text normalizes for the decimal-comma locale before it is parsed or
// sent.
bool IsNumberColumn(int col) {
  return col == kColTestValue || col == kColHiSet || col == kColLoSet || col == kColRef ||
         col == kColRamp || col == kColTimer || col == kColArcValue;
}

// low <= v < below, or (strict) low < v < below.
bool InGuard(double v, double low, double below, bool strictLow = false) {
  // With low 0.5 and below 5, the value 0.5 is inside only in the non-strict form, and 5 is
  // outside in both forms.
  return (strictLow ? v > low : v >= low) && v < below;
}

// Unless guarded, the text goes out exactly as the designer wrote it; the guarded form is the
// number plus kRoundingGuard, reformatted, so the designer's own spelling is not kept.
std::string Guarded(double v, const std::string& text, bool guarded) {
  return guarded ? FormatGeneral(v + kRoundingGuard) : text;
}

// The milliamp reply form: its decimals follow the Hi_Set band, and the two counts given to
// FormatPattern always add up to four.
std::string MilliampForm(double value, double hi) {
  const int decimals = HiSetBandDecimals(hi);
  return FormatPattern(value, 4 - decimals, decimals) + "mA";
}

std::string SecondsForm(double value) {
  return FormatPattern(value, 3, 1) + " S";
}

std::string Upper(const std::string& text) {
  return ToUpper(text);
}

// The instrument's word for a choice cell; a text outside the choices goes as written
// (upper-cased for the switches), and the instrument refuses it.
std::string SwitchCellWord(const std::string& text) {
  const std::optional<Switch> value = ParseSwitch(text);
  return value ? std::string(SwitchWord(*value)) : Upper(text);
}

std::string ArcModeCellWord(const std::string& text) {
  const std::optional<ArcMode> value = ParseArcMode(text);
  return value ? std::string(ArcModeWord(*value)) : text;
}

// Everything one row's commands need, read once.
struct Row {
  // Held by reference, so a Row must not outlive the cells it was built from.
  const RowCells& cells;
  const ModelInfo* model = nullptr;
  bool commaLocale = false;
  // Empty when the Function cell names no known function; every function-dependent column then
  // builds nothing.
  std::optional<TestFunction> function;

  std::string Text(int col) const {
    return IsNumberColumn(col) ? NormalizeNumberText(cells[col], commaLocale) : cells[col];
  }
  std::optional<double> Number(int col) const { return ParseNumber(Text(col)); }
};

// One parameter; no command: the function has no such parameter.
struct Built {
  // Empty both for a parameter the function lacks and for a default-built result;
  // StepParameterCommands drops either one.
  std::optional<Command> command;
  std::string value;
  // The reply the query must return; an empty one also drops the parameter.
  std::string expected;
  // When set, the other fields are ignored and the column is reported with empty lines.
  bool numberError = false;
};

Built NumberError() {
  Built built;
  built.numberError = true;
  return built;
}

// Precondition: row.function is set, which BuildColumn checks. The guard uses the function's value
// range whether or not a model is known. GB gets a current command and a reply in amps; every
// other function gets a voltage command whose reply is the text plus kV.
Built TestValue(const Row& row, double v, const std::string& text) {
  const TestFunction f = *row.function;
  const Range range = TestValueRange(f, false);
  const bool guarded = InGuard(v, range.low, range.high);
  if (f == TestFunction::GB) {
    return {Command::BondCurrent, Guarded(v, text, guarded), FormatPattern(v, 2, 2) + "A"};
  }
  return {Command::Voltage, Guarded(v, text, guarded), text + "kV"};
}

Built WithstandLimit(const Row& row, int col, double v, const std::string& text, double hi) {
  const TestFunction f = *row.function;
  const Command command = col == kColHiSet   ? Command::CurrentHi
                          : col == kColLoSet ? Command::CurrentLo
                                             : Command::Reference;
  bool guarded = false;
  // With a null model no guard is ever added; with a model, only ACW or a model with a DCW power
  // class gets one.
  if (row.model) {
    const bool hasGuard = f == TestFunction::ACW || row.model->dcwPower != DcwPowerClass::None;
    const Range range = HiSetRange(*row.model, f);
    guarded = hasGuard && InGuard(v, range.low, range.high);
  }
  return {command, Guarded(v, text, guarded), MilliampForm(v, hi)};
}

// The command of a resistance limit column (IR and GB).
Command ResistanceCommand(int col) {
  return col == kColHiSet   ? Command::ResistanceHi
         : col == kColLoSet ? Command::ResistanceLo
                            : Command::Reference;
}

// Precondition: row.model is not null, as BuildColumn checks. The guard needs v strictly above the
// range's low end, and the bond voltage worked out from Hi_Set, Ref and the test current must stay
// under kBondVoltageLimitVolts. Ref or the test value holding no number fails the whole column.
Built GbLimit(const Row& row, int col, double v, const std::string& text, double hi) {
  const std::optional<double> ref = row.Number(kColRef);
  const std::optional<double> current = row.Number(kColTestValue);
  if (!ref || !current) return NumberError();
  const Range range = HiSetRange(*row.model, TestFunction::GB);
  const bool guarded = InGuard(v, range.low, range.high, true) &&
                       BondVoltage(hi, *ref, *current) < kBondVoltageLimitVolts;
  return {ResistanceCommand(col), Guarded(v, text, guarded), FormatPattern(v, 3, 1) + "m Ohm"};
}

Built IrLimit(const Row& row, int col, double v, const std::string& text) {
  const Command keyword = ResistanceCommand(col);
  // No model, or a model without IR, means the IR limits build nothing.
  if (!row.model || row.model->irKind == IrKind::None) return {};
  // Megohm models send the text unguarded; a Hi_Set above kIrMegohmMax goes out as NULL in both
  // the setting and the reply.
  if (row.model->irKind == IrKind::Megohm) {
    if (col == kColHiSet && v > kIrMegohmMax) return {keyword, "NULL", "NULL"};
    return {keyword, text, FormatPattern(v, 4, 0) + "M"};
  }
  // Other models read the unit from the cell right after the value; a unit that is neither megohm
  // nor gigohm counts as a number error.
  const std::string& unit = row.cells[col + 1];
  if (unit == UnitText(Unit::Megohm)) return {keyword, text + "M", FormatPattern(v, 4, 0) + "M"};
  if (unit != UnitText(Unit::Gigohm)) return NumberError();
  if (col == kColHiSet && v > kIrGigohmMax) return {keyword, "NULL", "NULL"};
  const bool guarded = InGuard(v, 0.001, kIrGigohmMax, true);
  std::string expected;
  // The reply form changes with the size: 0.5 is expected as 500 megohms (0.5 × 1000), 5 as a
  // gigohm reply with three decimals, and 15 as one with two.
  if (v < 1) {
    expected = FormatPattern(v * 1000, 4, 0) + "M";
  } else if (v < 10) {
    expected = FormatPattern(v, 1, 3) + "G";
  } else {
    expected = FormatPattern(v, 2, 2) + "G";
  }
  // The G suffix is added after the guard, so a guarded value goes out as the guarded number
  // followed by G.
  return {keyword, Guarded(v, text, guarded) + "G", expected};
}

Built ArcValue(const Row& row, double v, const std::string& text, double hi) {
  bool guarded = false;
  if (row.model) {
    // When there is no arc range for this model, function and Hi_Set, the value stays unguarded.
    const std::optional<Range> range = ArcRange(*row.model, *row.function, hi);
    guarded = range && InGuard(v, range->low, range->high);
  }
  return {Command::ArcCurrent, Guarded(v, text, guarded), MilliampForm(v, hi)};
}

Built Timing(const Row& row, int col, double v, const std::string& text) {
  const TestFunction f = *row.function;
  // GB has no ramp. For other functions the ramp guard starts at kRampSeconds.low and the timer
  // guard at the function's timer low; both end just below kDownloadTimingTop.
  if (col == kColRamp) {
    if (f == TestFunction::GB) return {};
    return {Command::RampTime, Guarded(v, text, InGuard(v, kRampSeconds.low, kDownloadTimingTop)),
            SecondsForm(v)};
  }
  const double low = TimerRange(f, false).low;
  return {Command::TestTime, Guarded(v, text, InGuard(v, low, kDownloadTimingTop)), SecondsForm(v)};
}

// A column whose setting does not depend on the function.
std::optional<Built> CommonColumn(int col, const std::string& text) {
  // Empty for any column not listed here, so that BuildColumn goes on to the function-dependent
  // columns.
  switch (col) {
    case kColStep: {
      const std::string word = StepCellSelectionText(text);
      return Built{Command::Step, word, word};
    }
    case kColStepName:
      return Built{Command::StepName, text, text};
    case kColFunction:
      return Built{Command::EditMode, text, text};
    case kColPassHold:
      return Built{Command::PassHold, SwitchCellWord(text), SwitchCellWord(text)};
    case kColFailMode: {
      // A fail mode that does not parse is sent and expected as written; a known mode has a reply
      // word that can differ from the word sent.
      const std::optional<FailMode> mode = ParseFailMode(text);
      if (!mode) return Built{Command::FailMode, text, text};
      return Built{Command::FailMode, std::string(FailModeWord(*mode)),
                   std::string(FailModeReply(*mode))};
    }
    case kColMaxHold:
      return Built{Command::MaxHold, SwitchCellWord(text), SwitchCellWord(text)};
    case kColGround:
      return Built{Command::GroundMode, SwitchCellWord(text), SwitchCellWord(text)};
    default:
      return std::nullopt;
  }
}

Built BuildColumn(const Row& row, int col, const std::string& text) {
  // Order matters here. Common columns build even without a known function. Frequency builds only
  // for ACW and GB. The ARC mode and value build only for withstand functions, and the value also
  // only while the row's ARC mode is on.
  if (auto common = CommonColumn(col, text)) return *common;
  if (!row.function) return {};
  const TestFunction f = *row.function;
  const bool withstand = IsWithstand(f);
  if (col == kColFreq) {
    if (f == TestFunction::ACW || f == TestFunction::GB) {
      return {Command::Frequency, text, text + " Hz"};
    }
    return {};
  }
  if (col == kColArcMode) {
    if (!withstand) return {};
    const std::string word = ArcModeCellWord(text);
    return {Command::ArcMode, word, "ARC " + word};
  }
  if (col == kColArcValue && (!withstand || !ArcIsOn(row.cells[kColArcMode]))) return {};

  // The number is parsed from the text handed in, which for number columns Row::Text has already
  // normalized.
  const std::optional<double> v = ParseNumber(text);
  if (!v) return NumberError();
  if (col == kColTestValue) return TestValue(row, *v, text);
  // The test value, the timings and the IR limits do not need Hi_Set, so they are built before it
  // is parsed; a Hi_Set that holds no number then fails every remaining limit and the ARC value.
  if (col == kColRamp || col == kColTimer) return Timing(row, col, *v, text);
  if (f == TestFunction::IR) return IrLimit(row, col, *v, text);

  const std::optional<double> hi = row.Number(kColHiSet);
  if (!hi) return NumberError();
  if (col == kColArcValue) return ArcValue(row, *v, text, *hi);
  if (f == TestFunction::GB) {
    // GB limits without a model build nothing, rather than giving a number error.
    if (!row.model) return {};
    return GbLimit(row, col, *v, text, *hi);
  }
  return WithstandLimit(row, col, *v, text, *hi);
}

}  // namespace

// Label text for messages; an unknown column gives an empty view.
std::string_view ParameterLabel(int col) {
  switch (col) {
    case kColStep:
      return " ''Step'' ";
    case kColStepName:
      return " ''Step_Name'' ";
    case kColFunction:
      return " ''Function'' ";
    case kColFreq:
      return " ''Freq.'' ";
    case kColTestValue:
      return " ''Set Volt/Current'' ";
    case kColHiSet:
      return " ''Hi_Set'' ";
    case kColLoSet:
      return " ''Lo_Set'' ";
    case kColRef:
      return " ''Ref'' ";
    case kColRamp:
      return " ''Ramp'' ";
    case kColTimer:
      return " ''Timer'' ";
    case kColArcMode:
      return " ''ARC_Mode'' ";
    case kColArcValue:
      return " ''ARC_Value'' ";
    case kColPassHold:
      return " ''Pass_Hold'' ";
    case kColFailMode:
      return " ''Fali_Mode'' ";
    case kColMaxHold:
      return " ''Max_Hold'' ";
    case kColGround:
      return " ''Ground'' ";
    default:
      return {};
  }
}

int ResultColumnOfParameter(int col) {
  // Indexed by designer column, each entry is the result-grid column or -1 where there is none;
  // two designer columns share result column 11.
  constexpr int kResultColumns[kProDesColumns] = {1, 2,  3, 4,  5,  -1, 6,  -1, 7,  -1,
                                                  8, -1, 9, 10, 11, 11, 12, 13, 14, 15};
  // Any column outside 0 to kProDesColumns - 1 gives -1 instead of reading past the table.
  return col >= 0 && col < kProDesColumns ? kResultColumns[col] : -1;
}

std::vector<ParameterCommand> StepParameterCommands(const RowCells& cells, const ModelInfo* model,
                                                    bool commaDecimalLocale) {
  // The function is parsed once here, from the raw Function cell, and shared by every column.
  const Row row{cells, model, commaDecimalLocale, ParseFunction(cells[kColFunction])};
  std::vector<ParameterCommand> commands;
  for (int col : kSendOrder) {
    std::string text = row.Text(col);
    // Empty cells send nothing, except Step_Name, which goes out as kEmptyName.
    if (text.empty()) {
      if (col != kColStepName) continue;
      text = std::string(kEmptyName);
    }
    const Built built = BuildColumn(row, col, text);
    // A number error stays in the list with empty lines and numberError set, so the caller sees
    // the column and can send nothing.
    if (built.numberError) {
      commands.push_back({col, "", "", "", true});
      continue;
    }
    // A column without a command or without an expected reply is dropped without a message.
    if (!built.command || built.expected.empty()) continue;
    ParameterCommand command{col, Setting(*built.command, built.value, row.function),
                             Query(*built.command, row.function), built.expected, false};
    // The setting is also kept by name (command, function and argument) for the transport;
    // equality compares only the text lines.
    command.command = *built.command;
    command.function = row.function;
    command.argument = built.value;
    commands.push_back(std::move(command));
  }
  return commands;
}

}  // namespace hvt
