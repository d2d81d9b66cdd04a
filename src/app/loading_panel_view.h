// The download's progress panel, which only shows the form: the step being written, the
// steps done and the elapsed time.
#pragma once

#include <QObject>

#include "shell/hvt_form.h"

class QFrame;
class QLabel;
class QProgressBar;
class QWidget;

namespace hvt::app {

class LoadingPanelView : public QObject {
  Q_OBJECT
 public:
  explicit LoadingPanelView(QWidget* parent);
  void Render(const HvtForm& form);

 private:
  QFrame* loadParaHVTPanel_ = nullptr;
  QLabel* loadParaHVTLabel_ = nullptr;
  QProgressBar* loadProgress_ = nullptr;  // steps written of all
  QLabel* loadElapsed_ = nullptr;
};

}  // namespace hvt::app
