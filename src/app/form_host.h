// What a page of the window needs from the window: the station (its form to show, its link
// and run to hand to handlers), and a way to run a core handler after which the whole
// window shows the form again.
#pragma once

#include <functional>

#include "station/station.h"

namespace hvt::app {

class FormHost {
 public:
  virtual ~FormHost() = default;
  virtual Station& TheStation() = 0;
  HvtForm& Form() { return TheStation().form; }
  virtual void HandleStation(const std::function<void(Station&)>& handler) = 0;
  // A handler of the window's model, of the link or of the run.
  void Handle(const std::function<void(HvtForm&)>& handler) {
    HandleStation([&handler](Station& station) { handler(station.form); });
  }
  void Handle(const std::function<void(Link&)>& handler) {
    HandleStation([&handler](Station& station) { handler(station.link); });
  }
  void Handle(const std::function<void(Run&)>& handler) {
    HandleStation([&handler](Station& station) { handler(station.run); });
  }
  void Handle(const std::function<void(Station&)>& handler) { HandleStation(handler); }
  // True while the widgets are being set from the form: their signals are not the
  // operator's and reach no handler.
  virtual bool Rendering() const = 0;
};

}  // namespace hvt::app
