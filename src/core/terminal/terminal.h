// The hidden "Demo" page: a raw terminal that writes one typed line to the port and shows
// what the port received.
#pragma once

namespace hvt {

struct HvtForm;

inline constexpr int kTerminalSendPauseMs = 100;

void TerminalSendBtnClick(HvtForm& form);     // Send
void TerminalReceiveBtnClick(HvtForm& form);  // Receive
void TerminalClearBtnClick(HvtForm& form);    // Clear

// Brings the hidden page into view (it has no tab until then), unless the designer holds
// unsaved edits.
void ShowTerminalPage(HvtForm& form);

}  // namespace hvt
