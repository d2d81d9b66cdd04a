/*
 * Converts between the records' instants and text. InstantText writes UTC with milliseconds and a
 * Z. ParseInstant reads a date with an optional time, seconds, fraction and offset through cursor
 * helpers that consume a string_view, and uses the station's local zone through mktime when no
 * offset follows. ParseRecordInstant accepts only zoned text, InstantFilterText turns a filter
 * time into the stored form, and LocalTimeText shows a stored instant in local time.
 */
#include "records/instant.h"

#include <cstdio>
#include <ctime>

namespace hvt::records {
namespace {

std::tm LocalTm(std::time_t seconds) {
  // localtime_s and localtime_r fill this struct of the caller's rather than the shared one that
  // localtime returns.
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  return local;
}

// The station's local wall time as an instant (the offset that held at that time).
std::optional<Instant> FromLocal(int year, unsigned month, unsigned day, int hour, int minute,
                                 int second, int millis) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = static_cast<int>(month) - 1;
  local.tm_mday = static_cast<int>(day);
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // A value of -1 lets mktime decide whether summer time held at that wall time, so the offset of
  // that date is used.
  local.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&local);
  // -1 is mktime's failure value. Milliseconds are added afterwards because struct tm has none.
  if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
  return std::chrono::time_point_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::from_time_t(seconds)) +
         std::chrono::milliseconds{millis};
}

// Reads digits into `value`; false when there are not `count` of them.
bool Digits(std::string_view& text, int count, int& value) {
  if (text.size() < static_cast<size_t>(count)) return false;
  value = 0;
  for (int i = 0; i < count; ++i) {
    const char c = text[static_cast<size_t>(i)];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  // The cursor moves on only when all `count` digits were read.
  text.remove_prefix(static_cast<size_t>(count));
  return true;
}

bool Skip(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::string InstantText(Instant instant) {
  const auto days = std::chrono::floor<std::chrono::days>(instant);
  const std::chrono::year_month_day date{days};
  const std::chrono::hh_mm_ss<std::chrono::milliseconds> time{instant - days};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                static_cast<int>(time.subseconds().count()));
  return text;
}

std::string NowInstantText() {
  return InstantText(
      std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now()));
}

std::optional<Instant> ParseInstant(std::string_view text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  if (!Digits(text, 4, year) || !Skip(text, '-') || !Digits(text, 2, month) || !Skip(text, '-') ||
      !Digits(text, 2, day)) {
    return std::nullopt;
  }
  if (Skip(text, 'T') || Skip(text, ' ')) {
    if (!Digits(text, 2, hour) || !Skip(text, ':') || !Digits(text, 2, minute)) {
      return std::nullopt;
    }
    if (Skip(text, ':')) {
      if (!Digits(text, 2, second)) return std::nullopt;
      if (Skip(text, '.')) {
        int digits = 0;
        while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
          // Only the first three fraction digits count, and the rest are skipped; fewer digits are
          // scaled up, so ".5" gives 500 and ".12345" gives 123.
          if (digits++ < 3) millis = millis * 10 + (text.front() - '0');
          text.remove_prefix(1);
        }
        for (; digits < 3; ++digits) millis *= 10;
      }
    }
  }
  const std::chrono::year_month_day date{std::chrono::year{year} /
                                         std::chrono::month{static_cast<unsigned>(month)} /
                                         std::chrono::day{static_cast<unsigned>(day)}};
  // date.ok rejects 2026-02-30 and month 13; a second of 60 is let through.
  if (!date.ok() || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  // When nothing follows the date or time, the text is local time; a date alone means local
  // midnight.
  if (text.empty()) {
    return FromLocal(year, static_cast<unsigned>(month), static_cast<unsigned>(day), hour, minute,
                     second, millis);
  }
  const Instant wall = std::chrono::sys_days{date} + std::chrono::hours{hour} +
                       std::chrono::minutes{minute} + std::chrono::seconds{second} +
                       std::chrono::milliseconds{millis};
  // Any character after the Z makes the text no time.
  if (Skip(text, 'Z')) return text.empty() ? std::optional<Instant>(wall) : std::nullopt;
  const char sign = text.front();
  if (sign != '+' && sign != '-') return std::nullopt;
  text.remove_prefix(1);
  int offsetHours = 0, offsetMinutes = 0;
  if (!Digits(text, 2, offsetHours)) return std::nullopt;
  // The offset's colon is optional, so +05:00 and +0500 read alike.
  Skip(text, ':');
  if (!Digits(text, 2, offsetMinutes) || !text.empty()) return std::nullopt;
  const auto offset = std::chrono::hours{offsetHours} + std::chrono::minutes{offsetMinutes};
  // Wall time minus its offset gives UTC: 12:27+05:00 becomes 07:27Z, while a -03:00 offset adds
  // three hours.
  return sign == '-' ? wall + offset : wall - offset;
}

std::optional<Instant> ParseRecordInstant(std::string_view text) {
  // The date's hyphens sit at indexes 4 and 7, so a sign past index 18 can only be an offset: in
  // "2026-12-13T12:27:39+05:00" it is at 19. "2026-12-13T08:27" is too short and gives none.
  const size_t sign = text.find_last_of("+-");
  const bool zoned =
      text.size() > 19 && (text.back() == 'Z' || (sign != std::string_view::npos && sign > 18));
  return zoned ? ParseInstant(text) : std::nullopt;
}

std::optional<std::string> InstantFilterText(std::string_view text) {
  // An empty filter stays empty rather than failing.
  if (text.empty()) return std::string();
  const std::optional<Instant> instant = ParseInstant(text);
  if (!instant) return std::nullopt;
  return InstantText(*instant);
}

std::string LocalTimeText(const std::string& stored) {
  const std::optional<Instant> instant = ParseRecordInstant(stored);
  if (!instant) return stored;
  const std::tm local = LocalTm(
      std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(*instant)));
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace hvt::records
