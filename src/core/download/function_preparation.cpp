/*
 * Prepares the tester before a step's Hi_Set is written and reads the error queue afterwards.
 * ResetFunctionDefaults reads the step's function from the designer grid and writes each dependent
 * setting down to its lowest value through SendAndVerify. For ACW and DCW the number form of those
 * values follows the high limit the instrument now holds, so that limit is queried first.
 * CheckInstrumentError asks the queue for a code and turns a non-zero one into a step warning.
 */
#include "download/function_preparation.h"

#include "common/number_text.h"
#include "designer/step_record.h"
#include "designer/warning_texts.h"
#include "instrument/limits.h"
#include "link/link.h"
#include "link/transport.h"
#include "shell/hvt_form.h"

namespace hvt {
namespace {

// Only this many leading characters of the high-limit reply are tested as a number.
constexpr size_t kHighLimitChars = 5;

struct ZeroForms {
  std::string zero;
  std::string zeroReply;
  std::string arc;
  std::string arcReply;
};

// The lowest Lo_Set, Ref and ARC level in the number form of the high limit `h` (mA).
ZeroForms ZeroFormsFor(double h, const ModelInfo* model) {
  const int decimals = HiSetBandDecimals(h);
  ZeroForms forms;
  forms.zero = FormatFixed(0, decimals);
  forms.zeroReply = FormatPattern(0, 4 - decimals, decimals) + "mA";
  if (model) {
    const double arc = model->series == Series::A ? 1 : 2;
    forms.arc = FormatFixed(arc, decimals);
    forms.arcReply = FormatPattern(arc, 4 - decimals, decimals) + "mA";
  }
  return forms;
}

void ResetWithstand(Link& link, TestFunction f, const ModelInfo* model) {
  std::string head;
  // The limit is queried up to kHighLimitTries times, stopping at the first reply whose head reads
  // as a decimal.
  for (int exchange = 0; exchange < kHighLimitTries; ++exchange) {
    SendCommand(link, Query(Command::CurrentHi, f));
    head = ReadReply(link).substr(0, kHighLimitChars);
    if (IsDecimalText(head)) break;
  }
  // A high limit that never reads as a number: the reset is skipped, since any form chosen
  // for it could only fail to verify.
  if (!IsDecimalText(head)) return;
  const ZeroForms forms = ZeroFormsFor(DecimalTextValue(head), model);
  // ACW also gets its ramp and timer set to their lowest, 0.1 s and 0.5 s.
  if (f == TestFunction::ACW) {
    SendAndVerify(link, Command::RampTime, "0.1", "000.1 S");
    SendAndVerify(link, Command::TestTime, "0.5", "000.5 S", f);
  }
  // Lo_Set, Ref and ARC are written in this order, each read back against the reply form.
  SendAndVerify(link, Command::CurrentLo, forms.zero, forms.zeroReply, f);
  SendAndVerify(link, Command::Reference, forms.zero, forms.zeroReply, f);
  SendAndVerify(link, Command::ArcCurrent, forms.arc, forms.arcReply, f);
}

}  // namespace

void ResetFunctionDefaults(Link& link, int step) {
  HvtForm& form = link.form;
  const ModelInfo* model = FindModel(form.ModelName);
  const std::optional<TestFunction> function =
      ParseFunction(form.ProDesGrid.Cell(kColFunction, step));
  // A function cell that does not parse sends nothing.
  if (!function) return;
  switch (*function) {
    case TestFunction::ACW:
    case TestFunction::DCW:
      ResetWithstand(link, *function, model);
      break;
    case TestFunction::IR:
      // IR resets only on megohm or gigohm models. Gigohm models send the values with an M suffix,
      // but both kinds expect the same replies.
      if (model && model->irKind == IrKind::Megohm) {
        SendAndVerify(link, Command::ResistanceLo, "1", "0001M", TestFunction::IR);
        SendAndVerify(link, Command::Reference, "0", "0000M", TestFunction::IR);
      } else if (model && model->irKind == IrKind::Gigohm) {
        SendAndVerify(link, Command::ResistanceLo, "1M", "0001M", TestFunction::IR);
        SendAndVerify(link, Command::Reference, "0M", "0000M", TestFunction::IR);
      }
      break;
    case TestFunction::GB:
      SendAndVerify(link, Command::ResistanceLo, "0.0", "000.0m Ohm", TestFunction::GB);
      SendAndVerify(link, Command::Reference, "0.0", "000.0m Ohm", TestFunction::GB);
      break;
  }
}

// A code without a label gives "", and so does code 26 on a model neither of series A nor of the
// Watts100 class. The warning then goes straight from the step number to "parameter setting
// error".
std::string ErrorCodeLabel(int code, const ModelInfo* model) {
  switch (code) {
    case 22:
      return " ''Step_Name'' ";
    case 24:
      return " ''Function'' ";
    case 25:
      return std::string(kRampTimerSeriesA);
    case 26:
      if (model && model->series == Series::A) return "DCW Over 50W";
      if (model && model->dcwPower == DcwPowerClass::Watts100) return "DCW Over 100W";
      return "";
    case 27:
      return "GBV > 5.4V";
    case 30:
    case 31:
      return " ''Set Volt/Current'' ";
    case 32:
    case 34:
    case 35:
      return " ''Hi_Set'' ";
    case 33:
      return " ''Lo_Set'' ";
    case 36:
      return " ''Ref'' ";
    case 37:
      return " ''Freq.'' ";
    case 38:
      return " ''ARC'' ";
    case 39:
      return " ''Ramp'' ";
    case 40:
      return " ''Timer'' ";
    default:
      return "";
  }
}

bool CheckInstrumentError(Link& link, int step) {
  HvtForm& form = link.form;
  std::string reply;
  // The queue is asked up to kErrorQueryTries times, until a reply is non-empty.
  for (int exchange = 0; exchange < kErrorQueryTries && reply.empty(); ++exchange) {
    SendCommand(link, Query(Command::ErrorQueue));
    reply = ReadReply(link);
  }
  int code = 0;
  if (!reply.empty()) {
    // The code is the text before the first comma. An empty reply, one without a comma or one with
    // a non-decimal code counts as 0, no error.
    const size_t comma = reply.find(',');
    const std::string codeText =
        comma == std::string::npos ? std::string() : reply.substr(0, comma);
    if (IsDecimalText(codeText)) code = static_cast<int>(DecimalTextValue(codeText));
  }
  if (code == 0) return true;
  form.LoadParaHVTPanel.visible = false;
  // Step 2 with code 33 gives "Step2 ''Lo_Set'' parameter setting error !".
  form.ui.ShowBox(form.WarningCaption,
                  "Step" + std::to_string(step) + ErrorCodeLabel(code, FindModel(form.ModelName)) +
                      "parameter setting error !",
                  BoxIcon::Warning, BoxButtons::Ok);
  link.CommandFailed = true;
  return false;
}

}  // namespace hvt
