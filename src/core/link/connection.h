// Identification of the connected instrument and the switching of the link on and off.
#pragma once

#include <string>
#include <string_view>

namespace hvt {

struct Link;

inline constexpr int kIdentifyTries = 5;

extern const std::string kUnsupportedModelMessage;
inline constexpr std::string_view kTestLeftRunningMessage =
    "A test was still running in the tester; it was turned off.";

// The fields of an "*IDN?" reply.
struct IdentityReply {
  std::string model;  // trimmed and upper-cased
  std::string serialNumber;
  std::string firmwareText;
  double firmwareNumber = 0;
};

IdentityReply SplitIdentityReply(std::string_view reply);

struct ModelInfo;
// The extended ranges apply from firmware 3.02 on series A models, 2.02 on series B.
bool IsNewFirmware(const ModelInfo& model, double firmwareNumber);
// The number in a firmware text as identification reads it: "V3.05" is 3.05.
double FirmwareNumber(std::string_view firmwareText);

// True when a supported instrument answered and was put into its manual mode (a test found
// running in it turned off first, the operator told); otherwise
// the message was shown and the window is not connected.
bool ConnectInstrument(Link& link);

// After the port opened: identify and, on success, enter the connected state.
void CompleteConnection(Link& link);

// At close: "*RMTOFF" to an open port, then the port is closed.
void ReleaseInstrument(Link& link);

}  // namespace hvt
