#include "link/link_status.h"

#include "shell/hvt_form.h"
#include "shell/window_texts.h"

namespace hvt {

std::string OfflineMessage(const std::string& modelName) {
  return "''" + modelName + "'' ComPort Off_Line !";
}

void ShowLinkStatus(HvtForm& form) {
  const bool knownRate =
      form.BaudIndex >= 0 && form.BaudIndex < static_cast<int>(std::size(kBaudRates));
  form.Caption = std::string(kWindowCaption);
  form.StatusBar = "  Com Port: " + std::to_string(form.HVTCom.PortNumber()) + "  /  Baud Rate: " +
                   (knownRate ? std::to_string(kBaudRates[form.BaudIndex]) : std::string()) +
                   "  /  Serial No: " + form.SerialNumber + "  /  FW Version: " + form.FirmwareText;
  if (form.LinkPace && form.LinkPace->Fast()) form.StatusBar += std::string(kFastExchangeText);
}

void SetOfflineState(HvtForm& form) {
  if (form.OnLink.lineLost) form.OnLink.lineLost();
  form.CurStep = 1;
  if (form.Link == LinkState::Connected) form.Link = LinkState::Closed;
  form.TestStatusPanel.enabled = false;
  form.ProDesPanel.enabled = false;
  form.CommonUtility1.enabled = false;
  form.Caption = std::string(kWindowCaption);
  form.TypeModeNoLab.caption = std::string(kFamilyBanner);
  form.RxBuffer.clear();
  form.StatusBar = std::string(kOfflineStatusText);
}

void ReportLinkLost(HvtForm& form) {
  if (form.Link != LinkState::Lost) {
    form.Link = LinkState::Lost;
    form.ui.ShowBox(form.WarningCaption, OfflineMessage(form.ModelName), BoxIcon::Warning,
                    BoxButtons::Ok);
  }
  SetOfflineState(form);
}

void HVTComLineLost(HvtForm& form) {
  if (form.HVTCom.Active() || !form.Connected()) return;
  ReportLinkLost(form);
}

}  // namespace hvt
