// The serial port panel: choosing the port and the baud rate, opening the port and
// handing it to the connection.
#pragma once

#include <string_view>

namespace hvt {

struct Link;

inline constexpr std::string_view kPortAlreadyOpenMessage = "Com port have been opened!";
inline constexpr std::string_view kPortErrorCaption = "HVT-7000";

void SetComPortOkBtnClick(Link& link);
void SetComPortCancelBtnClick(Link& link);

// BaudIndex := index; the port takes the rate of indexes 0..4 and keeps its rate otherwise.
void ApplyBaudRate(Link& link, int index);

// True when this call opened the port.
bool OpenComPort(Link& link, int portNumber);

// DSR changes are not acted on.
void HVTComDsr(Link& link);

}  // namespace hvt
