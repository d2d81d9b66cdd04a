// The link as the window shows it: the status bar of a connected link, the not-connected
// state, and the report of a lost line. Everything else in the link builds on these.
#pragma once

#include <string>
#include <string_view>

namespace hvt {

struct Link;

inline constexpr std::string_view kOfflineStatusText = " ComPort Off_Line ";
inline constexpr std::string_view kFastExchangeText = "  /  Fast exchange";

// "''" + model + "'' ComPort Off_Line !"
std::string OfflineMessage(const std::string& modelName);

void ShowLinkStatus(Link& link);

// The not-connected state; the port itself is left as it is.
void SetOfflineState(Link& link);

// The port was found closed: the off-line message once per loss, then the not-connected
// state (every time, as each command that finds the port closed returns to it).
void ReportLinkLost(Link& link);

// The port found the line gone while the window was idle: a connected window says so
// once and returns to the not-connected state at once, not at the next command.
void HVTComLineLost(Link& link);

}  // namespace hvt
