// The serial port panel: choosing the port and the baud rate, opening the port and
// handing it to the connection.
#pragma once

#include <string_view>

namespace hvt {

struct HvtForm;

inline constexpr std::string_view kPortAlreadyOpenMessage = "Com port have been opened!";
inline constexpr std::string_view kPortErrorCaption = "HVT-7000";

void SerialPortMenuClick(HvtForm& form);
void SetComPortOkBtnClick(HvtForm& form);
void SetComPortCancelBtnClick(HvtForm& form);

// BaudIndex := index; the port takes the rate of indexes 0..4 and keeps its rate otherwise.
void ApplyBaudRate(HvtForm& form, int index);

// True when this call opened the port.
bool OpenComPort(HvtForm& form, int portNumber);

// DSR changes are not acted on.
void HVTComDsr(HvtForm& form);

}  // namespace hvt
