#include "terminal_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "qt_ui.h"
#include "widget_style.h"

namespace hvt::app {

TerminalPage::TerminalPage(FormHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  auto* label = new QLabel(QStringLiteral("Send Text :"), this);
  label->setGeometry(20, 20, 100, 24);
  sendEdit_ = new QLineEdit(this);
  sendEdit_->setGeometry(120, 20, 700, 26);
  receiveMemo_ = new QPlainTextEdit(this);
  receiveMemo_->setGeometry(20, 60, 800, 480);
  receiveMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MakeButton(QStringLiteral("Send"), "lime", this)->setGeometry(860, 20, 160, 50);
  MakeButton(QStringLiteral("Receive"), "red", this)->setGeometry(860, 90, 160, 50);
  MakeButton(QStringLiteral("Clear"), "lime", this)->setGeometry(860, 160, 160, 50);
  sendEdit_->setObjectName(QStringLiteral("SendEdit"));
  receiveMemo_->setObjectName(QStringLiteral("ReceiveMemo"));
}

void TerminalPage::Render(const HvtForm& form) {
  sendEdit_->setText(ToQt(form.SendEdit.text));
  if (receiveMemo_->toPlainText() != ToQt(form.ReceiveMemo)) {
    receiveMemo_->setPlainText(ToQt(form.ReceiveMemo));
  }
}

}  // namespace hvt::app
