/*
 * Reads and writes the instrument's LCD and buzzer settings behind the Common Utility panel.
 * Opening the panel disables both pages and reads each setting through AskUntil, which repeats a
 * query until a reply is usable. An unusable reply leaves a list with no choice, or a duration
 * edit empty and flagged as unread. OK rechecks both durations with CheckTime and stops at the
 * first bad one; only then does it close the panel and write back the settings that hold a value.
 * Cancel rereads the instrument and closes the panel without writing.
 */
#include "utility/common_utility.h"

#include "common/number_text.h"
#include "designer/cell_check.h"
#include "designer/validation.h"
#include "instrument/commands.h"
#include "link/link.h"
#include "link/transport.h"
#include "run/run.h"
#include "shell/hvt_form.h"

namespace hvt {
namespace {

ChoiceList& SoundList(HvtForm& form, Buzzer buzzer) {
  return buzzer == Buzzer::Pass ? form.BuzzPassSoundSet : form.BuzzFailSoundSet;
}

Edit& TimeEdit(HvtForm& form, Buzzer buzzer) {
  return buzzer == Buzzer::Pass ? form.BuzzPassSoundTime : form.BuzzFailSoundTime;
}

const Edit& TimeEdit(const HvtForm& form, Buzzer buzzer) {
  return buzzer == Buzzer::Pass ? form.BuzzPassSoundTime : form.BuzzFailSoundTime;
}

Focus TimeEditFocus(Buzzer buzzer) {
  return buzzer == Buzzer::Pass ? Focus::BuzzPassSoundTime : Focus::BuzzFailSoundTime;
}

// The reply to `query`, asked up to five times until `usable` says it is.
template <typename Usable>
std::optional<std::string> AskUntil(Link& link, const std::string& query, Usable usable) {
  std::string reply;
  // Each try sends the query afresh. If no reply is ever usable, the last one is discarded and
  // nullopt is returned.
  for (int exchange = 0; exchange < kUtilityReadTries; ++exchange) {
    SendCommand(link, query);
    reply = ReadReply(link);
    if (usable(reply)) return reply;
  }
  return std::nullopt;
}

// A list's index from an instrument value 1..count; an unusable reply leaves the list
// without a choice, so that no value is shown that the instrument did not give.
void ReadLevel(Link& link, const std::string& query, ChoiceList& list) {
  const std::optional<std::string> reply = AskUntil(link, query, IsDecimalText);
  // Cleared first, so a failed read shows no choice.
  list.index = -1;
  if (!reply) return;
  int n = static_cast<int>(DecimalTextValue(*reply));
  // Example: reply "3" gives index 2, reply "0" stays 0 and picks the first item, and reply "9"
  // against LCDContrast's 8 items is out of range and leaves no choice.
  if (n != 0) n -= 1;
  if (n >= 0 && n < static_cast<int>(list.items.size())) list.index = n;
}

void ReadSound(Link& link, Buzzer buzzer, const std::string& query) {
  std::string text;
  const std::optional<std::string> reply = AskUntil(link, query, [&](const std::string& r) {
    // text keeps the last reply, upper-cased, so after failed tries it holds what came last.
    text = ToUpper(r);
    return text == kOnArgument || text == kOffArgument;
  });
  // Only an empty last reply becomes ON; any other unusable text leaves index -1.
  if (!reply && text.empty()) text = kOnArgument;  // an empty reply counts as ON
  ChoiceList& list = SoundList(link.form, buzzer);
  list.index = text == kOnArgument ? 0 : text == kOffArgument ? 1 : -1;
  // The duration edit is enabled only when ON is chosen, the same rule that BuzzSoundSetChange
  // applies.
  TimeEdit(link.form, buzzer).enabled = list.index == 0;
}

void ReadTime(Link& link, Buzzer buzzer, const std::string& query) {
  HvtForm& form = link.form;
  std::string head;
  const std::optional<std::string> reply = AskUntil(link, query, [&](const std::string& r) {
    // Only the first five characters are tested and, if usable, converted; anything after them is
    // ignored.
    head = r.substr(0, 5);
    return IsDecimalText(head);
  });
  bool& unreadable = buzzer == Buzzer::Pass ? form.BuzzPassTimeUnread : form.BuzzFailTimeUnread;
  unreadable = false;
  if (reply) {
    TimeEdit(form, buzzer).text = FormatFixed(DecimalTextValue(head), 1);
  } else if (head.empty()) {
    TimeEdit(form, buzzer).text = FormatFixed(kEmptyTimeReplySeconds, 1);
  } else {
    TimeEdit(form, buzzer).text.clear();  // nothing usable came: shown empty, not written
    unreadable = true;
  }
}

bool Unread(const HvtForm& form, Buzzer buzzer) {
  const bool flag = buzzer == Buzzer::Pass ? form.BuzzPassTimeUnread : form.BuzzFailTimeUnread;
  // A duration counts as unread only while its edit is still empty; once the operator types, the
  // value is checked and written like any other.
  return flag && TimeEdit(form, buzzer).text.empty();
}

// Steps 1 and 2 of the duration check; true when the value is in range (or became 0.5).
bool CheckTime(Link& link, Buzzer buzzer) {
  HvtForm& form = link.form;
  Edit& edit = TimeEdit(form, buzzer);
  const std::optional<double> value =
      ParseNumber(NormalizeNumberText(edit.text, form.CommaDecimalLocale));
  // A typed zero is replaced by kShortestBuzzSeconds and accepted.
  if (value && *value == 0) {
    edit.text = FormatFixed(kShortestBuzzSeconds, 1);
    return true;
  }
  // Text that cannot be parsed is rejected like an out-of-range value, and the focus goes back to
  // that edit.
  if (!value || *value > kLongestBuzzSeconds || *value < kShortestBuzzSeconds) {
    form.ui.ShowBox(form.WarningCaption, std::string(kBuzzTimeRangeMessage), BoxIcon::Warning,
                    BoxButtons::Ok);
    form.FocusedControl = TimeEditFocus(buzzer);
    return false;
  }
  return true;
}

void ClosePanel(HvtForm& form) {
  // Undoes the disabling done by CommonUtility1Click.
  form.CommonUtilityPanel.visible = false;
  form.TestStatusPanel.enabled = true;
  form.ProDesPanel.enabled = true;
}

void WriteTime(Link& link, Buzzer buzzer, Command command) {
  HvtForm& form = link.form;
  // An unread duration whose edit is still empty is never sent.
  if (Unread(form, buzzer)) return;
  const double seconds =
      ParseNumber(NormalizeNumberText(TimeEdit(form, buzzer).text, form.CommaDecimalLocale))
          .value_or(0);
  // The value is sent in general form, and the reply is verified against FormatPattern(seconds, 3,
  // 1) followed by " S".
  SendAndVerify(link, command, FormatGeneral(seconds), FormatPattern(seconds, 3, 1) + " S");
}

}  // namespace

void CommonUtility1Click(Run& run) {
  HvtForm& form = run.form;
  // Ignored during a run.
  if (run.Running()) return;
  form.CommonUtilityPanel.visible = true;
  form.TestStatusPanel.enabled = false;
  form.ProDesPanel.enabled = false;
  // The settings are read each time the panel opens, so it shows the instrument's current values.
  ReadUtilitySettings(run.link);
}

void ReadUtilitySettings(Link& link) {
  HvtForm& form = link.form;
  ReadLevel(link, Query(Command::LcdContrast), form.LCDContrast);
  ReadLevel(link, Query(Command::LcdBrightness), form.LCDBright);
  ReadSound(link, Buzzer::Pass, Query(Command::PassSound));
  ReadSound(link, Buzzer::Fail, Query(Command::FailSound));
  ReadTime(link, Buzzer::Pass, Query(Command::PassSoundTime));
  ReadTime(link, Buzzer::Fail, Query(Command::FailSoundTime));
}

void BuzzSoundSetChange(HvtForm& form, Buzzer buzzer) {
  TimeEdit(form, buzzer).enabled = SoundList(form, buzzer).index == 0;
}

void BuzzSoundTimeExit(Link& link, Buzzer buzzer) {
  HvtForm& form = link.form;
  if (Unread(form, buzzer)) return;
  // The result persists in InputInvalid, which blocks OK until a later check passes or Cancel
  // clears it.
  form.InputInvalid = !CheckTime(link, buzzer);
}

void BuzzSoundTimeKeyDown(Link& link, Buzzer buzzer, int key) {
  if (key != kKeyEnter || Unread(link.form, buzzer)) return;
  // Enter checks the value but leaves InputInvalid unchanged.
  CheckTime(link, buzzer);
}

void CommonUtilityOkBtnClick(Link& link) {
  HvtForm& form = link.form;
  // A failed earlier exit blocks OK. Then Pass and Fail are rechecked in that order, stopping at
  // the first failure so that only one warning shows.
  if (form.InputInvalid) return;
  BuzzSoundTimeExit(link, Buzzer::Pass);
  if (form.InputInvalid) return;
  BuzzSoundTimeExit(link, Buzzer::Fail);
  if (form.InputInvalid) return;
  ClosePanel(form);
  WriteUtilitySettings(link);
}

void CommonUtilityCancelBtnClick(Link& link) {
  HvtForm& form = link.form;
  // Rereading discards the operator's changes in favour of the instrument's values.
  ReadUtilitySettings(link);
  form.InputInvalid = false;
  ClosePanel(form);
}

void WriteUtilitySettings(Link& link) {
  HvtForm& form = link.form;
  // A list the instrument gave no value for, and the operator left alone, is not written.
  if (form.LCDContrast.index >= 0) {
    // Index 0 is sent as "1", because the instrument's levels are 1-based and ReadLevel subtracts
    // one.
    const std::string n = std::to_string(form.LCDContrast.index + 1);
    SendAndVerify(link, Command::LcdContrast, n, n);
  }
  if (form.LCDBright.index >= 0) {
    const std::string n = std::to_string(form.LCDBright.index + 1);
    SendAndVerify(link, Command::LcdBrightness, n, n);
  }
  // Text() is empty when no choice is set, so an unread on/off setting is not written.
  const std::string pass = form.BuzzPassSoundSet.Text();
  if (!pass.empty()) SendAndVerify(link, Command::PassSound, pass, pass);
  // The duration is written only for ON, after the on/off setting itself.
  if (pass == kOnArgument) WriteTime(link, Buzzer::Pass, Command::PassSoundTime);
  const std::string fail = form.BuzzFailSoundSet.Text();
  if (!fail.empty()) SendAndVerify(link, Command::FailSound, fail, fail);
  if (fail == kOnArgument) WriteTime(link, Buzzer::Fail, Command::FailSoundTime);
}

}  // namespace hvt
