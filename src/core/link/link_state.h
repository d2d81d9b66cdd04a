// The serial port panel and the two link states: connected (pages enabled, link in the
// status bar) and not connected.
#pragma once

#include <string_view>

namespace hvt {

struct HvtForm;

inline constexpr std::string_view kPortAlreadyOpenMessage = "Com port have been opened!";
inline constexpr std::string_view kOfflineStatusText = " ComPort Off_Line ";
inline constexpr std::string_view kPortErrorCaption = "HVT-7000";

void Serial1Click(HvtForm& form);
void SetComPortOkBtnClick(HvtForm& form);
void SetComPortCancelBtnClick(HvtForm& form);

// BaudIndex := index; the port takes the rate of indexes 0..4 and keeps its rate otherwise.
void ApplyBaudRate(HvtForm& form, int index);

// True when this call opened the port.
bool OpenComPort(HvtForm& form, int portNumber);

void ShowLinkStatus(HvtForm& form);

// The not-connected state; the port itself is left as it is.
void SetOfflineState(HvtForm& form);

// The port found the line gone while the window was idle: a connected window says so
// once and returns to the not-connected state at once, not at the next command.
void HVTComLineLost(HvtForm& form);

// DSR changes are not acted on.
void HVTComDsr(HvtForm& form);

}  // namespace hvt
