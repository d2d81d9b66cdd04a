// The command transport: one command line out, one reply line in, and a setting sent
// with its query until the instrument reads it back as expected.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "instrument/commands.h"

namespace hvt {

struct Link;

inline constexpr int kCommandPauseMs = 150;    // after every command line
inline constexpr int kRepeatPauseMs = 200;     // after a repeated setting
inline constexpr int kTestQueryPauseMs = 300;  // extra, before reading "FUNC:TEST?"
inline constexpr int kTestQueryRepeatPauseMs = 400;
inline constexpr int kMaxVerifyRepeats = 3;
inline constexpr int kMaxExtraReads = 3;  // after the first read: more than this many stop

// Writes command + "\n" and waits 150 ms; on a closed port reports the loss instead.
void SendCommand(Link& link, const std::string& command);

// A stop was asked for (from outside, or while a handler was under way): no further line
// is sent (the command fails).
bool LineAbandoned(const Link& link);

// The next reply line without its "\r\n", what arrived of it, or empty; never waits.
std::string ReadReply(Link& link);
// The same, telling whether the reply's line end arrived.
std::string ReadReply(Link& link, bool& lineEnded);
// A reply of `lines` lines that may come `extraMs` later than the pause after its line.
std::string ReadReplyAfter(Link& link, int extraMs, int lines, bool& lineEnded);

// Sends the setting of `command` with `argument`, joined with its query, until the reply
// equals `expected`, at most four times; then sets CommandFailed (never clears it).
// `function` fills a keyword that names the step's function.
void SendAndVerify(Link& link, Command command, std::string_view argument,
                   const std::string& expected,
                   std::optional<TestFunction> function = std::nullopt);

}  // namespace hvt
