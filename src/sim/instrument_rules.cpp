/*
 * Implements the simulated tester's step rules. HandleManualSetting takes a "MANU:" key without
 * its prefix and handles either a step-wide setting (STEP, NAME, EDIT:MODE, RTIM, UTIL:...) or a
 * "FUNCTION:KEY" setting, which HandleFunctionSetting sends to helpers that parse, range-check and
 * round the argument. A helper either stores the value or pushes an error code into the
 * SettingResult. Each known keyword then fills the reply from the stored field, so a refused
 * setting leaves both the value and its query answer as they were. Lo_Set, Ref and ARC are checked
 * against the function's stored Hi_Set, so Hi_Set must be set first for a lower limit to fit.
 * ConflictError checks combinations that the single-setting checks let through, and
 * BuildMeasurementLine makes a MEAS? line from the stored settings and a judgement.
 */
#include "sim/instrument_rules.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "common/number_text.h"
#include "instrument/model_table.h"

namespace hvt::sim {
namespace {

// Error codes the instrument reports for a step.
constexpr int kStepError = 21;
constexpr int kNameError = 22;
constexpr int kFunctionError = 24;
constexpr int kRampTimerError = 25;
constexpr int kPowerError = 26;
constexpr int kBondVoltageError = 27;
constexpr int kVoltageError = 30;
constexpr int kCurrentError = 31;
constexpr int kHiSetError = 32;
constexpr int kLoSetError = 33;
constexpr int kGbHiSetError = 34;
constexpr int kIrHiSetError = 35;
constexpr int kRefError = 36;
constexpr int kFrequencyError = 37;
constexpr int kArcError = 38;
constexpr int kRampError = 39;
constexpr int kTimerError = 40;

// A number as the instrument reads a setting: values beyond any range it could hold
// (1e308, or a product that overflows) are out of range, never rounded to 0.
constexpr double kLargestSetting = 1e9;

std::optional<double> ParseSetting(std::string_view text) {
  const auto value = ParseNumber(text);
  if (!value || std::fabs(*value) > kLargestSetting) return std::nullopt;
  return value;
}

// The 1e-9 slack keeps a value that lands a hair over its limit after floating arithmetic (such as
// 0.5 * 100 for power) from being counted as over.
bool Over(double value, double limit) {
  return value > limit + 1e-9;
}

// Decimals for a current band given a Hi_Set in mA: up to 1.1 gives 3, up to 11 gives 2, anything
// above gives 1. For example, with hi 5 a Lo_Set of 1.234 is stored as 1.23.
int BandDecimals(double hi) {
  return hi <= 1.1 ? 3 : hi <= 11 ? 2 : 1;
}

// Whole digits are 4 minus the decimals, so every band's text has the same width. For example, hi
// 0.5 gives 3 decimals and 1 whole digit, so 0.25 reads "0.250mA".
std::string MilliampText(double value, double hi) {
  const int decimals = BandDecimals(hi);
  return FormatPattern(value, 4 - decimals, decimals) + "mA";
}

// IR resistances are held in megohms.
std::string ResistanceText(const std::string& model, double megohms) {
  // Megohm models, and any value under 1000 M, show four whole megohm digits (550 gives "0550M").
  // Otherwise the value is shown in gigohms, with 3 decimals under 10 G (5500 gives "5.500G") and
  // 2 decimals from 10 G.
  if (IsMegohmIrModel(model) || megohms < 1000) return FormatPattern(megohms, 4, 0) + "M";
  const double gigohms = megohms / 1000;
  if (gigohms < 10) return FormatPattern(gigohms, 1, 3) + "G";
  return FormatPattern(gigohms, 2, 2) + "G";
}

// "1500", "1M", "0.50005G": megohms at the instrument's resolution.
std::optional<double> ParseResistance(const std::string& model, const std::string& text) {
  std::string number = ToUpper(Trim(text));
  double scale = 1;
  // A trailing M or G picks the unit; a bare number is taken as megohms.
  if (!number.empty() && (number.back() == 'M' || number.back() == 'G')) {
    if (number.back() == 'G') scale = 1000;
    number.pop_back();
  }
  auto value = ParseSetting(number);
  if (!value) return std::nullopt;
  const double megohms = *value * scale;
  // Checked again after scaling, because a G value that passes ParseSetting can still reach 1e12
  // megohms.
  if (std::fabs(megohms) > kLargestSetting) return std::nullopt;
  // Rounding mirrors ResistanceText, so a stored value reads back as it is shown. For example,
  // "0.50005G" is 500.05 M, under 1000, so it is rounded to whole megohms, while "5.5004G" is
  // rounded to 5.500 G and stored as 5500 M.
  if (IsMegohmIrModel(model) || megohms < 1000) return RoundValue(megohms, 0);
  const double gigohms = megohms / 1000;
  return RoundValue(gigohms, gigohms < 10 ? 3 : 2) * 1000;
}

// The allowed ARC level depends on the Hi_Set's band and, above 11 mA, on the function. On series
// A models a DCW Hi_Set above 11 mA matches no band, so every ARC level is refused. On the other
// models the lowest band sets no lower bound for ARC.
bool ArcInBand(const std::string& model, const std::string& function, double hi, double arc) {
  if (IsSeriesAModel(model)) {
    return (hi >= 0.001 && hi <= 1.1 && arc >= 1 && arc <= 2) ||
           (hi > 1.1 && hi <= 11 && arc >= 1 && arc <= 20) ||
           (function == "ACW" && hi > 11 && hi <= 42 && arc >= 1 && arc <= 80);
  }
  return (hi >= 0.001 && hi <= 1.1 && arc <= 2) ||
         (hi > 1.1 && hi <= 11 && arc >= 2 && arc <= 20) ||
         (function == "ACW" && hi > 11 && hi <= 110 && arc >= 2 && arc <= 200) ||
         (function == "DCW" && hi > 11 && hi <= 21 && arc >= 2 && arc <= 40);
}

// Top Hi_Set in mA for a withstand test. DCW allows 11 on 50 W DCW models and 21 otherwise. ACW
// allows 42 on series A models and 110 otherwise.
double HiSetTop(const std::string& model, const std::string& function) {
  if (function == "DCW") return Is50WDcwModel(model) ? 11 : 21;
  return IsSeriesAModel(model) ? 42 : 110;
}

bool ValidName(const std::string& name) {
  // A name has 1 to 10 characters, starts with a letter and holds only letters, digits and '_'.
  // The check is made on an upper-cased copy, and the name is stored as typed.
  if (name.empty() || name.size() > 10) return false;
  const std::string upper = ToUpper(name);
  if (upper[0] < 'A' || upper[0] > 'Z') return false;
  return std::all_of(upper.begin(), upper.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

bool Offers(const std::string& model, const std::string& function) {
  const auto functions = FunctionsOf(model);
  return std::find(functions.begin(), functions.end(), function) != functions.end();
}

// Sets `field` from a number in [low, high] rounded to `decimals`, or reports `error`.
bool SetNumber(const std::string& argument, double low, double high, int decimals, double& field,
               int error, SettingResult& result) {
  const auto value = ParseSetting(Trim(argument));
  // The value is range-checked before it is rounded. For example, 999.96 against a top of 999.9 is
  // refused rather than rounded down into range.
  if (!value || *value < low - 1e-9 || *value > high + 1e-9) {
    result.errors.push_back(error);
    return false;
  }
  field = RoundValue(*value, decimals);
  return true;
}

bool SetChoice(const std::string& argument, std::initializer_list<const char*> choices,
               std::string& field, SettingResult& result) {
  // Matching is done on the upper-cased text, so "on" is stored as "ON". Choices only match when
  // they are written in upper case.
  const std::string value = ToUpper(Trim(argument));
  for (const char* choice : choices) {
    if (value == choice) {
      field = value;
      return true;
    }
  }
  result.errors.push_back(kDataOutOfRange);
  return false;
}

// A withstand test's Hi_Set; true when it changed.
bool SetWithstandHi(const std::string& model, const std::string& function,
                    FunctionSettings& settings, const std::string& argument,
                    SettingResult& result) {
  const auto value = ParseSetting(Trim(argument));
  // The rounding band comes from the new value itself: 5.123 falls in the 1.1..11 band and is
  // stored as 5.12. Values under 0.001 are refused.
  if (value && *value >= 0.001 && !Over(*value, HiSetTop(model, function))) {
    settings.hi = RoundValue(*value, BandDecimals(*value));
    return true;
  }
  result.errors.push_back(kHiSetError);
  return false;
}

// A withstand test's Lo_Set, Ref or ARC level, in the Hi_Set's band; true when it changed.
bool SetWithstandLimit(const std::string& model, const std::string& function,
                       FunctionSettings& settings, const std::string& key,
                       const std::string& argument, SettingResult& result) {
  // The key picks the field: CLOS is Lo_Set, REF is Ref, and any other key (ARCC) is ARC.
  double& field = key == "CLOS" ? settings.lo : key == "REF" ? settings.ref : settings.arc;
  const auto value = ParseSetting(Trim(argument));
  // The value is rounded to the Hi_Set's band before it is compared. A value that did not parse
  // gets -1, and fits also tests `value`, so such a value never fits.
  const double rounded = value ? RoundValue(*value, BandDecimals(settings.hi)) : -1;
  const bool fits = key == "ARCC" ? value && ArcInBand(model, function, settings.hi, rounded)
                                  : value && rounded >= 0 && rounded < settings.hi;
  if (fits) {
    field = rounded;
    return true;
  }
  result.errors.push_back(key == "CLOS" ? kLoSetError : key == "REF" ? kRefError : kArcError);
  return false;
}

// An insulation test's Hi_Set (a number or NULL), Lo_Set or Ref, and its reply.
void HandleIrLimit(const std::string& model, FunctionSettings& settings, const std::string& key,
                   const std::string& argument, bool query, SettingResult& result) {
  // Top limit in megohms: 9999 on megohm models and 50000 otherwise.
  const double top = IsMegohmIrModel(model) ? 9999 : 50000;
  if (!query) {
    // Only Hi_Set takes NULL. It is stored as hiNull with hi 0, and while hiNull holds, Lo_Set and
    // Ref are not compared with hi.
    const bool noLimit = key == "RHIS" && ToUpper(Trim(argument)) == "NULL";
    const auto value = noLimit ? std::optional<double>(0) : ParseResistance(model, argument);
    bool fits = value.has_value();
    if (fits && key == "RHIS") fits = noLimit || (*value >= 2 && *value <= top);
    if (fits && key == "RLOS") fits = *value >= 1 && *value <= top;
    if (fits && key == "REF") fits = *value >= 0 && *value <= top;
    if (fits && key != "RHIS" && !settings.hiNull) fits = *value < settings.hi;
    if (!fits) {
      result.errors.push_back(key == "RHIS"   ? kIrHiSetError
                              : key == "RLOS" ? kLoSetError
                                              : kRefError);
    } else if (key == "RHIS") {
      settings.hiNull = noLimit;
      settings.hi = noLimit ? 0 : *value;
    } else {
      (key == "RLOS" ? settings.lo : settings.ref) = *value;
    }
  }
  // The reply is built even after a refused setting, so it shows the value still stored.
  if (key == "RHIS" && settings.hiNull) {
    result.reply = "NULL";
  } else {
    result.reply = ResistanceText(model, key == "RHIS"   ? settings.hi
                                         : key == "RLOS" ? settings.lo
                                                         : settings.ref);
  }
}

// A ground bond test's Hi_Set, Lo_Set or Ref; true when it changed.
bool SetGbLimit(FunctionSettings& settings, const std::string& key, const std::string& argument,
                SettingResult& result) {
  double& field = key == "RHIS" ? settings.hi : key == "RLOS" ? settings.lo : settings.ref;
  const auto value = ParseSetting(Trim(argument));
  // Ground-bond values are in milliohms, rounded to 0.1 and allowed from 0 to 650. Hi_Set must be
  // at least 0.1, and Lo_Set and Ref must be below the stored Hi_Set.
  const double rounded = value ? RoundValue(*value, 1) : -1;
  bool fits = value && rounded >= 0 && rounded <= 650;
  if (fits && key == "RHIS") fits = rounded >= 0.1;
  if (fits && key != "RHIS") fits = rounded < settings.hi;
  if (fits) {
    field = rounded;
    return true;
  }
  result.errors.push_back(key == "RHIS" ? kGbHiSetError : key == "RLOS" ? kLoSetError : kRefError);
  return false;
}

SettingResult HandleFunctionSetting(StepContext context, const std::string& function,
                                    const std::string& key, const std::string& argument,
                                    bool query) {
  SettingResult result;
  const std::string& model = context.model;
  StepMemory& step = context.step;
  // operator[] creates default FunctionSettings if the step has no entry for this function yet.
  FunctionSettings& settings = step.functions[function];
  const bool withstand = function == "ACW" || function == "DCW";
  const bool limit = key == "RHIS" || key == "RLOS" || key == "REF";
  bool changed = false;

  if (key == "FREQ" && (function == "ACW" || function == "GB")) {
    if (!query) changed = SetChoice(argument, {"50", "60"}, settings.freq, result);
    // SetChoice has already pushed kDataOutOfRange for the refused frequency; that entry is
    // replaced, so a bad frequency reports only kFrequencyError.
    if (!query && !changed) result.errors.back() = kFrequencyError;
    result.reply = settings.freq + " Hz";
  } else if (key == "VOLT" && function != "GB") {
    // Voltage top in kV: 5 for ACW, 6.1 for DCW, and 1 for IR, the only other function that
    // reaches this branch.
    const double top = function == "ACW" ? 5 : function == "DCW" ? 6.1 : 1;
    if (!query) changed = SetNumber(argument, 0.05, top, 3, settings.level, kVoltageError, result);
    result.reply = FormatFixed(settings.level, 3) + "kV";
  } else if (key == "CURR" && function == "GB") {
    if (!query) changed = SetNumber(argument, 3, 33, 2, settings.level, kCurrentError, result);
    result.reply = FormatPattern(settings.level, 2, 2) + "A";
  } else if (withstand && key == "CHIS") {
    if (!query) changed = SetWithstandHi(model, function, settings, argument, result);
    // Hi_Set's reply takes its decimals from its own band.
    result.reply = MilliampText(settings.hi, settings.hi);
  } else if (withstand && (key == "CLOS" || key == "REF" || key == "ARCC")) {
    if (!query) changed = SetWithstandLimit(model, function, settings, key, argument, result);
    const double field = key == "CLOS" ? settings.lo : key == "REF" ? settings.ref : settings.arc;
    result.reply = MilliampText(field, settings.hi);
  } else if (function == "IR" && limit) {
    HandleIrLimit(model, settings, key, argument, query, result);
  } else if (function == "GB" && limit) {
    if (!query) changed = SetGbLimit(settings, key, argument, result);
    const double field = key == "RHIS" ? settings.hi : key == "RLOS" ? settings.lo : settings.ref;
    result.reply = FormatPattern(field, 3, 1) + "m Ohm";
  } else if (key == "TTIM") {
    // The test timer applies to all four functions, from 0.5 to 999.9 s in steps of 0.1 s.
    if (!query) changed = SetNumber(argument, 0.5, 999.9, 1, settings.timer, kTimerError, result);
    result.reply = FormatPattern(settings.timer, 3, 1) + " S";
  } else {
    // A key that this function lacks, such as CURR for ACW, is unknown.
    result.known = false;
    result.errors.push_back(kCommandError);
  }
  result.changed = changed;
  return result;
}

}  // namespace

// Each of the four functions gets defaults in FunctionSettings' field order (level, freq, hi,
// hiNull, lo, ref, arc, timer). ACW and DCW start at 0.5 kV with a 0.5 mA Hi_Set, IR has no upper
// limit and a Lo_Set of 1, and GB starts at 10 A with 100 mOhm. ARC starts at 2 on series B models
// and 1 otherwise.
StepMemory NewStep(const std::string& model) {
  StepMemory step;
  const double arc = IsSeriesBModel(model) ? 2 : 1;
  step.functions["ACW"] = {0.5, "60", 0.5, false, 0, 0, arc, 1};
  step.functions["DCW"] = {0.5, "60", 0.5, false, 0, 0, arc, 1};
  step.functions["IR"] = {0.5, "60", 0, true, 1, 0, 0, 1};
  step.functions["GB"] = {10, "60", 100, false, 0, 0, 0, 1};
  return step;
}

SettingResult HandleManualSetting(StepContext context, const std::string& key,
                                  const std::string& argument, bool query) {
  SettingResult result;
  StepMemory& step = context.step;
  if (key == "STEP") {
    int number = context.number;
    // The step is not switched here: an accepted number goes out in newStep. The reply is the new
    // number, or the current one if it was refused, in three digits with leading zeros.
    if (!query) {
      const auto value = ParseWholeNumber(argument);
      if (value && *value >= 1 && *value <= 100) {
        number = static_cast<int>(*value);
        result.newStep = number;
      } else {
        result.errors.push_back(kStepError);
      }
    }
    result.reply = FormatPattern(number, 3, 0);
    return result;
  }
  if (key == "NAME") {
    if (!query) {
      const std::string name = Trim(argument);
      if (ValidName(name)) {
        step.name = name;
      } else {
        result.errors.push_back(kNameError);
      }
    }
    // The reply pads the name with spaces to 10 characters.
    result.reply = step.name + std::string(step.name.size() < 10 ? 10 - step.name.size() : 0, ' ');
    return result;
  }
  if (key == "EDIT:MODE") {
    if (!query) {
      const std::string function = ToUpper(Trim(argument));
      if (Offers(context.model, function)) {
        step.function = function;
      } else {
        result.errors.push_back(kFunctionError);
      }
    }
    result.reply = step.function;
    return result;
  }
  if (key == "RTIM") {
    // 0 turns the ramp off: the station sends it for an empty Ramp cell.
    if (!query) result.changed = SetNumber(argument, 0, 999.9, 1, step.ramp, kRampError, result);
    result.reply = FormatPattern(step.ramp, 3, 1) + " S";
    return result;
  }
  if (key == "UTIL:ARCM") {
    // The result of SetChoice is not stored, so `changed` stays false for arc mode and the UTIL
    // on/off settings.
    if (!query) SetChoice(argument, {"OFF", "ON_CONT", "ON_STOP"}, step.arcMode, result);
    result.reply = "ARC " + step.arcMode;
    return result;
  }
  if (key == "UTIL:PASS" || key == "UTIL:MAXH" || key == "UTIL:GROUNDMODE") {
    std::string& field = key == "UTIL:PASS"   ? step.pass
                         : key == "UTIL:MAXH" ? step.maxHold
                                              : step.ground;
    if (!query) SetChoice(argument, {"ON", "OFF"}, field, result);
    result.reply = field;
    return result;
  }
  if (key == "UTIL:FAIL") {
    if (!query) SetChoice(argument, {"CONT", "HOLD", "STOP"}, step.fail, result);
    // CONT is stored as given but answered as "CONTINUE".
    result.reply = step.fail == "CONT" ? "CONTINUE" : step.fail;
    return result;
  }
  // Any other key must have the form FUNCTION:KEY with one of the four functions. The named
  // function is set even when the step has a different function selected.
  const size_t colon = key.find(':');
  const std::string function = key.substr(0, colon);
  if (colon != std::string::npos &&
      (function == "ACW" || function == "DCW" || function == "IR" || function == "GB")) {
    return HandleFunctionSetting(context, function, key.substr(colon + 1), argument, query);
  }
  result.known = false;
  result.errors.push_back(kCommandError);
  return result;
}

int ConflictError(const std::string& model, const StepMemory& step) {
  // Only the step's selected function is checked for conflicts.
  const FunctionSettings& settings = step.Current();
  if (step.function == "DCW") {
    // kV times mA gives watts. For example, 6 kV at 10 mA is 60 W, which conflicts on a 50 W DCW
    // model.
    const double power = settings.level * settings.hi;
    if ((Is50WDcwModel(model) && Over(power, 50)) || (Is100WDcwModel(model) && Over(power, 100))) {
      return kPowerError;
    }
  } else if (step.function == "GB") {
    // mOhm times A times 0.001 gives volts. (100 + 0) * 10 * 0.001 = 1 V passes, while (500 + 100)
    // * 10 * 0.001 = 6 V conflicts.
    if (Over((settings.hi + settings.ref) * settings.level * 0.001, 5.4)) return kBondVoltageError;
  } else if (step.function == "ACW") {
    // Ramp+Timer is limited only for high Hi_Sets: 30..40 mA on series A and 80..100 mA on series
    // B.
    const bool seriesA = IsSeriesAModel(model) && settings.hi >= 30 && settings.hi <= 40;
    const bool seriesB = IsSeriesBModel(model) && settings.hi >= 80 && settings.hi <= 100;
    if ((seriesA || seriesB) && Over(step.ramp + settings.timer, 240)) return kRampTimerError;
  }
  return 0;
}

std::string ErrorText(int code) {
  switch (code) {
    case 0:
      return "No Error";
    case kCommandError:
      return "Command error";
    case kDataOutOfRange:
      return "Data out of range";
    case kMissingParameter:
      return "Missing parameter";
    case kIllegalParameter:
      return "Illegal parameter value";
    case kQueueOverflow:
      return "Queue overflow";
    case kInputBufferOverrun:
      return "Input buffer overrun";
    case kRampTimerError:
      return "Ramp+Timer over 240 S";
    case kPowerError:
      return "DCW power over range";
    case kBondVoltageError:
      return "GB voltage over 5.4 V";
    // Codes without their own text, including the step setting codes such as kHiSetError, read
    // "Setting error".
    default:
      return "Setting error";
  }
}

namespace {

std::string Pad(std::string text, size_t width) {
  // The text is padded with spaces, or cut, to exactly `width` characters.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text.substr(0, width);
}

// Judgements of four or more characters are cut to four. Shorter ones get a leading space and are
// padded, so "HI" becomes " HI " and an empty judgement becomes four spaces.
std::string JudgementField(const std::string& judgement) {
  if (judgement.size() >= 4) return judgement.substr(0, 4);
  std::string field = " " + judgement;
  return Pad(field, 4);
}

}  // namespace

std::string BuildMeasurementLine(const std::string& model, const StepMemory& step,
                                 const std::string& judgement) {
  const FunctionSettings& settings = step.Current();
  // An empty judgement counts as a pass, and HI or FAIL count as high. Any other judgement (LO,
  // ARC, ...) reads half the Lo_Set.
  const bool pass = judgement == "PASS" || judgement.empty();
  const bool high = judgement == "HI" || judgement == "FAIL";
  std::string first;
  std::string second;
  if (step.function == "GB") {
    first = FormatPattern(settings.level, 2, 2) + "A";
    // Readings are capped at 999.9 so they fit their fields. For example, a GB Hi_Set of 100 with
    // a high judgement reads 110.1 mOhm.
    const double milliohms = std::min(high   ? settings.hi * 1.1 + 0.1
                                      : pass ? settings.hi * 0.5
                                             : settings.lo * 0.5,
                                      999.9);
    second = FormatPattern(milliohms, 3, 1) + "mOhm";
  } else if (step.function == "IR") {
    first = FormatFixed(settings.level, 3) + "kV";
    const double top = IsMegohmIrModel(model) ? 9999 : 50000;
    double megohms = settings.lo * 0.5;
    // An IR test with no upper limit reads twice the top for a pass or high judgement, so it is
    // shown as over range.
    if (pass) megohms = settings.hiNull ? top * 2 : (settings.lo + settings.hi) / 2;
    if (high) megohms = settings.hiNull ? top * 2 : settings.hi * 1.2;
    if (IsGigohmIrModel(model)) {
      if (megohms > top) {
        second = ">50.0GOhm";
      } else if (megohms >= 1000) {
        const double gigohms = megohms / 1000;
        second =
            (gigohms < 10 ? FormatPattern(gigohms, 1, 3) : FormatPattern(gigohms, 2, 2)) + "GOhm";
      } else {
        second = " " + FormatPattern(megohms, 4, 0) + "MOhm";
      }
    } else if (megohms > top) {
      second = ">999M Ohm";
    } else {
      second = FormatPattern(megohms, 4, 0) + "M Ohm";
    }
  } else {
    first = FormatFixed(settings.level, 3) + "kV";
    const double current = std::min(high   ? settings.hi * 1.1 + 0.001
                                    : pass ? settings.hi * 0.5
                                           : settings.lo * 0.5,
                                    999.9);
    second = MilliampText(current, settings.hi);
  }
  // GB has no ramp. With a ramp of 0 or more, the T field shows the timer.
  const double seconds = (step.function == "GB" ? 0 : step.ramp) + settings.timer;
  return Pad(step.function, 4) + "," + JudgementField(judgement) + "," + Pad(first, 7) + "," +
         Pad(second, 9) + ",T=" + FormatPattern(std::min(settings.timer, seconds), 3, 1) + "S";
}

}  // namespace hvt::sim
