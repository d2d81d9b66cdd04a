// The About box: version and product name, closed with Ok.
#pragma once

#include <QDialog>

namespace hvt::app {

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit AboutBox(QWidget* parent);
};

}  // namespace hvt::app
