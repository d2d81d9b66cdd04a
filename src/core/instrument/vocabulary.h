// The procedure's choices and the run's verdict, each parsed once from the text that the
// grid and the files hold and written back through one table, with the words the
// instrument uses for them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hvt {

// Pass_Hold, Max_Hold and Ground: "On" or "Off".
enum class Switch { On, Off };
// ARC_Mode: "Off", "Continue" or "Stop".
enum class ArcMode { Off, Continue, Stop };
// Fail_Mode: "Continue", "Hold" or "Stop".
enum class FailMode { Continue, Hold, Stop };

std::string_view SwitchText(Switch value);
std::string_view ArcModeText(ArcMode value);
std::string_view FailModeText(FailMode value);
// The value of an exact text; empty for any other text.
std::optional<Switch> ParseSwitch(std::string_view text);
std::optional<ArcMode> ParseArcMode(std::string_view text);
std::optional<FailMode> ParseFailMode(std::string_view text);

// The choices in the order the designer lists them.
std::vector<std::string> SwitchChoices();    // "On", "Off"
std::vector<std::string> ArcModeChoices();   // "Off", "Continue", "Stop"
std::vector<std::string> FailModeChoices();  // "Continue", "Hold", "Stop"

// The instrument's words: "ON"/"OFF"; "OFF"/"ON_CONT"/"ON_STOP"; "CONT"/"HOLD"/"STOP",
// and the reply that proves a fail mode was taken ("CONTINUE" for "CONT").
std::string_view SwitchWord(Switch value);
std::string_view ArcModeWord(ArcMode value);
std::string_view FailModeWord(FailMode value);
std::string_view FailModeReply(FailMode value);

// ARC is on when ARC_Mode is neither "Off" nor empty: the one meaning used by the checks,
// the files, the download and the result table.
bool ArcIsOn(std::string_view arcModeText);

// A result row's verdict: none yet (empty), "PASS", "FAIL" or "FAIL(" + text + ")", "STOP".
enum class Verdict { None, Pass, Fail, Stop };
inline constexpr std::string_view kPassText = "PASS";
inline constexpr std::string_view kFailText = "FAIL";
inline constexpr std::string_view kStopText = "STOP";
Verdict ParseVerdict(std::string_view cell);
// The verdict cell of a judgement field of the instrument: blanks removed, upper-cased;
// "PASS", "FAIL" and empty stay, any other text becomes "FAIL(" + text + ")".
std::string JudgementCell(std::string_view field);

// How a verdict cell is shown: black when empty, lime for PASS, red for anything else.
enum class VerdictColor { Black, Lime, Red };
VerdictColor ColorOfVerdict(std::string_view cell);

}  // namespace hvt
