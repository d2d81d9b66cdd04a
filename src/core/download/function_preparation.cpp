#include "download/function_preparation.h"

#include "common/number_text.h"
#include "designer/step_record.h"
#include "designer/warning_texts.h"
#include "instrument/limits.h"
#include "link/transport.h"
#include "shell/hvt_form.h"

namespace hvt {
namespace {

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

void ResetWithstand(HvtForm& form, const std::string& f, const ModelInfo* model) {
  std::string head;
  for (int exchange = 0; exchange < kHighLimitTries; ++exchange) {
    SendCommand(form, "MANU:" + f + ":CHIS?");
    head = ReadReply(form).substr(0, kHighLimitChars);
    if (IsDecimalText(head)) break;
  }
  // A high limit that never reads as a number: the reset is skipped, since any form chosen
  // for it could only fail to verify.
  if (!IsDecimalText(head)) return;
  const ZeroForms forms = ZeroFormsFor(DecimalTextValue(head), model);
  if (f == "ACW") {
    SendAndVerify(form, "MANU:RTIM 0.1", "MANU:RTIM?", "000.1 S");
    SendAndVerify(form, "MANU:ACW:TTIM 0.5", "MANU:ACW:TTIM?", "000.5 S");
  }
  const std::string prefix = "MANU:" + f + ":";
  SendAndVerify(form, prefix + "CLOS " + forms.zero, prefix + "CLOS?", forms.zeroReply);
  SendAndVerify(form, prefix + "REF " + forms.zero, prefix + "REF?", forms.zeroReply);
  SendAndVerify(form, prefix + "ARCC " + forms.arc, prefix + "ARCC?", forms.arcReply);
}

}  // namespace

void ResetFunctionDefaults(HvtForm& form, int step) {
  const ModelInfo* model = FindModel(form.ModelName);
  const std::optional<TestFunction> function =
      ParseFunction(form.ProDesGrid.Cell(kColFunction, step));
  if (!function) return;
  switch (*function) {
    case TestFunction::ACW:
    case TestFunction::DCW:
      ResetWithstand(form, std::string(FunctionText(*function)), model);
      break;
    case TestFunction::IR:
      if (model && model->irKind == IrKind::Megohm) {
        SendAndVerify(form, "MANU:IR:RLOS 1", "MANU:IR:RLOS?", "0001M");
        SendAndVerify(form, "MANU:IR:REF 0", "MANU:IR:REF?", "0000M");
      } else if (model && model->irKind == IrKind::Gigohm) {
        SendAndVerify(form, "MANU:IR:RLOS 1M", "MANU:IR:RLOS?", "0001M");
        SendAndVerify(form, "MANU:IR:REF 0M", "MANU:IR:REF?", "0000M");
      }
      break;
    case TestFunction::GB:
      SendAndVerify(form, "MANU:GB:RLOS 0.0", "MANU:GB:RLOS?", "000.0m Ohm");
      SendAndVerify(form, "MANU:GB:REF 0.0", "MANU:GB:REF?", "000.0m Ohm");
      break;
  }
}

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

bool CheckInstrumentError(HvtForm& form, int step) {
  std::string reply;
  for (int exchange = 0; exchange < kErrorQueryTries && reply.empty(); ++exchange) {
    SendCommand(form, "SYST:ERR?");
    reply = ReadReply(form);
  }
  int code = 0;
  if (!reply.empty()) {
    const size_t comma = reply.find(',');
    const std::string codeText =
        comma == std::string::npos ? std::string() : reply.substr(0, comma);
    if (IsDecimalText(codeText)) code = static_cast<int>(DecimalTextValue(codeText));
  }
  if (code == 0) return true;
  form.LoadParaHVTPanel.visible = false;
  form.ui.ShowBox(form.WarningCaption,
                  "Step" + std::to_string(step) + ErrorCodeLabel(code, FindModel(form.ModelName)) +
                      "parameter setting error !",
                  BoxIcon::Warning, BoxButtons::Ok);
  form.CommandFailed = true;
  return false;
}

}  // namespace hvt
