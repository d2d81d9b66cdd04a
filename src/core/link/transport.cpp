#include "link/transport.h"

#include "common/number_text.h"
#include "link/link_status.h"
#include "link/pace.h"
#include "shell/hvt_form.h"

namespace hvt {
namespace {

Pace& PaceOf(HvtForm& form) {
  return form.LinkPace ? *form.LinkPace : TheStandardPace();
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

// The test switch's reply comes later than others.
int ExtraWaitMs(Command command, int usual, int forTest) {
  return command == Command::TestSwitch ? forTest : usual;
}

}  // namespace

bool LineAbandoned(const HvtForm& form) {
  return form.AbortRequested && form.AbortRequested();
}

void SendCommand(HvtForm& form, const std::string& command) {
  if (command.empty()) return;
  if (LineAbandoned(form)) {
    form.CommandFailed = true;
    return;
  }
  if (!form.HVTCom.Active()) {
    ReportLinkLost(form);
    return;
  }
  form.LastCommand.clear();
  PaceOf(form).BeforeLine(form.clock);
  form.HVTCom.ReadText();  // a synchronous exchange starts from an empty receive buffer
  form.HVTCom.WriteText(command + "\n");
  form.LastCommand = command;
  form.PendingReply.clear();
  PaceOf(form).AfterLine(form.clock, kCommandPauseMs);
}

std::string ReadReply(HvtForm& form) {
  bool lineEnded = false;
  return ReadReply(form, lineEnded);
}

std::string ReadReply(HvtForm& form, bool& lineEnded) {
  return ReadReplyAfter(form, 0, 1, lineEnded);
}

std::string ReadReplyAfter(HvtForm& form, int extraMs, int lines, bool& lineEnded) {
  PaceOf(form).BeforeRead(form.HVTCom, form.clock, form.PendingReply, extraMs, lines);
  form.RxBuffer.clear();
  std::string reply = std::move(form.PendingReply);
  form.PendingReply.clear();
  reply += form.HVTCom.ReadText();
  int extraReads = 0;
  while (!EndsWithLineEnd(reply)) {
    ++extraReads;
    reply += form.HVTCom.ReadText();
    if (reply.empty() || extraReads > kMaxExtraReads) break;
  }
  lineEnded = EndsWithLineEnd(reply);
  if (lineEnded) reply.resize(reply.size() - 2);
  return reply;
}

void SendAndVerify(HvtForm& form, Command command, std::string_view argument,
                   const std::string& expected, std::optional<TestFunction> function) {
  const std::string line = Setting(command, argument, function) + ";:" + Query(command, function);
  // Sends the line; false when no reply can come: a stop was asked for (nothing was sent),
  // or the line is gone (reported once; the setting fails at once instead of waiting
  // through the repeats).
  const auto send = [&] {
    if (LineAbandoned(form)) {
      form.CommandFailed = true;
      return false;
    }
    SendCommand(form, line);
    if (form.HVTCom.Active()) return true;
    ReportLinkLost(form);
    form.CommandFailed = true;
    return false;
  };
  if (!send()) return;
  const int lines = LinesOf(expected);
  bool lineEnded = false;
  std::string reply =
      ReadReplyAfter(form, ExtraWaitMs(command, 0, kTestQueryPauseMs), lines, lineEnded);
  if (command == Command::StepName) reply = Trim(reply);  // the first reply only
  // Turning a test off: the "OK" line that ends a test may already have been read elsewhere.
  const bool testOff = command == Command::TestSwitch && argument == kOffArgument;

  int attempts = 0;
  while (reply != expected) {
    if (attempts >= kMaxVerifyRepeats) {
      form.CommandFailed = true;
      return;
    }
    if (testOff && reply == kTestOffReply) return;
    ++attempts;
    if (!send()) return;
    reply = ReadReplyAfter(form, ExtraWaitMs(command, kRepeatPauseMs, kTestQueryRepeatPauseMs),
                           lines, lineEnded);
  }
}

}  // namespace hvt
