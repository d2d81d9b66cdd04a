/*
 * Turns a Command into the text sent to the instrument, using a fixed table of 33 entries, one per
 * enumerator. InfoOf finds a command's entry by linear search. Keyword puts the step's function
 * text in place of the "{f}" mark. Query and Setting both build on Keyword: Query appends "?", and
 * Setting appends a blank and the argument when there is one.
 */
#include "instrument/commands.h"

#include <array>

namespace hvt {
namespace {

// This must match the placeholder written in the table's keywords.
constexpr std::string_view kFunctionMark = "{f}";

// The lookup matches on the `command` field, not on position, so the order here does not matter. A
// command listed twice resolves to its first entry.
constexpr std::array<CommandInfo, 33> kCommands = {{
    {Command::Clear, "*CLS", false, "none"},
    {Command::Identify, "*IDN", false, "model,serial,firmware"},
    {Command::Release, "*RMTOFF", false, "none"},
    {Command::TestReturn, "TEST:RET", true, "ON or OFF"},
    {Command::MainFunction, "MAIN:FUNC", true, "MANU MODE or AUTO MODE"},
    {Command::Step, "MANU:STEP", true, "the step as sent: 007, 100"},
    {Command::StepName, "MANU:NAME", true, "the name, padded to 10 characters"},
    {Command::EditMode, "MANU:EDIT:MODE", true, "ACW, DCW, IR or GB"},
    {Command::RampTime, "MANU:RTIM", true, "000.0 S"},
    {Command::Voltage, "MANU:{f}:VOLT", true, "0.000kV"},
    {Command::BondCurrent, "MANU:GB:CURR", true, "00.00A"},
    {Command::Frequency, "MANU:{f}:FREQ", true, "50 Hz or 60 Hz"},
    {Command::CurrentHi, "MANU:{f}:CHIS", true, "mA in the form of the Hi_Set band"},
    {Command::CurrentLo, "MANU:{f}:CLOS", true, "mA in the form of the Hi_Set band"},
    {Command::ResistanceHi, "MANU:{f}:RHIS", true, "0000M, 0.000G, 00.00G, 000.0m Ohm or NULL"},
    {Command::ResistanceLo, "MANU:{f}:RLOS", true, "0000M, 0.000G, 00.00G or 000.0m Ohm"},
    {Command::Reference, "MANU:{f}:REF", true, "as the limits"},
    {Command::TestTime, "MANU:{f}:TTIM", true, "000.0 S"},
    {Command::ArcCurrent, "MANU:{f}:ARCC", true, "mA in the form of the Hi_Set band"},
    {Command::PassHold, "MANU:UTIL:PASS", true, "ON or OFF"},
    {Command::FailMode, "MANU:UTIL:FAIL", true, "CONTINUE, HOLD or STOP"},
    {Command::MaxHold, "MANU:UTIL:MAXH", true, "ON or OFF"},
    {Command::GroundMode, "MANU:UTIL:GROUNDMODE", true, "ON or OFF"},
    {Command::ArcMode, "MANU:UTIL:ARCM", true, "ARC OFF, ARC ON_CONT or ARC ON_STOP"},
    {Command::ErrorQueue, "SYST:ERR", false, "code,text"},
    {Command::TestSwitch, "FUNC:TEST", true, "TEST ON, TEST OFF, or OK and TEST OFF"},
    {Command::Measure, "MEAS", false, "the 38-character result line"},
    {Command::LcdContrast, "SYST:LCD:CONT", true, "1 to 9"},
    {Command::LcdBrightness, "SYST:LCD:BRIG", true, "1 to 3"},
    {Command::PassSound, "SYST:BUZZ:PSOUND", true, "ON or OFF"},
    {Command::PassSoundTime, "SYST:BUZZ:PTIM", true, "seconds"},
    {Command::FailSound, "SYST:BUZZ:FSOUND", true, "ON or OFF"},
    {Command::FailSoundTime, "SYST:BUZZ:FTIM", true, "seconds"},
}};

}  // namespace

// A command absent from the table yields the first entry, Clear.
const CommandInfo& InfoOf(Command command) {
  for (const CommandInfo& info : kCommands) {
    if (info.command == command) return info;
  }
  return kCommands[0];
}

std::string Keyword(Command command, std::optional<TestFunction> function) {
  std::string keyword(InfoOf(command).keyword);
  // Only the first mark is replaced. With ACW, "MANU:{f}:VOLT" becomes "MANU:ACW:VOLT". Keywords
  // without the mark ignore `function`.
  const size_t mark = keyword.find(kFunctionMark);
  if (mark != std::string::npos) {
    keyword.replace(mark, kFunctionMark.size(), function ? FunctionText(*function) : "");
  }
  return keyword;
}

// Identify gives "*IDN?" and Measure gives "MEAS?".
std::string Query(Command command, std::optional<TestFunction> function) {
  return Keyword(command, function) + "?";
}

std::string Setting(Command command, std::string_view argument,
                    std::optional<TestFunction> function) {
  std::string line = Keyword(command, function);
  // An empty argument leaves the keyword alone with no trailing blank, so Clear gives "*CLS" while
  // TestReturn with "ON" gives "TEST:RET ON".
  if (!argument.empty()) line += " " + std::string(argument);
  return line;
}

}  // namespace hvt
