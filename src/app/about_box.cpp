/*
 * Builds the About dialog at a fixed 502 by 306 size with every child placed by absolute geometry:
 * the version line across the top, the product label and name side by side below it, and an Ok
 * button that accepts the dialog.
 */
#include "about_box.h"

#include <QLabel>
#include <QPushButton>

#include "qt_ui.h"
#include "shell/window_texts.h"

namespace hvt::app {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setWindowTitle(ToQt(std::string(kAboutCaption)));
  setFixedSize(502, 306);
  // Each label and the button are parented to the dialog, so Qt deletes them with it.
  auto* version = new QLabel(ToQt(std::string(kAboutVersion)), this);
  version->setGeometry(40, 60, 420, 30);
  auto* productLabel = new QLabel(ToQt(std::string(kAboutProductLabel)), this);
  productLabel->setGeometry(40, 110, 140, 30);
  auto* product = new QLabel(ToQt(std::string(kAboutProductName)), this);
  product->setGeometry(180, 110, 280, 30);
  auto* ok = new QPushButton(QStringLiteral("Ok"), this);
  ok->setGeometry(200, 220, 100, 36);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace hvt::app
