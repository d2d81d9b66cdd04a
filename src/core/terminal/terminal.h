// The hidden "Demo" page: a raw terminal that writes one typed line to the port and shows
// what the port received.
#pragma once

namespace hvt {

struct HvtForm;
struct Link;

inline constexpr int kTerminalSendPauseMs = 100;

void TerminalSendBtnClick(Link& link);     // Send
void TerminalReceiveBtnClick(Link& link);  // Receive
void TerminalClearBtnClick(Link& link);    // Clear

// Brings the hidden page into view (it has no tab until then), unless the designer holds
// unsaved edits.
void ShowTerminalPage(HvtForm& form);

}  // namespace hvt
