// The floating "Common Utility Setting" panel: LCD contrast and brightness, the pass and
// fail buzzer with their durations, Ok and Cancel.
#pragma once

#include <QObject>

#include "form_host.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QWidget;

namespace hvt::app {

class UtilityPanelView : public QObject {
  Q_OBJECT
 public:
  UtilityPanelView(FormHost& host, QWidget* parent);
  void Render(const HvtForm& form);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The panel's lists and edits go into the form before a handler runs.
  void ReadControls(HvtForm& form);

  FormHost& host_;
  QFrame* panel_ = nullptr;
  QComboBox* contrast_ = nullptr;
  QComboBox* bright_ = nullptr;
  QComboBox* passSound_ = nullptr;
  QComboBox* failSound_ = nullptr;
  QLineEdit* passTime_ = nullptr;
  QLineEdit* failTime_ = nullptr;
};

}  // namespace hvt::app
