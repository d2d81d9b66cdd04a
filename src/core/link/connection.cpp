#include "link/connection.h"

#include <algorithm>

#include "common/number_text.h"
#include "instrument/model_table.h"
#include "link/link.h"
#include "link/link_status.h"
#include "link/transport.h"
#include "shell/hvt_form.h"

namespace hvt {

const std::string kUnsupportedModelMessage =
    "The Software for HVT-7110,HVT-7120,HVT-7130,HVT-7140,\n"
    "                                HVT-7230,HVT-7240,                  \n"
    "                                HVT-7310R,HVT-7320R,HVT-7330R. !";

namespace {

constexpr double kSeriesAFirmwareThreshold = 3.02;
constexpr double kSeriesBFirmwareThreshold = 2.02;

struct BannerLayout {
  std::string_view first;
  std::string_view second;  // empty: hidden
  bool tallLayout;          // first text over the second, "Tester" re-placed
};

BannerLayout LayoutOf(LabelGroup group) {
  switch (group) {
    case LabelGroup::OneFunction:
      return {"AC Withstanding Voltage", "", false};
    case LabelGroup::TwoFunctions:
      return {"AC / DC Withstanding Voltage", "", false};
    case LabelGroup::ThreeFunctions:
      return {"AC / DC Withstanding Voltage", "Insulation Resistance", true};
    case LabelGroup::FourFunctions:
      break;
  }
  return {"AC / DC Withstanding Voltage", "Insulation Resistance / Ground Bond", true};
}

void ShowBanner(HvtForm& form, const ModelInfo& model) {
  const BannerLayout layout = LayoutOf(model.labelGroup);
  form.TypeModeNoLab.caption = std::string(model.name);
  form.BannerFunctionsLine1 = {std::string(layout.first), true};
  form.BannerLines = layout.tallLayout ? 2 : 1;
  if (layout.tallLayout) {
    form.BannerFunctionsLine2 = {std::string(layout.second), true};
    form.BannerTesterLab = {"Tester", true};
  } else {
    form.BannerFunctionsLine2.visible = false;
  }
}

// A reply counts when its line end arrived and it holds the model, serial and firmware
// fields: half a reply read at the end of the wait would leave them blank.
bool CompleteIdentity(const std::string& reply, bool lineEnded) {
  return lineEnded && std::count(reply.begin(), reply.end(), ',') >= 2;
}

// The last reply of up to five tries; empty when no whole line ever arrived, since a
// piece of a line is no answer.
std::string AskIdentity(Link& link) {
  std::string reply;
  bool lineEnded = false;
  for (int attempt = 0; attempt < kIdentifyTries && !CompleteIdentity(reply, lineEnded);
       ++attempt) {
    SendCommand(link, Keyword(Command::Clear));
    SendCommand(link, Query(Command::Identify));
    reply = ReadReply(link, lineEnded);
  }
  return lineEnded ? reply : std::string();
}

// The last line of a reply (an "OK" line may come before it).
std::string_view LastLine(std::string_view reply) {
  const size_t end = reply.rfind("\r\n");
  return end == std::string_view::npos ? reply : reply.substr(end + 2);
}

// A test left running (by a station that died during it) is turned off before anything is
// written to the tester, and the operator is told once: no run takes that test as its own.
void TurnOffTestLeftRunning(Link& link) {
  HvtForm& form = link.form;
  SendCommand(link, Query(Command::TestSwitch));
  bool lineEnded = false;
  const std::string reply = ReadReplyAfter(link, kTestQueryPauseMs, 1, lineEnded);
  if (LastLine(reply) != kTestOnReply) return;
  SendAndVerify(link, Command::TestSwitch, kOffArgument, std::string(kTestStoppedReply));
  form.ui.ShowBox(form.WarningCaption, std::string(kTestLeftRunningMessage), BoxIcon::Warning,
                  BoxButtons::Ok);
}

}  // namespace

IdentityReply SplitIdentityReply(std::string_view reply) {
  IdentityReply result;
  const size_t first = reply.find(',');
  if (first == std::string_view::npos) return result;
  result.model = ToUpper(Trim(reply.substr(0, first)));
  const size_t second = reply.find(',', first + 1);
  if (second == std::string_view::npos) return result;
  const std::string_view serial = reply.substr(first + 1, second - first - 1);
  if (!serial.empty()) {
    result.serialNumber = std::string(serial);
    result.firmwareText = std::string(reply.substr(second + 1));
  }
  const std::string number =
      second + 2 < reply.size() ? Trim(reply.substr(second + 2, 4)) : std::string();
  result.firmwareNumber = IsDecimalText(number) ? DecimalTextValue(number) : 0;
  return result;
}

bool IsNewFirmware(const ModelInfo& model, double firmwareNumber) {
  const double threshold =
      model.series == Series::A ? kSeriesAFirmwareThreshold : kSeriesBFirmwareThreshold;
  return firmwareNumber >= threshold;
}

double FirmwareNumber(std::string_view firmwareText) {
  const std::string number = firmwareText.size() > 1 ? Trim(firmwareText.substr(1, 4)) : "";
  return IsDecimalText(number) ? DecimalTextValue(number) : 0;
}

bool ConnectInstrument(Link& link) {
  HvtForm& form = link.form;
  const std::string reply = AskIdentity(link);
  if (reply.empty()) {
    if (link.State != LinkState::Lost) {
      form.ui.ShowBox(form.WarningCaption, OfflineMessage(form.ModelName), BoxIcon::Warning,
                      BoxButtons::Ok);
    }
    SetOfflineState(link);
    return false;
  }

  const IdentityReply identity = SplitIdentityReply(reply);
  const ModelInfo* model = FindModel(identity.model);
  if (!model) {
    form.ui.ShowBox(form.WarningCaption, kUnsupportedModelMessage, BoxIcon::Warning,
                    BoxButtons::Ok);
    SetOfflineState(link);
    return false;
  }

  link.OnLink.identified();
  form.NewFirmware = IsNewFirmware(*model, identity.firmwareNumber);
  form.ModelName = std::string(model->name);
  form.SerialNumber = identity.serialNumber;
  form.FirmwareText = identity.firmwareText;
  form.ProDesLoadBtn.hint = "Loading parameter to " + form.ModelName;
  ShowBanner(form, *model);

  TurnOffTestLeftRunning(link);
  SendAndVerify(link, Command::TestReturn, kOnArgument, std::string(kOnArgument));
  SendAndVerify(link, Command::MainFunction, kManualMode, std::string(kManualModeReply));
  // A line lost during the mode settings was already reported; it is no connection.
  return link.HVTCom.Active();
}

void CompleteConnection(Link& link) {
  HvtForm& form = link.form;
  if (!ConnectInstrument(link)) return;
  link.State = LinkState::Connected;
  form.TestStatusPanel.enabled = true;
  form.ProDesPanel.enabled = true;
  form.CommonUtility1.enabled = true;
  ShowLinkStatus(link);
  form.ActivePage = Page::ProcedureDesigner;
}

void ReleaseInstrument(Link& link) {
  if (link.HVTCom.Active()) SendCommand(link, Keyword(Command::Release));
  link.HVTCom.Close();
}

}  // namespace hvt
