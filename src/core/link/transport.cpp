#include "link/transport.h"

#include "common/number_text.h"
#include "link/link.h"
#include "link/link_status.h"
#include "link/pace.h"
#include "shell/hvt_form.h"

namespace hvt {
namespace {

Pace& PaceOf(Link& link) {
  return link.LinkPace ? *link.LinkPace : TheStandardPace();
}

// A verified setting's reply has as many lines as its expected text.
int LinesOf(const std::string& expected) {
  int lines = 1;
  for (size_t at = expected.find("\r\n"); at != std::string::npos;
       at = expected.find("\r\n", at + 2)) {
    ++lines;
  }
  return lines;
}

bool EndsWithLineEnd(const std::string& text) {
  return text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
}

// A line feed that opens `text` after a reply that ended with its CR: the end of that
// reply's line, never the start of another.
bool EndsHalfLine(const Link& link, const std::string& text) {
  return link.HalfLineEnd && !text.empty() && text.front() == '\n';
}

// The test switch's reply comes later than others.
int ExtraWaitMs(Command command, int usual, int forTest) {
  return command == Command::TestSwitch ? forTest : usual;
}

}  // namespace

bool LineAbandoned(const Link& link) {
  return link.StopAsked || (link.AbortRequested && link.AbortRequested());
}

void SendCommand(Link& link, const std::string& command) {
  HvtForm& form = link.form;
  if (command.empty()) return;
  if (LineAbandoned(link)) {
    link.CommandFailed = true;
    return;
  }
  if (!link.HVTCom.Active()) {
    ReportLinkLost(link);
    return;
  }
  link.LastCommand.clear();
  PaceOf(link).BeforeLine(form.clock);
  // A synchronous exchange starts from an empty receive buffer.
  const std::string left = link.HVTCom.ReadText();
  // The pace counts a line end split across two reads as the one it is.
  PaceOf(link).Discarded(EndsHalfLine(link, left) ? "\r" + left : left);
  if (!left.empty()) link.HalfLineEnd = left.back() == '\r';
  link.HVTCom.WriteText(command + "\n");
  link.LastCommand = command;
  link.PendingReply.clear();
  PaceOf(link).AfterLine(form.clock, kCommandPauseMs);
}

std::string ReadReply(Link& link) {
  bool lineEnded = false;
  return ReadReply(link, lineEnded);
}

std::string ReadReply(Link& link, bool& lineEnded) {
  return ReadReplyAfter(link, 0, 1, lineEnded);
}

std::string ReadReplyAfter(Link& link, int extraMs, int lines, bool& lineEnded) {
  HvtForm& form = link.form;
  PaceOf(link).BeforeRead(link.HVTCom, form.clock, link.PendingReply, extraMs, lines);
  link.RxBuffer.clear();
  std::string reply = std::move(link.PendingReply);
  link.PendingReply.clear();
  reply += link.HVTCom.ReadText();
  const bool strayLf = EndsHalfLine(link, reply);
  if (strayLf) reply.erase(0, 1);
  int extraReads = 0;
  while (!EndsWithLineEnd(reply)) {
    ++extraReads;
    reply += link.HVTCom.ReadText();
    if (reply.empty() || extraReads > kMaxExtraReads) break;
  }
  PaceOf(link).Took(strayLf ? "\r\n" + reply : reply);
  link.HalfLineEnd = !reply.empty() && reply.back() == '\r';
  lineEnded = EndsWithLineEnd(reply);
  if (lineEnded) reply.resize(reply.size() - 2);
  return reply;
}

void SendAndVerify(Link& link, Command command, std::string_view argument,
                   const std::string& expected, std::optional<TestFunction> function) {
  const std::string line = Setting(command, argument, function) + ";:" + Query(command, function);
  // Sends the line; false when no reply can come: a stop was asked for (nothing was sent),
  // or the line is gone (reported once; the setting fails at once instead of waiting
  // through the repeats).
  const auto send = [&] {
    if (LineAbandoned(link)) {
      link.CommandFailed = true;
      return false;
    }
    SendCommand(link, line);
    if (link.HVTCom.Active()) return true;
    ReportLinkLost(link);
    link.CommandFailed = true;
    return false;
  };
  if (!send()) return;
  const int lines = LinesOf(expected);
  bool lineEnded = false;
  std::string reply =
      ReadReplyAfter(link, ExtraWaitMs(command, 0, kTestQueryPauseMs), lines, lineEnded);
  if (command == Command::StepName) reply = Trim(reply);  // the first reply only
  // The tester pads names to ten characters: a repeat's reply that is the name once
  // trimmed (the late reply to the first query) is the same name.
  const auto sameName = [&](const std::string& text) {
    return command == Command::StepName && Trim(text) == Trim(expected);
  };
  // Turning a test off: the "OK" line that ends a test may already have been read elsewhere.
  const bool testOff = command == Command::TestSwitch && argument == kOffArgument;

  int attempts = 0;
  while (reply != expected) {
    if (attempts >= kMaxVerifyRepeats) {
      link.CommandFailed = true;
      return;
    }
    if (testOff && reply == kTestOffReply) return;
    ++attempts;
    if (!send()) return;
    reply = ReadReplyAfter(link, ExtraWaitMs(command, kRepeatPauseMs, kTestQueryRepeatPauseMs),
                           lines, lineEnded);
    if (sameName(reply)) return;
  }
}

}  // namespace hvt
