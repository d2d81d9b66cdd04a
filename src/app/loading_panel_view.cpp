/*
 * Builds a fixed-size red panel centred in the client area, holding a caption, a step progress bar
 * and an elapsed-time label; Render copies the form's loading state onto it. Render always sets
 * the panel's visibility and caption, but updates the bar and the elapsed text only while the
 * panel is visible.
 */
#include "loading_panel_view.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>

#include "download/download.h"
#include "qt_ui.h"
#include "widget_style.h"

namespace hvt::app {

LoadingPanelView::LoadingPanelView(QWidget* parent) : QObject(parent) {
  loadParaHVTPanel_ = new QFrame(parent);
  loadParaHVTPanel_->setStyleSheet(QStringLiteral("background: red;"));
  // Centred: the panel's corner sits half the leftover width and height in from the client area's
  // edges.
  loadParaHVTPanel_->setGeometry((kClientWidth - 520) / 2, (kClientHeight - 110) / 2, 520, 110);
  loadParaHVTLabel_ = new QLabel(loadParaHVTPanel_);
  loadParaHVTLabel_->setGeometry(0, 0, 520, 64);
  loadParaHVTLabel_->setAlignment(Qt::AlignCenter);
  loadParaHVTLabel_->setStyleSheet(
      QStringLiteral("color: white; font-size: 20px; font-weight: bold;"));

  loadProgress_ = new QProgressBar(loadParaHVTPanel_);
  loadProgress_->setGeometry(20, 66, 380, 28);
  loadProgress_->setStyleSheet(QStringLiteral("background: white; color: black;"));
  // %v and %m show the bar's value and maximum, that is, steps done of all.
  loadProgress_->setFormat(QStringLiteral("%v / %m steps"));
  loadElapsed_ = new QLabel(loadParaHVTPanel_);
  loadElapsed_->setGeometry(410, 66, 100, 28);
  loadElapsed_->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
  loadProgress_->setObjectName(QStringLiteral("LoadProgress"));
  loadElapsed_->setObjectName(QStringLiteral("LoadElapsed"));
  loadParaHVTLabel_->setObjectName(QStringLiteral("LoadParaHVTLabel"));

  loadParaHVTPanel_->setObjectName(QStringLiteral("LoadParaHVTPanel"));
}

void LoadingPanelView::Render(const HvtForm& form) {
  loadParaHVTPanel_->setVisible(form.LoadParaHVTPanel.visible);
  loadParaHVTLabel_->setText(ToQt(form.LoadParaHVTPanel.caption));
  if (form.LoadParaHVTPanel.visible) {
    // The maximum is at least 1, so a total of 0 still gives the range 0 to 1 rather than an empty
    // one.
    loadProgress_->setRange(0, std::max(1, form.LoadStepsTotal));
    loadProgress_->setValue(form.LoadStepsDone);
    loadElapsed_->setText(ToQt(LoadingElapsedText(form)));
  }
}

}  // namespace hvt::app
