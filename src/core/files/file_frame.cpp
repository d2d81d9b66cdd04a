/*
 * Builds the pieces the procedure and result files share: fixed-width fields, the five header
 * lines, marker lines and the name suffix rule. HeaderLines and MarkerLine both rest on
 * RightAligned. WriteFileAtomically writes into a temporary file beside the target, checks the
 * write, the flush and the close, and then either puts the temporary in place or removes it.
 */
#include "files/file_frame.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/platform.h"
#include "shell/hvt_form.h"

namespace hvt {

// Pads with spaces on the left up to width; a text as long as width or longer is returned whole,
// so "ab" at width 5 becomes three spaces and ab.
std::string RightAligned(std::string_view text, int width) {
  std::string line;
  if (static_cast<int>(text.size()) < width) line.assign(width - text.size(), ' ');
  line += text;
  return line;
}

std::string HeaderLines(const HvtForm& form, const std::string& path, std::time_t now) {
  const std::string stamp = FormatLocalTime(now);  // yyyy/MM/dd-HH:mm:ss
  // The stamp is split at fixed places: the first ten characters are the date, the character at
  // index ten is skipped, and the rest is the time; a stamp of eleven characters or fewer gives an
  // empty time.
  const std::string date = stamp.substr(0, 10);
  const std::string time = stamp.size() > 11 ? stamp.substr(11) : std::string();
  std::string lines;
  // With a full stamp, Date: plus the date is exactly 15 characters and Time: plus the time
  // exactly 13, so these widths pad only a shorter stamp.
  lines += RightAligned("Date:" + date, 15) + std::string(kLineEnd);
  lines += RightAligned("Time:" + time, 13) + std::string(kLineEnd);
  lines += RightAligned("File_Name:" + path, 20) + std::string(kLineEnd);
  lines += RightAligned(form.VersionText, 16) + std::string(kLineEnd);
  lines += RightAligned("Exe_DateTime=", 13) + RightAligned(form.ExeDateTime, 19) +
           std::string(kLineEnd);
  return lines;
}

std::string MarkerLine(std::string_view marker) {
  // The width is the marker's own length, so nothing is added in front.
  return RightAligned(marker, static_cast<int>(marker.size())) + std::string(kLineEnd);
}

bool HasStem(std::string_view path, std::string_view stem) {
  const size_t tail = 4;
  // Only the stem's position is checked: it must sit right before the last four characters,
  // whatever those are. For the stem St, "a_St.txt" (8 long) compares the two characters from
  // index 2.
  if (path.size() < stem.size() + tail) return false;
  return path.substr(path.size() - tail - stem.size(), stem.size()) == stem;
}

std::string ApplySuffixRule(std::string_view path, std::string_view stem) {
  const std::string suffix = "_" + std::string(stem) + ".txt";
  constexpr std::string_view kTxt = ".txt";
  const bool endsInTxt =
      path.size() >= kTxt.size() && path.substr(path.size() - kTxt.size()) == kTxt;
  if (endsInTxt) {
    const std::string_view base = path.substr(0, path.size() - kTxt.size());
    const bool stemmed =
        base.size() >= stem.size() && base.substr(base.size() - stem.size()) == stem;
    // The check does not look for an underscore, so any name whose text before .txt already ends
    // in the stem is kept as it is.
    return stemmed ? std::string(path) : std::string(base) + suffix;
  }
  // Without .txt the whole suffix is appended, so x becomes x_<stem>.txt.
  const bool stemmed = path.size() >= stem.size() && path.substr(path.size() - stem.size()) == stem;
  return stemmed ? std::string(path) : std::string(path) + suffix;
}

std::string FileNameOf(std::string_view path) {
  // Both kinds of slash count as folder separators; a path without either is returned whole.
  const size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string WriteFileAtomically(const std::string& path, const std::string& text) {
  std::string temporary;
  std::string createError;
  std::FILE* file = CreateTemporaryBeside(path, temporary, createError);
  if (!file) return createError;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // The first failing step's errno is kept; fflush and fclose still run after a failed write, so
  // the file is always closed.
  int writeErrno = written ? 0 : errno;
  if (std::fflush(file) != 0 && writeErrno == 0) writeErrno = errno;
  if (std::fclose(file) != 0 && writeErrno == 0) writeErrno = errno;
  std::error_code ignored;
  if (!written || writeErrno != 0) {
    std::filesystem::remove(temporary, ignored);
    // A short write can leave errno at zero, so EIO is reported in that case.
    return std::strerror(writeErrno != 0 ? writeErrno : EIO);
  }
  std::string error;
  // Only this step changes the target; if it fails, the temporary is removed.
  if (!PutFileInPlace(temporary, path, error)) {
    std::filesystem::remove(temporary, ignored);
    return error;
  }
  return {};
}

}  // namespace hvt
