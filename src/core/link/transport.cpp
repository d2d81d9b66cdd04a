#include "link/transport.h"

#include "common/number_text.h"
#include "link/link_status.h"
#include "shell/hvt_form.h"

namespace hvt {
namespace {

bool EndsWithLineEnd(const std::string& text) {
  return text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
}

constexpr const char* kTestQuery = "FUNC:TEST?";
constexpr const char* kNameQuery = "MANU:NAME?";
constexpr const char* kTestOffLine = "FUNC:TEST OFF;:FUNC:TEST?";
constexpr const char* kTestOffReply = "TEST OFF";

}  // namespace

void SendCommand(HvtForm& form, const std::string& command) {
  if (command.empty()) return;
  if (!form.HVTCom.Active()) {
    ReportLinkLost(form);
    return;
  }
  form.LastCommand.clear();
  form.HVTCom.ReadText();  // a synchronous exchange starts from an empty receive buffer
  form.HVTCom.WriteText(command + "\n");
  form.LastCommand = command;
  form.clock.Sleep(kCommandPauseMs);
}

std::string ReadReply(HvtForm& form) {
  bool lineEnded = false;
  return ReadReply(form, lineEnded);
}

std::string ReadReply(HvtForm& form, bool& lineEnded) {
  form.RxBuffer.clear();
  std::string reply = form.HVTCom.ReadText();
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

void SendAndVerify(HvtForm& form, const std::string& setting, const std::string& query,
                   const std::string& expected) {
  const std::string line = setting + ";:" + query;
  SendCommand(form, line);
  // A line that is gone answers no repeat: it is reported once, and the setting fails at
  // once instead of waiting through the repeats.
  if (!form.HVTCom.Active()) {
    ReportLinkLost(form);
    form.CommandFailed = true;
    return;
  }
  if (query == kTestQuery) form.clock.Sleep(kTestQueryPauseMs);
  std::string reply = ReadReply(form);
  if (query == kNameQuery) reply = Trim(reply);  // the first reply only

  int attempts = 0;
  while (reply != expected) {
    if (attempts >= kMaxVerifyRepeats) {
      form.CommandFailed = true;
      return;
    }
    // The "OK" line that ends a test may already have been read elsewhere.
    if (line == kTestOffLine && reply == kTestOffReply) return;
    ++attempts;
    SendCommand(form, line);
    if (!form.HVTCom.Active()) {
      ReportLinkLost(form);
      form.CommandFailed = true;
      return;
    }
    form.clock.Sleep(query == kTestQuery ? kTestQueryRepeatPauseMs : kRepeatPauseMs);
    reply = ReadReply(form);
  }
}

}  // namespace hvt
