// The floating "Serial Port Setting" panel: port number, baud rate, Ok and Cancel.
#pragma once

#include <QFrame>

#include "form_host.h"

class QButtonGroup;
class QComboBox;
class QPushButton;

namespace hvt::app {

class PortPanelView : public QObject {
  Q_OBJECT
 public:
  PortPanelView(FormHost& host, QWidget* parent);
  void Render(const HvtForm& form);

 private:
  // The panel's choices go into the form before Ok or Cancel runs.
  void ReadChoices(HvtForm& form);

  FormHost& host_;
  QFrame* comPortPanel_ = nullptr;
  QComboBox* setComPort_ = nullptr;
  QButtonGroup* baudRate_ = nullptr;
  QPushButton* setComPortOkBtn_ = nullptr;
  QPushButton* setComPortCancelBtn_ = nullptr;
};

}  // namespace hvt::app
