// The whole station on virtual time, its port reaching a line device in this process (the
// simulator, or a scripted line), started as the window starts it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "fake_ui.h"
#include "link/port_panel.h"
#include "run/receive.h"
#include "sim/clocked_port.h"
#include "station/session.h"
#include "station/station.h"
#include "virtual_clock.h"

namespace hvt::testing {

class SimulatedStation {
 public:
  SimulatedStation(FakeUi& ui, VirtualClock& clock, sim::LineDevice& device,
                   const std::filesystem::path& dataRoot)
      : port(clock, device), station(ui, clock, port) {
    InitSession(station, {dataRoot.string(), ""});
  }

  // The serial panel's Ok on port 1: the port opened and the instrument identified.
  bool ConnectPort() {
    SetComPortOkBtnClick(link);
    return link.Connected();
  }

  // Received characters reach the run as the window hands them over.
  void ListenToThePort() {
    port.SetRxCharHandler([this](int count) { HVTComRxChar(run, count); });
  }

  // The lines written to the instrument, without their line feeds.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const std::string& text : port.Written()) lines.push_back(text.substr(0, text.size() - 1));
    return lines;
  }

  sim::ClockedPort port;
  Station station;
  HvtForm& form = station.form;
  Link& link = station.link;
  hvt::Run& run = station.run;
};

}  // namespace hvt::testing
