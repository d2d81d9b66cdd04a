// The line to the instrument as the link keeps it: the port, whether an instrument is
// connected on it, the reply being read, the pace, and whether the last setting failed.
// The window's model is where the link shows its state and asks the operator.
#pragma once

#include <functional>
#include <string>

#include "common/event.h"
#include "platform/pace.h"
#include "platform/serial_port.h"

namespace hvt {

struct HvtForm;

// Closed (or open with no instrument identified), connected, or lost with the loss
// already reported, so that a pulled cable is reported once and not once per command. The
// port opening again starts from closed.
enum class LinkState { Closed, Connected, Lost };

struct Link {
  Link(HvtForm& form_, SerialPort& port) : form(form_), HVTCom(port) {}
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  HvtForm& form;
  SerialPort& HVTCom;

  LinkState State = LinkState::Closed;
  bool Connected() const { return State == LinkState::Connected; }
  int BaudIndex = 0;

  // The transport's pace (null: the standard pace), what it took from the port while it
  // waited for a reply, the last line sent, and whether a setting failed since cleared.
  Pace* LinkPace = nullptr;
  std::string RxBuffer;
  std::string PendingReply;
  std::string LastCommand;
  bool CommandFailed = false;
  // The last reply read ended with the CR of its line end: its LF may still come.
  bool HalfLineEnd = false;

  // A stop asked for from outside (a script's signal): while it answers true no further
  // line goes to the instrument. Unset in the window, which stops through its buttons.
  std::function<bool()> AbortRequested;
  // A stop (the operator's Stop or Esc, a close from outside) that came while a handler
  // was under way: no further line goes until the stop itself is carried out, so that no
  // test is switched on after it.
  bool StopAsked = false;

  // What the link tells the subsystems above it (the run, the download), set up at start:
  // the line was lost; an instrument was identified.
  struct LinkEvents {
    Event<> lineLost;
    Event<> identified;
  } OnLink;
};

}  // namespace hvt
