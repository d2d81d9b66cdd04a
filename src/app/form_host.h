// What a page of the window needs from the window: the form, and a way to run a core
// handler after which the whole window shows the form again.
#pragma once

#include <functional>

#include "shell/hvt_form.h"

namespace hvt::app {

class FormHost {
 public:
  virtual ~FormHost() = default;
  virtual HvtForm& Form() = 0;
  virtual void Handle(const std::function<void(HvtForm&)>& handler) = 0;
  // True while the widgets are being set from the form: their signals are not the
  // operator's and reach no handler.
  virtual bool Rendering() const = 0;
};

}  // namespace hvt::app
