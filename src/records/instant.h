// The records' times: instants in UTC with milliseconds, "2026-12-13T07:27:39.249Z", which
// sort as text in the order they happened, whatever the station's offset was then. Read
// back from that form or from ISO 8601 with an offset (older records), shown in the
// station's local time.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace hvt::records {

using Instant = std::chrono::sys_time<std::chrono::milliseconds>;

std::string InstantText(Instant instant);
std::string NowInstantText();

// "2026-12-13T07:27:39.249Z", "2026-12-13T12:27:39+05:00", "2026-12-13T12:27:39+0500"; a
// time without an offset ("2026-12-13T08:27", "2026-12-13") is the station's local time.
// None when the text is no such time.
std::optional<Instant> ParseInstant(std::string_view text);

// A time as the records hold it: with "Z" or an offset, else none.
std::optional<Instant> ParseRecordInstant(std::string_view text);

// The instant that a filter's time means, as the records' text; empty for an empty text,
// none when it is no time.
std::optional<std::string> InstantFilterText(std::string_view text);

// "2026-12-13 08:27:39" in the station's local time; the text itself when it is no time.
std::string LocalTimeText(const std::string& stored);

}  // namespace hvt::records
