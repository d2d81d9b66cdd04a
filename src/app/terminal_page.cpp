/*
 * Lays out the terminal page and forwards its three buttons to the host's handlers. The send text
 * reaches the form in two ways. Each operator edit writes it straight into host_.Form(), and Send
 * copies the field again into the link's form before TerminalSendBtnClick runs. Render writes the
 * form back onto both widgets.
 */
#include "terminal_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "qt_ui.h"
#include "terminal/terminal.h"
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
  auto* send = MakeButton(QStringLiteral("Send"), "lime", this);
  send->setGeometry(860, 20, 160, 50);
  auto* receive = MakeButton(QStringLiteral("Receive"), "red", this);
  receive->setGeometry(860, 90, 160, 50);
  auto* clear = MakeButton(QStringLiteral("Clear"), "lime", this);
  clear->setGeometry(860, 160, 160, 50);
  send->setObjectName(QStringLiteral("VrShadowButton1"));
  receive->setObjectName(QStringLiteral("VrShadowButton2"));
  clear->setObjectName(QStringLiteral("VrShadowButton4"));
  connect(send, &QPushButton::clicked, this, [this] {
    host_.Handle([this](Link& link) {
      link.form.SendEdit.text = FromQt(sendEdit_->text());
      TerminalSendBtnClick(link);
    });
  });
  connect(receive, &QPushButton::clicked, this, [this] { host_.Handle(TerminalReceiveBtnClick); });
  connect(clear, &QPushButton::clicked, this, [this] { host_.Handle(TerminalClearBtnClick); });
  // textEdited fires only for the operator's edits, not for setText in Render, so rendering does
  // not write back into the form.
  connect(sendEdit_, &QLineEdit::textEdited, this,
          [this](const QString& text) { host_.Form().SendEdit.text = FromQt(text); });
  sendEdit_->setObjectName(QStringLiteral("SendEdit"));
  receiveMemo_->setObjectName(QStringLiteral("ReceiveMemo"));
}

void TerminalPage::Render(const HvtForm& form) {
  sendEdit_->setText(ToQt(form.SendEdit.text));
  // The memo is replaced only when its text differs, so an unchanged memo keeps its scroll
  // position and selection.
  if (receiveMemo_->toPlainText() != ToQt(form.ReceiveMemo)) {
    receiveMemo_->setPlainText(ToQt(form.ReceiveMemo));
  }
}

}  // namespace hvt::app
