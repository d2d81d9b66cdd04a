/*
 * Handles the serial port panel on the Link. The OK button closes a port with no connected
 * instrument, applies the chosen rate, opens the chosen port and passes a new opening to
 * CompleteConnection. The Cancel button re-enables the pages only for a connected link.
 */
#include "link/port_panel.h"

#include <string>

#include "link/connection.h"
#include "link/link.h"
#include "shell/hvt_form.h"
#include "shell/window_texts.h"

namespace hvt {

void SetComPortOkBtnClick(Link& link) {
  HvtForm& form = link.form;
  // A connected link keeps its port open, so OpenComPort finds it active and only re-enables the
  // pages.
  if (!link.Connected()) link.HVTCom.Close();
  ApplyBaudRate(link, form.BaudRate.index);
  // The list is zero-based, so index 0 is port 1.
  const bool opened = OpenComPort(link, form.SetComPort.index + 1);
  form.ComPortPanel.visible = false;
  if (opened) CompleteConnection(link);
}

void SetComPortCancelBtnClick(Link& link) {
  HvtForm& form = link.form;
  form.ComPortPanel.visible = false;
  form.TestStatusPanel.enabled = link.Connected();
  form.ProDesPanel.enabled = link.Connected();
}

void ApplyBaudRate(Link& link, int index) {
  if (index >= 0 && index < static_cast<int>(std::size(kBaudRates))) {
    link.HVTCom.SetBaudRate(kBaudRates[index]);
  }
  // Stored even when out of range; ShowLinkStatus then leaves the rate blank.
  link.BaudIndex = index;
}

bool OpenComPort(Link& link, int portNumber) {
  HvtForm& form = link.form;
  if (link.HVTCom.Active()) {
    form.ui.ShowBox(std::string(kApplicationTitle), std::string(kPortAlreadyOpenMessage),
                    BoxIcon::None, BoxButtons::Ok);
    form.TestStatusPanel.enabled = true;
    form.ProDesPanel.enabled = true;
    return false;
  }
  link.HVTCom.SetPortNumber(portNumber);
  std::string error;
  if (!link.HVTCom.Open(error)) {
    form.ui.ShowBox(std::string(kPortErrorCaption), error, BoxIcon::Error, BoxButtons::Ok);
    return false;
  }
  // A new opening starts from Closed, clearing Lost so that the next loss is reported again.
  link.State = LinkState::Closed;
  // The pace drops any slowed state and any owed lines left from the previous opening.
  if (link.LinkPace) link.LinkPace->LinkOpened();
  link.HVTCom.SetDtr(true);
  link.HVTCom.SetRts(true);
  return true;
}

void HVTComDsr(HvtForm&) {}

}  // namespace hvt
