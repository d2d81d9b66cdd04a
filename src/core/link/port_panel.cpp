#include "link/port_panel.h"

#include <string>

#include "link/connection.h"
#include "shell/hvt_form.h"
#include "shell/window_texts.h"

namespace hvt {

void SerialPortMenuClick(HvtForm& form) {
  if (form.Running) return;
  form.ComPortPanel.visible = true;
  form.TestStatusPanel.enabled = false;
  form.ProDesPanel.enabled = false;
}

void SetComPortOkBtnClick(HvtForm& form) {
  if (!form.Connected()) form.HVTCom.Close();
  ApplyBaudRate(form, form.BaudRate.index);
  const bool opened = OpenComPort(form, form.SetComPort.index + 1);
  form.ComPortPanel.visible = false;
  if (opened) CompleteConnection(form);
}

void SetComPortCancelBtnClick(HvtForm& form) {
  form.ComPortPanel.visible = false;
  form.TestStatusPanel.enabled = form.Connected();
  form.ProDesPanel.enabled = form.Connected();
}

void ApplyBaudRate(HvtForm& form, int index) {
  if (index >= 0 && index < static_cast<int>(std::size(kBaudRates))) {
    form.HVTCom.SetBaudRate(kBaudRates[index]);
  }
  form.BaudIndex = index;
}

bool OpenComPort(HvtForm& form, int portNumber) {
  if (form.HVTCom.Active()) {
    form.ui.ShowBox(std::string(kApplicationTitle), std::string(kPortAlreadyOpenMessage),
                    BoxIcon::None, BoxButtons::Ok);
    form.TestStatusPanel.enabled = true;
    form.ProDesPanel.enabled = true;
    return false;
  }
  form.HVTCom.SetPortNumber(portNumber);
  std::string error;
  if (!form.HVTCom.Open(error)) {
    form.ui.ShowBox(std::string(kPortErrorCaption), error, BoxIcon::Error, BoxButtons::Ok);
    return false;
  }
  form.Link = LinkState::Closed;
  if (form.LinkPace) form.LinkPace->LinkOpened();
  form.HVTCom.SetDtr(true);
  form.HVTCom.SetRts(true);
  return true;
}

void HVTComDsr(HvtForm&) {}

}  // namespace hvt
