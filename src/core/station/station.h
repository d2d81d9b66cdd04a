// The whole station: the window's model, the link to the instrument and the test run, each
// keeping its own state; the window and the command-line tool each hold one.
#pragma once

#include "link/link.h"
#include "run/run.h"
#include "shell/hvt_form.h"

namespace hvt {

struct Station {
  Station(Ui& ui, Clock& clock, SerialPort& port) : form(ui, clock), link(form, port) {}
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  HvtForm form;
  Link link;
  Run run{link};
};

}  // namespace hvt
