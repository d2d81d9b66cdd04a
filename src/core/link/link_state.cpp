/*
 * Drives the port panel and the connected and not-connected states directly on the window's model.
 * The panel's OK button closes, retunes and reopens the port and hands a new opening to
 * CompleteConnection. SetOfflineState resets the run flags, the panels, the caption and the status
 * bar. HVTComLineLost reports a lost line once per opening through form.OfflineReported, which
 * OpenComPort clears on each successful open.
 */
#include "link/link_state.h"

#include <string>

#include "link/connection.h"
#include "link/transport.h"
#include "shell/hvt_form.h"
#include "shell/window_texts.h"

namespace hvt {

void Serial1Click(HvtForm& form) {
  // The panel cannot be opened during a run; while it is open the pages stay disabled until OK or
  // Cancel.
  if (form.Running) return;
  form.ComPortPanel.visible = true;
  form.TestStatusPanel.enabled = false;
  form.ProDesPanel.enabled = false;
}

void SetComPortOkBtnClick(HvtForm& form) {
  // A connected port stays open, so OpenComPort finds it active, shows its message and re-enables
  // the pages instead of reconnecting.
  if (!form.Connected) form.HVTCom.Close();
  ApplyBaudRate(form, form.BaudRate.index);
  // The port list is zero-based and port numbers start at 1, so index 0 opens port 1.
  const bool opened = OpenComPort(form, form.SetComPort.index + 1);
  form.ComPortPanel.visible = false;
  if (opened) CompleteConnection(form);
}

void SetComPortCancelBtnClick(HvtForm& form) {
  form.ComPortPanel.visible = false;
  form.TestStatusPanel.enabled = form.Connected;
  form.ProDesPanel.enabled = form.Connected;
}

void ApplyBaudRate(HvtForm& form, int index) {
  if (index >= 0 && index < static_cast<int>(std::size(kBaudRates))) {
    form.HVTCom.SetBaudRate(kBaudRates[index]);
  }
  // Stored even when out of range; ShowLinkStatus then shows no rate.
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
  // A fresh opening re-arms the once-only off-line report.
  form.OfflineReported = false;
  form.HVTCom.SetDtr(true);
  form.HVTCom.SetRts(true);
  return true;
}

void ShowLinkStatus(HvtForm& form) {
  const bool knownRate =
      form.BaudIndex >= 0 && form.BaudIndex < static_cast<int>(std::size(kBaudRates));
  form.Caption = std::string(kWindowCaption);
  form.StatusBar = "  Com Port: " + std::to_string(form.HVTCom.PortNumber()) + "  /  Baud Rate: " +
                   (knownRate ? std::to_string(kBaudRates[form.BaudIndex]) : std::string()) +
                   "  /  Serial No: " + form.SerialNumber + "  /  FW Version: " + form.FirmwareText;
}

void SetOfflineState(HvtForm& form) {
  form.RunEnded = true;
  form.Running = false;
  form.RunHalted = true;
  form.TestModeGroupBox.enabled = true;
  form.StartBtn.enabled = true;
  form.MeasSaveBtn.enabled = true;
  form.ClearTestResultBtn.enabled = true;
  form.StopBtn.enabled = false;
  // The next run starts again from the first step.
  form.CurStep = 1;
  form.Connected = false;
  form.TestStatusPanel.enabled = false;
  form.ProDesPanel.enabled = false;
  form.CommonUtility1.enabled = false;
  form.Caption = std::string(kWindowCaption);
  form.TypeModeNoLab.caption = std::string(kFamilyBanner);
  form.TestResultGrid.selectionColor = Color::Yellow;
  form.RxBuffer.clear();
  form.StatusBar = std::string(kOfflineStatusText);
}

void HVTComLineLost(HvtForm& form) {
  // Acts only when the port has closed under a window that was connected; an idle or already
  // off-line window is left unchanged.
  if (form.HVTCom.Active() || !form.Connected) return;
  if (!form.OfflineReported) {
    form.OfflineReported = true;
    form.ui.ShowBox(form.WarningCaption, OfflineMessage(form.ModelName), BoxIcon::Warning,
                    BoxButtons::Ok);
  }
  SetOfflineState(form);
}

void HVTComDsr(HvtForm&) {}

}  // namespace hvt
