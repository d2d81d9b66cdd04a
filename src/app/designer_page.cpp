#include "designer_page.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QTableView>

#include "designer/step_record.h"
#include "designer/validation.h"
#include "grid_model.h"
#include "widget_render.h"
#include "widget_style.h"

namespace hvt::app {
namespace {

constexpr int kProDesWidths[] = {36, 86, 64, 61, 66, 50, 66, 54, 66, 54,
                                 66, 54, 60, 60, 70, 70, 68, 66, 64, 54};
constexpr int kFirstRedColumn = 3;  // the step's values show in red

}  // namespace

DesignerPage::DesignerPage(FormHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  const HvtForm& form = host_.Form();
  proDesPanel_ = MakeBlackPanel(this);
  proDesPanel_->setGeometry(0, 0, kClientWidth - 6, kClientHeight - 30);

  proDesGroupBox_ = new QGroupBox(proDesPanel_);
  proDesGroupBox_->setGeometry(8, 4, 1252, 490);
  proDesModel_ = new GridModel(
      form.ProDesGrid,
      [](int col, int) -> GridModel::CellColors {
        if (col >= kFirstRedColumn) return {QColor(Qt::red), std::nullopt};
        return {};
      },
      this);
  proDesModel_->SetEditHandler([this](int col, int row, const std::string& text) {
    host_.Handle([&](HvtForm& f) { ProDesGridSetEditText(f, col, row, text); });
  });
  // The two-line caption over columns 4 and 5, split between their two headers.
  const QString captionTop = ToQt(std::string(kTestValueCaptionLine1)).trimmed();
  const QStringList captionBottom =
      ToQt(std::string(kTestValueCaptionLine2)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const auto slash = captionTop.indexOf(QLatin1Char('/')) + 1;
  proDesModel_->SetHeaderOverride(
      kColTestValue, captionTop.left(slash) + QLatin1Char('\n') + captionBottom.value(0));
  proDesModel_->SetHeaderOverride(
      kColTestUnit, captionTop.mid(slash) + QLatin1Char('\n') + captionBottom.value(1));
  proDesGrid_ = MakeGrid(proDesModel_, kProDesWidths, kProDesColumns, 22, proDesGroupBox_);
  proDesGrid_->setGeometry(8, 22, 1236, 460);
  proDesGrid_->installEventFilter(this);
  connect(proDesGrid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &DesignerPage::OnCurrentCellChanged);

  proDesLoadBtn_ = MakeButton(ToQt(form.ProDesLoadBtn.caption), "aqua", proDesPanel_);
  proDesEditBtn_ = MakeButton(ToQt(form.ProDesEditBtn.caption), "lime", proDesPanel_);
  proDesNewBtn_ = MakeButton(ToQt(form.ProDesNewBtn.caption), "yellow", proDesPanel_);
  proDesOpenBtn_ = MakeButton(ToQt(form.ProDesOpenBtn.caption), "silver", proDesPanel_);
  proDesSaveBtn_ = MakeButton(ToQt(form.ProDesSaveBtn.caption), "fuchsia", proDesPanel_);
  proDesInsertStepBtn_ = MakeButton(ToQt(form.ProDesInsertStepBtn.caption), "orange", proDesPanel_);
  QPushButton* buttons[] = {proDesLoadBtn_, proDesEditBtn_, proDesNewBtn_,
                            proDesOpenBtn_, proDesSaveBtn_, proDesInsertStepBtn_};
  for (int i = 0; i < 6; ++i) buttons[i]->setGeometry(60 + 200 * i, 506, 160, 56);

  const std::pair<QObject*, const char*> names[] = {
      {proDesPanel_, "ProDesPanel"},
      {proDesGroupBox_, "ProDesGroupBox"},
      {proDesGrid_, "ProDesGrid"},
      {proDesLoadBtn_, "ProDesLoadBtn"},
      {proDesEditBtn_, "ProDesEditBtn"},
      {proDesNewBtn_, "ProDesNewBtn"},
      {proDesOpenBtn_, "ProDesOpenBtn"},
      {proDesSaveBtn_, "ProDesSaveBtn"},
      {proDesInsertStepBtn_, "ProDesInsertStepBtn"},
  };
  for (const auto& [object, name] : names) object->setObjectName(QLatin1String(name));
}

void DesignerPage::OnCurrentCellChanged() {
  if (host_.Rendering()) return;
  const QModelIndex current = proDesGrid_->currentIndex();
  if (!current.isValid()) return;
  host_.Handle([&](HvtForm& form) {
    form.ProDesGrid.col = current.column();
    form.ProDesGrid.row = current.row() + 1;
    ProDesGridClick(form);
  });
}

bool DesignerPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == proDesGrid_ && event->type() == QEvent::FocusOut && !host_.Rendering()) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    QWidget* next = QApplication::focusWidget();
    // A box, a menu or another window takes the focus for a moment; an in-place editor
    // is still the grid. Only a move to another control leaves the grid.
    const bool leaves = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                        !(next && proDesGrid_->isAncestorOf(next));
    if (leaves) host_.Handle(ProDesGridExit);
  }
  if (watched == proDesGrid_ && event->type() == QEvent::KeyPress && !host_.Rendering()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) host_.Handle(ProDesGridEnterKey);
  }
  return QWidget::eventFilter(watched, event);
}

void DesignerPage::Render(const HvtForm& form) {
  proDesPanel_->setEnabled(form.ProDesPanel.enabled);
  proDesGroupBox_->setTitle(ToQt(form.ProDesGroupBox.caption));
  ShowButton(proDesLoadBtn_, form.ProDesLoadBtn);
  ShowButton(proDesEditBtn_, form.ProDesEditBtn);
  ShowButton(proDesNewBtn_, form.ProDesNewBtn);
  ShowButton(proDesOpenBtn_, form.ProDesOpenBtn);
  ShowButton(proDesSaveBtn_, form.ProDesSaveBtn);
  ShowButton(proDesInsertStepBtn_, form.ProDesInsertStepBtn);
  proDesModel_->Refresh();
  const Grid& grid = form.ProDesGrid;
  proDesGrid_->setEditTriggers(grid.editing ? QAbstractItemView::AllEditTriggers
                                            : QAbstractItemView::NoEditTriggers);
  const QModelIndex current = proDesModel_->index(grid.row - 1, grid.col);
  if (current.isValid() && current != proDesGrid_->currentIndex()) {
    proDesGrid_->setCurrentIndex(current);
  }
}

}  // namespace hvt::app
