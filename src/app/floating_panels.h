// The two floating panels that only show the form: the utility settings panel and the
// download's progress panel.
#pragma once

#include <QObject>

#include "form_host.h"

class QFrame;
class QLabel;
class QProgressBar;
class QWidget;

namespace hvt::app {

class FloatingPanels : public QObject {
  Q_OBJECT
 public:
  FloatingPanels(FormHost& host, QWidget* parent);
  void Render(const HvtForm& form);

 private:
  QFrame* commonUtilityPanel_ = nullptr;
  QFrame* loadParaHVTPanel_ = nullptr;
  QLabel* loadParaHVTLabel_ = nullptr;
  QProgressBar* loadProgress_ = nullptr;  // steps written of all
  QLabel* loadElapsed_ = nullptr;
};

}  // namespace hvt::app
