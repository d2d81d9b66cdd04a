// What the procedure file and the result file share: the header lines, the end line,
// right-aligned fields, the file-name suffix rule, and a write that never leaves a broken
// or half-written file behind.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace hvt {

struct HvtForm;

inline constexpr std::string_view kEndMarker = "**********END**********";
inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr std::string_view kNullCell = "(null)";
inline constexpr std::string_view kOverwriteQuestion = "Overwrite the exists file !";
inline constexpr std::string_view kTextFileFilter = "Text(*.txt)|*.txt";
inline constexpr std::string_view kTextFileExtension = "txt";

// printf "%<width>s": right-aligned, never cut.
std::string RightAligned(std::string_view text, int width);

// Lines 1 to 5: date and time of writing, the file's path, the version, the program's time.
std::string HeaderLines(const HvtForm& form, const std::string& path, std::time_t now);
// "%<width>s" of the marker, with its line end.
std::string MarkerLine(std::string_view marker);

// Path ends in `stem` followed by four more characters ("_ProDes.txt" ends in "ProDes" and
// ".txt").
bool HasStem(std::string_view path, std::string_view stem);
// "x.txt" -> "x_<stem>.txt" unless the six (or stem's length) characters before ".txt" are
// the stem; a path without ".txt" gets "_<stem>.txt" unless it ends in the stem.
std::string ApplySuffixRule(std::string_view path, std::string_view stem);

// The file name without its folder.
std::string FileNameOf(std::string_view path);

// Writes `text` into a new file beside `path`, then puts it in place of `path` in one step.
// Empty on success; otherwise the platform's reason, and `path` is as it was.
std::string WriteFileAtomically(const std::string& path, const std::string& text);

}  // namespace hvt
