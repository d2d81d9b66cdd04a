// The hidden "Demo" page: a raw terminal that writes one typed line to the port and shows
// what the port received.
#pragma once

namespace hvt {

struct HvtForm;

inline constexpr int kTerminalSendPauseMs = 100;

void VrShadowButton1Click(HvtForm& form);  // Send
void VrShadowButton2Click(HvtForm& form);  // Receive
void VrShadowButton4Click(HvtForm& form);  // Clear

// Brings the hidden page into view (it has no tab until then), unless the designer holds
// unsaved edits.
void ShowTerminalPage(HvtForm& form);

}  // namespace hvt
