/*
 * Creates the utility settings panel and the red download notice over the parent window and shows
 * or hides them from the form on each Render. The host is read once, for the utility panel's
 * caption, and no widget here sends anything to the core.
 */
#include "floating_panels.h"

#include <QFrame>
#include <QLabel>

#include "qt_ui.h"
#include "widget_style.h"

namespace hvt::app {

FloatingPanels::FloatingPanels(FormHost& host, QWidget* parent) : QObject(parent) {
  const HvtForm& form = host.Form();
  commonUtilityPanel_ = MakeFloatingPanel(parent, form.CommonUtilityPanel.caption, 420, 320);

  loadParaHVTPanel_ = new QFrame(parent);
  loadParaHVTPanel_->setStyleSheet(QStringLiteral("background: red;"));
  // Centres the 520 by 70 notice in the client area; its label covers it exactly, so the caption
  // is centred too.
  loadParaHVTPanel_->setGeometry((kClientWidth - 520) / 2, (kClientHeight - 70) / 2, 520, 70);
  loadParaHVTLabel_ = new QLabel(loadParaHVTPanel_);
  loadParaHVTLabel_->setGeometry(0, 0, 520, 70);
  loadParaHVTLabel_->setAlignment(Qt::AlignCenter);
  loadParaHVTLabel_->setStyleSheet(
      QStringLiteral("color: white; font-size: 20px; font-weight: bold;"));

  commonUtilityPanel_->setObjectName(QStringLiteral("CommonUtilityPanel"));
  loadParaHVTPanel_->setObjectName(QStringLiteral("LoadParaHVTPanel"));
}

void FloatingPanels::Render(const HvtForm& form) {
  commonUtilityPanel_->setVisible(form.CommonUtilityPanel.visible);
  loadParaHVTPanel_->setVisible(form.LoadParaHVTPanel.visible);
  // The caption is copied on every Render, hidden or not, so the notice shows current text as soon
  // as it appears.
  loadParaHVTLabel_->setText(ToQt(form.LoadParaHVTPanel.caption));
}

}  // namespace hvt::app
