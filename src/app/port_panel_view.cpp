/*
 * Builds the floating serial port panel from the form's caption and item lists, and passes Ok and
 * Cancel to the host's Handle with a Link. Before either handler runs, ReadChoices copies the
 * combo box index and the checked baud button's id into the link's form. Render later pushes the
 * form's visibility and indices back onto the widgets. Each baud button's id is its list index, so
 * the form's index and the checked id name the same item.
 */
#include "port_panel_view.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "link/port_panel.h"
#include "qt_ui.h"
#include "widget_style.h"

namespace hvt::app {

PortPanelView::PortPanelView(FormHost& host, QWidget* parent) : QObject(parent), host_(host) {
  const HvtForm& form = host_.Form();
  comPortPanel_ = MakeFloatingPanel(parent, form.ComPortPanel.caption, 380, 290);

  auto* box = new QGroupBox(QStringLiteral("Communication"), comPortPanel_);
  box->setGeometry(10, 40, 360, 170);
  auto* portLabel = new QLabel(QStringLiteral("Com Port "), box);
  portLabel->setGeometry(14, 28, 80, 26);
  setComPort_ = new QComboBox(box);
  setComPort_->setGeometry(100, 28, 100, 26);
  for (const auto& item : form.SetComPort.items) setComPort_->addItem(ToQt(item));

  auto* baudBox = new QGroupBox(QStringLiteral("Baud Rate"), box);
  baudBox->setGeometry(10, 66, 340, 92);
  baudRate_ = new QButtonGroup(this);
  for (int i = 0; i < static_cast<int>(form.BaudRate.items.size()); ++i) {
    auto* radio = new QRadioButton(ToQt(form.BaudRate.items[i]), baudBox);
    // Radios sit three to a row, 110 pixels apart and 30 pixels down: item 4 goes to column 1, row
    // 1, at (120, 54).
    radio->setGeometry(10 + 110 * (i % 3), 24 + 30 * (i / 3), 105, 24);
    radio->setObjectName(QStringLiteral("BaudRate") + radio->text());
    // The id is the item's index, which checkedId reads back into BaudRate.index; with no radio
    // checked, checkedId gives -1.
    baudRate_->addButton(radio, i);
  }
  setComPortOkBtn_ = MakeButton(QStringLiteral("Ok"), "lime", comPortPanel_);
  setComPortOkBtn_->setGeometry(50, 224, 120, 48);
  setComPortCancelBtn_ = MakeButton(QStringLiteral("Cancel"), "red", comPortPanel_);
  setComPortCancelBtn_->setGeometry(210, 224, 120, 48);

  comPortPanel_->setObjectName(QStringLiteral("ComPortPanel"));
  setComPort_->setObjectName(QStringLiteral("SetComPort"));
  setComPortOkBtn_->setObjectName(QStringLiteral("SetComPortOkBtn"));
  setComPortCancelBtn_->setObjectName(QStringLiteral("SetComPortCancelBtn"));

  connect(setComPortOkBtn_, &QPushButton::clicked, this, [this] {
    // Both buttons read the choices first, so the handler sees what the operator picked even on
    // Cancel.
    host_.Handle([this](Link& link) {
      ReadChoices(link.form);
      SetComPortOkBtnClick(link);
    });
  });
  connect(setComPortCancelBtn_, &QPushButton::clicked, this, [this] {
    host_.Handle([this](Link& link) {
      ReadChoices(link.form);
      SetComPortCancelBtnClick(link);
    });
  });
}

void PortPanelView::ReadChoices(HvtForm& form) {
  form.SetComPort.index = setComPort_->currentIndex();
  form.BaudRate.index = baudRate_->checkedId();
}

void PortPanelView::Render(const HvtForm& form) {
  comPortPanel_->setVisible(form.ComPortPanel.visible);
  // Raising puts the shown panel above its sibling widgets.
  if (form.ComPortPanel.visible) comPortPanel_->raise();
  setComPort_->setCurrentIndex(form.SetComPort.index);
  // An index with no button, such as -1, leaves the current check as it is.
  if (auto* radio = baudRate_->button(form.BaudRate.index)) radio->setChecked(true);
}

}  // namespace hvt::app
