// The hidden "Demo" page: a raw terminal to the instrument.
#pragma once

#include <QWidget>

#include "form_host.h"

class QLineEdit;
class QPlainTextEdit;

namespace hvt::app {

class TerminalPage : public QWidget {
  Q_OBJECT
 public:
  TerminalPage(FormHost& host, QWidget* parent = nullptr);
  void Render(const HvtForm& form);

 private:
  FormHost& host_;
  QLineEdit* sendEdit_ = nullptr;
  QPlainTextEdit* receiveMemo_ = nullptr;
};

}  // namespace hvt::app
