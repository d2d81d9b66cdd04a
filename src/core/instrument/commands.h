// The instrument's command table: every command the station sends, by name, with its
// keyword, whether a setting of it is sent joined with its query and verified, and the
// form of its reply. Every exchange looks its command up here; no keyword is written out
// anywhere else in the station.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "instrument/test_function.h"

namespace hvt {

enum class Command {
  Clear,          // *CLS
  Identify,       // *IDN?
  Release,        // *RMTOFF: back to local control
  TestReturn,     // TEST:RET: the "OK" notice at a test's end
  MainFunction,   // MAIN:FUNC: remote manual mode
  Step,           // MANU:STEP
  StepName,       // MANU:NAME
  EditMode,       // MANU:EDIT:MODE: the step's function
  RampTime,       // MANU:RTIM
  Voltage,        // MANU:<function>:VOLT
  BondCurrent,    // MANU:GB:CURR
  Frequency,      // MANU:<function>:FREQ
  CurrentHi,      // MANU:<function>:CHIS
  CurrentLo,      // MANU:<function>:CLOS
  ResistanceHi,   // MANU:<function>:RHIS
  ResistanceLo,   // MANU:<function>:RLOS
  Reference,      // MANU:<function>:REF
  TestTime,       // MANU:<function>:TTIM
  ArcCurrent,     // MANU:<function>:ARCC
  PassHold,       // MANU:UTIL:PASS
  FailMode,       // MANU:UTIL:FAIL
  MaxHold,        // MANU:UTIL:MAXH
  GroundMode,     // MANU:UTIL:GROUNDMODE
  ArcMode,        // MANU:UTIL:ARCM
  ErrorQueue,     // SYST:ERR?
  TestSwitch,     // FUNC:TEST ON / OFF
  Measure,        // MEAS?: the 38-character result line
  LcdContrast,    // SYST:LCD:CONT
  LcdBrightness,  // SYST:LCD:BRIG
  PassSound,      // SYST:BUZZ:PSOUND
  PassSoundTime,  // SYST:BUZZ:PTIM
  FailSound,      // SYST:BUZZ:FSOUND
  FailSoundTime,  // SYST:BUZZ:FTIM
};

struct CommandInfo {
  Command command;
  // The keyword; "{f}" stands for the step's function ("MANU:{f}:VOLT").
  std::string_view keyword;
  // A setting goes as "setting;:query" and counts only when the reply is the expected text.
  bool verified;
  // What the instrument answers to the query (or the line itself), for a reader.
  std::string_view reply;
};

const CommandInfo& InfoOf(Command command);

// "MANU:ACW:VOLT" for Command::Voltage and ACW.
std::string Keyword(Command command, std::optional<TestFunction> function = std::nullopt);
// The keyword with "?".
std::string Query(Command command, std::optional<TestFunction> function = std::nullopt);
// The keyword, a blank and the argument ("TEST:RET ON"); the keyword alone without one.
std::string Setting(Command command, std::string_view argument,
                    std::optional<TestFunction> function = std::nullopt);

// Arguments and replies the station relies on.
inline constexpr std::string_view kOnArgument = "ON";
inline constexpr std::string_view kOffArgument = "OFF";
inline constexpr std::string_view kManualMode = "MANU";
inline constexpr std::string_view kManualModeReply = "MANU MODE";
inline constexpr std::string_view kTestOnReply = "TEST ON";
inline constexpr std::string_view kTestOffReply = "TEST OFF";
// The unsolicited line at a test's end.
inline constexpr std::string_view kTestEndLine = "OK\r\n";
// FUNC:TEST OFF during a test: the "OK" notice comes first.
inline constexpr std::string_view kTestStoppedReply = "OK\r\nTEST OFF";

}  // namespace hvt
