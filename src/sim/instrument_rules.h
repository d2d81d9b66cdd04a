// The simulated tester's step memory: what each "MANU:" setting accepts, how each query
// answers, the error codes of refused or conflicting settings, and the measurement line.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace hvt::sim {

inline constexpr int kCommandError = -100;
inline constexpr int kMissingParameter = -109;
inline constexpr int kDataOutOfRange = -222;
inline constexpr int kIllegalParameter = -224;
// The error queue holds this many codes; when it is full the newest is replaced by
// kQueueOverflow, as SCPI instruments do.
inline constexpr int kQueueOverflow = -350;
inline constexpr std::size_t kErrorQueueLength = 16;
// A command line longer than this is dropped whole and reported once at its line feed.
inline constexpr int kInputBufferOverrun = -363;
inline constexpr std::size_t kMaxCommandLineChars = 256;
inline constexpr int kShortestTestMs = 600;  // no real test is shorter

// The settings of one function inside a step.
struct FunctionSettings {
  double level = 0;  // kV, or A for GB
  std::string freq = "60";
  double hi = 0;        // mA, MOhm or mOhm
  bool hiNull = false;  // IR without an upper limit
  double lo = 0;
  double ref = 0;
  double arc = 0;  // mA
  double timer = 1;
};

struct StepMemory {
  std::string name;
  std::string function = "ACW";
  std::map<std::string, FunctionSettings> functions;
  double ramp = 0.1;
  std::string arcMode = "OFF";
  std::string pass = "OFF";
  std::string fail = "CONT";
  std::string maxHold = "OFF";
  std::string ground = "OFF";

  FunctionSettings& Current() { return functions[function]; }
  const FunctionSettings& Current() const { return functions.at(function); }
};

// A step as the instrument holds it before anything is set.
StepMemory NewStep(const std::string& model);

struct StepContext {
  const std::string& model;
  StepMemory& step;
  int number;
};

struct SettingResult {
  bool known = true;        // the keyword exists
  std::string reply;        // the query's answer
  std::vector<int> errors;  // pushed to the error queue
  int newStep = 0;          // "MANU:STEP" selected this step
  bool changed = false;     // a stored setting changed
};

// One "MANU:" command without its "MANU:" prefix: a setting, or a query when `query`.
SettingResult HandleManualSetting(StepContext context, const std::string& key,
                                  const std::string& argument, bool query);

// A conflict between stored settings of the step's function (DCW power, ground-bond
// voltage, Ramp+Timer in the high-current ACW ranges): its error code, or 0. The
// instrument stores such settings and reports the conflict in its error queue.
int ConflictError(const std::string& model, const StepMemory& step);

// "No Error", "Data out of range", ...
std::string ErrorText(int code);

// The 36 characters of a MEAS? reply before its "\r\n", for the step's function: five
// fields of 4, 4, 7, 9 and 8 characters joined by commas, for example
// "ACW ,PASS,1.500kV,0.250mA  ,T=001.0S" (function, judgement, voltage or GB current,
// current or resistance, test time). IR resistances read "0550M Ohm" or ">999M Ohm" (over
// range) on megohm models and " 0300MOhm", "5.500GOhm" or ">50.0GOhm" (over range) on gigohm
// models.
std::string BuildMeasurementLine(const std::string& model, const StepMemory& step,
                                 const std::string& judgement);

}  // namespace hvt::sim
