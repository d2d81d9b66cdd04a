/*
 * Maps the three procedure choices to the grid's text and the instrument's words through one small
 * table per enum, and reads result verdict cells. Every public text, word and parse function is a
 * lookup in one of these tables: EntryOf finds a value's row, Parse finds a row by its grid text,
 * and Choices lists the texts in table order. ArcIsOn, ParseVerdict, JudgementCell and
 * ColorOfVerdict build on those lookups and on the verdict texts from the header.
 */
#include "instrument/vocabulary.h"

#include <array>

#include "common/number_text.h"

namespace hvt {
namespace {

// One row per value: the grid's text and the instrument's word.
template <typename Value>
struct Entry {
  Value value;
  // Matched exactly and case-sensitively by Parse, so "on" parses to nothing.
  std::string_view text;
  std::string_view word;
};

// Row order is the order Choices returns, and the first row is also EntryOf's fallback.
constexpr std::array<Entry<Switch>, 2> kSwitches = {{
    {Switch::On, "On", "ON"},
    {Switch::Off, "Off", "OFF"},
}};
constexpr std::array<Entry<ArcMode>, 3> kArcModes = {{
    {ArcMode::Off, "Off", "OFF"},
    {ArcMode::Continue, "Continue", "ON_CONT"},
    {ArcMode::Stop, "Stop", "ON_STOP"},
}};
constexpr std::array<Entry<FailMode>, 3> kFailModes = {{
    {FailMode::Continue, "Continue", "CONT"},
    {FailMode::Hold, "Hold", "HOLD"},
    {FailMode::Stop, "Stop", "STOP"},
}};
// Only FailMode::Continue has a reply that differs from its word ("CONT").
constexpr std::string_view kContinueReply = "CONTINUE";

// A linear search; a value with no row, such as an out-of-range cast, gets row 0, so SwitchText of
// it is "On".
template <typename Value, size_t N>
const Entry<Value>& EntryOf(const std::array<Entry<Value>, N>& table, Value value) {
  for (const Entry<Value>& entry : table) {
    if (entry.value == value) return entry;
  }
  return table[0];
}

// Compares with the grid text only, never the instrument word: "ON" gives nullopt.
template <typename Value, size_t N>
std::optional<Value> Parse(const std::array<Entry<Value>, N>& table, std::string_view text) {
  for (const Entry<Value>& entry : table) {
    if (entry.text == text) return entry.value;
  }
  return std::nullopt;
}

template <typename Value, size_t N>
std::vector<std::string> Choices(const std::array<Entry<Value>, N>& table) {
  std::vector<std::string> texts;
  texts.reserve(N);
  // Copies each view into an owned string, so the list outlives nothing it points into.
  for (const Entry<Value>& entry : table) texts.emplace_back(entry.text);
  return texts;
}

}  // namespace

std::string_view SwitchText(Switch value) {
  return EntryOf(kSwitches, value).text;
}
std::string_view ArcModeText(ArcMode value) {
  return EntryOf(kArcModes, value).text;
}
std::string_view FailModeText(FailMode value) {
  return EntryOf(kFailModes, value).text;
}
std::optional<Switch> ParseSwitch(std::string_view text) {
  return Parse(kSwitches, text);
}
std::optional<ArcMode> ParseArcMode(std::string_view text) {
  return Parse(kArcModes, text);
}
std::optional<FailMode> ParseFailMode(std::string_view text) {
  return Parse(kFailModes, text);
}
std::vector<std::string> SwitchChoices() {
  return Choices(kSwitches);
}
std::vector<std::string> ArcModeChoices() {
  return Choices(kArcModes);
}
std::vector<std::string> FailModeChoices() {
  return Choices(kFailModes);
}
std::string_view SwitchWord(Switch value) {
  return EntryOf(kSwitches, value).word;
}
std::string_view ArcModeWord(ArcMode value) {
  return EntryOf(kArcModes, value).word;
}
std::string_view FailModeWord(FailMode value) {
  return EntryOf(kFailModes, value).word;
}
std::string_view FailModeReply(FailMode value) {
  // Hold gives "HOLD", Stop gives "STOP", Continue gives "CONTINUE".
  return value == FailMode::Continue ? kContinueReply : FailModeWord(value);
}

bool ArcIsOn(std::string_view arcModeText) {
  // A text that fails to parse yields nullopt, which is unequal to ArcMode::Off: "Stop" is on,
  // "Off" and "" are off, and "off" counts as on.
  return !arcModeText.empty() && ParseArcMode(arcModeText) != ArcMode::Off;
}

// Only the exact "PASS" and "STOP" are recognised; any other non-empty text, including "FAIL(NG)"
// or "pass", is a Fail.
Verdict ParseVerdict(std::string_view cell) {
  if (cell.empty()) return Verdict::None;
  if (cell == kPassText) return Verdict::Pass;
  if (cell == kStopText) return Verdict::Stop;
  return Verdict::Fail;
}

std::string JudgementCell(std::string_view field) {
  std::string text = ToUpper(Trim(field));
  // For example, " pass " becomes "PASS" and stays, while " ng " becomes "NG" and then "FAIL(NG)".
  if (text == kPassText || text == kFailText || text.empty()) return text;
  return std::string(kFailText) + "(" + text + ")";
}

VerdictColor ColorOfVerdict(std::string_view cell) {
  switch (ParseVerdict(cell)) {
    case Verdict::None:
      return VerdictColor::Black;
    case Verdict::Pass:
      return VerdictColor::Lime;
    case Verdict::Fail:
    case Verdict::Stop:
      break;
  }
  // Reached for Fail and Stop, and for any value outside the enum.
  return VerdictColor::Red;
}

}  // namespace hvt
