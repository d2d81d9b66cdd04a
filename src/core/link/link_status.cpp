/*
 * Shows the link's state on the window and moves the link to the not-connected state.
 * ReportLinkLost is the only function here that sets LinkState::Lost. Because of that, its box
 * shows once per loss while SetOfflineState runs on every call and raises lineLost for the
 * subsystems above.
 */
#include "link/link_status.h"

#include "link/link.h"
#include "shell/hvt_form.h"
#include "shell/window_texts.h"

namespace hvt {

std::string OfflineMessage(const std::string& modelName) {
  return "''" + modelName + "'' ComPort Off_Line !";
}

void ShowLinkStatus(Link& link) {
  HvtForm& form = link.form;
  const bool knownRate =
      link.BaudIndex >= 0 && link.BaudIndex < static_cast<int>(std::size(kBaudRates));
  form.Caption = std::string(kWindowCaption);
  form.StatusBar = "  Com Port: " + std::to_string(link.HVTCom.PortNumber()) + "  /  Baud Rate: " +
                   (knownRate ? std::to_string(kBaudRates[link.BaudIndex]) : std::string()) +
                   "  /  Serial No: " + form.SerialNumber + "  /  FW Version: " + form.FirmwareText;
  // A null pace is the standard one, so the fast marker appears only for a set pace that reports
  // Fast.
  if (link.LinkPace && link.LinkPace->Fast()) form.StatusBar += std::string(kFastExchangeText);
}

void SetOfflineState(Link& link) {
  HvtForm& form = link.form;
  // Raised on every call, before the window changes, even when the link is already off-line.
  link.OnLink.lineLost();
  // Lost stays Lost, so a later ReportLinkLost still knows the loss was reported; only a connected
  // link drops to Closed.
  if (link.State == LinkState::Connected) link.State = LinkState::Closed;
  form.TestStatusPanel.enabled = false;
  form.ProDesPanel.enabled = false;
  form.CommonUtility1.enabled = false;
  form.Caption = std::string(kWindowCaption);
  form.TypeModeNoLab.caption = std::string(kFamilyBanner);
  link.RxBuffer.clear();
  form.StatusBar = std::string(kOfflineStatusText);
}

void ReportLinkLost(Link& link) {
  HvtForm& form = link.form;
  // Read before State is overwritten; a second report of the same loss finds Lost and shows no
  // box.
  const bool firstReport = link.State != LinkState::Lost;
  link.State = LinkState::Lost;
  // The run ends when the line went, not when the operator has read the box.
  SetOfflineState(link);
  if (firstReport) ShowEventWarning(form, OfflineMessage(form.ModelName));
}

void HVTComLineLost(Link& link) {
  if (link.HVTCom.Active() || !link.Connected()) return;
  ReportLinkLost(link);
}

}  // namespace hvt
