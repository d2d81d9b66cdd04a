/*
 * Builds the Procedure Designer page and ties its grid and buttons to core handlers run through
 * the host. The constructor lays out a black panel, a group box holding the grid over a GridModel
 * of the form's procedure grid, and six buttons. Edits, cell moves, focus exits and grid keys each
 * become one Handle call. Render copies the form back into the widgets, and while it runs
 * host_.Rendering() is true, so OnCurrentCellChanged and eventFilter ignore the signals it causes.
 * Core rows count from 1 and model rows from 0, so each crossing between them adds or subtracts
 * one.
 */
#include "designer_page.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "designer/designer_modes.h"
#include "designer/grid_editing.h"
#include "designer/step_record.h"
#include "designer/step_rows.h"
#include "designer/validation.h"
#include "designer_grid_delegate.h"
#include "download/download.h"
#include "files/procedure_buttons.h"
#include "grid_model.h"
#include "widget_render.h"
#include "widget_style.h"

namespace hvt::app {
namespace {

// Column widths in column order, handed to MakeGrid together with kProDesColumns.
constexpr int kProDesWidths[] = {36, 86, 64, 61, 66, 50, 66, 54, 66, 54,
                                 66, 54, 60, 60, 70, 70, 68, 66, 64, 54};
// Columns 0 to 2 keep the model's default green text; every later column is red, with no
// background set.
constexpr int kFirstRedColumn = 3;  // the step's values show in red

}  // namespace

DesignerPage::DesignerPage(FormHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  const HvtForm& form = host_.Form();
  proDesPanel_ = MakeBlackPanel(this);
  proDesPanel_->setGeometry(0, 0, kClientWidth - 6, kClientHeight - 30);

  proDesGroupBox_ = new QGroupBox(proDesPanel_);
  proDesGroupBox_->setGeometry(8, 4, 1252, 490);
  // The model holds form.ProDesGrid by reference, so what the handlers change shows after a
  // Refresh without building a new model.
  proDesModel_ = new GridModel(
      form.ProDesGrid,
      [](int col, int) -> GridModel::CellColors {
        if (col >= kFirstRedColumn) return {QColor(Qt::red), std::nullopt};
        return {};
      },
      this);
  // The core decides per cell whether it can be edited, and a typed text goes to
  // ProDesGridSetEditText with the 1-based row that GridModel passes.
  proDesModel_->SetEditing(
      [this](int col, int row) { return ProDesGridCanEditCell(host_.Form(), col, row); },
      [this](int col, int row, const std::string& text) {
        host_.Handle([&](HvtForm& f) { ProDesGridSetEditText(f, col, row, text); });
      });
  // The two-line caption over columns 4 and 5, split between their two headers.
  const QString captionTop = ToQt(std::string(kTestValueCaptionLine1)).trimmed();
  // Each word of the second caption line goes to its own header; value() gives an empty string
  // when the line has fewer than two words.
  const QStringList captionBottom =
      ToQt(std::string(kTestValueCaptionLine2)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // One past the slash, so a top line "A/B" puts "A/" over column 4 and "B" over column 5; with no
  // slash, indexOf gives -1, the split point is 0, and the whole line goes to column 5.
  const auto slash = captionTop.indexOf(QLatin1Char('/')) + 1;
  proDesModel_->SetHeaderOverride(
      kColTestValue, captionTop.left(slash) + QLatin1Char('\n') + captionBottom.value(0));
  proDesModel_->SetHeaderOverride(
      kColTestUnit, captionTop.mid(slash) + QLatin1Char('\n') + captionBottom.value(1));
  proDesGrid_ = MakeGrid(proDesModel_, kProDesWidths, kProDesColumns, 22, proDesGroupBox_);
  proDesGrid_->setGeometry(8, 22, 1236, 460);
  // The delegate is parented to the grid and deleted with it; it reaches the core through the same
  // host for list picks and for keys typed inside an editor.
  proDesGrid_->setItemDelegate(new DesignerGridDelegate(host_, proDesGrid_));
  // The page watches the grid's own focus and key events in eventFilter below.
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
  // Buttons 160 wide at a 200 pitch from x = 60, so the sixth spans 1060 to 1220.
  for (int i = 0; i < 6; ++i) buttons[i]->setGeometry(60 + 200 * i, 506, 160, 56);
  connect(proDesNewBtn_, &QPushButton::clicked, this, [this] { host_.Handle(ProDesNewBtnClick); });
  connect(proDesEditBtn_, &QPushButton::clicked, this,
          [this] { host_.Handle(ProDesEditBtnClick); });
  connect(proDesLoadBtn_, &QPushButton::clicked, this,
          [this] { host_.Handle(ProDesLoadBtnClick); });
  connect(proDesSaveBtn_, &QPushButton::clicked, this,
          [this] { host_.Handle(ProDesSaveBtnClick); });
  connect(proDesOpenBtn_, &QPushButton::clicked, this,
          [this] { host_.Handle(ProDesOpenBtnClick); });
  connect(proDesInsertStepBtn_, &QPushButton::clicked, this,
          [this] { host_.Handle(ProDesInsertStepBtnClick); });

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
  // Each widget takes the name of its member in the form.
  for (const auto& [object, name] : names) object->setObjectName(QLatin1String(name));
}

void DesignerPage::OnCurrentCellChanged() {
  // Cursor moves made by Render come from the core already and must not be sent back.
  if (host_.Rendering()) return;
  const QModelIndex current = proDesGrid_->currentIndex();
  if (!current.isValid()) return;
  // The core's cursor is set first, in its 1-based rows, because ProDesGridClick acts on the
  // current cell.
  host_.Handle([&](HvtForm& form) {
    form.ProDesGrid.currentCol = current.column();
    form.ProDesGrid.currentRow = current.row() + 1;
    ProDesGridClick(form);
  });
  // A cell with a drop-down list opens it at once, as the designer's grid always edits;
  // text cells open when typed over, so that the arrows keep moving between cells.
  QTimer::singleShot(0, this, [this] {
    const QModelIndex cell = proDesGrid_->currentIndex();
    if (!cell.isValid()) return;
    // A move the core refused (a rejected value) set the cursor back while the view was
    // still moving: the highlight goes where the cursor is.
    if (proDesGrid_->selectionModel()->selectedIndexes() != QModelIndexList{cell}) {
      proDesGrid_->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect);
    }
    // A cell that cannot be edited, or a grid that is not editing, opens nothing.
    if (!(proDesModel_->flags(cell) & Qt::ItemIsEditable)) return;
    HvtForm& form = host_.Form();
    if (ProDesGridGetEditorType(form, cell.column(), cell.row() + 1).kind ==
        EditorKind::DropDownList) {
      proDesGrid_->edit(cell);
    }
  });
}

bool DesignerPage::eventFilter(QObject* watched, QEvent* event) {
  // Focus changes during a render are not the operator's and do not end grid editing.
  if (watched == proDesGrid_ && event->type() == QEvent::FocusOut && !host_.Rendering()) {
    QWidget* next = QApplication::focusWidget();
    // An in-place editor is still the grid: only a move to another control leaves it.
    const bool leaves = FocusMovedOn(static_cast<QFocusEvent*>(event)) &&
                        !(next && proDesGrid_->isAncestorOf(next));
    if (leaves) host_.Handle(ProDesGridExit);
  }
  // Keys of the grid itself; an open editor takes its own keys (see the delegate).
  if (watched == proDesGrid_ && event->type() == QEvent::KeyPress && !host_.Rendering()) {
    // Undo is checked before the plain keys, so the platform's undo shortcut reaches
    // ProDesGridUndoDelete.
    if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo)) {
      host_.Handle(ProDesGridUndoDelete);
      return true;
    }
    // Each key handled here returns true, so the view's own handling of it never runs; Enter, for
    // example, opens no editor on its own.
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        host_.Handle([](HvtForm& form) { ProDesGridKeyDown(form, kKeyEnter); });
        return true;
      case Qt::Key_F2:
        host_.Handle([](HvtForm& form) { ProDesGridKeyDown(form, kKeyF2); });
        return true;
      case Qt::Key_Insert:
        host_.Handle(ProDesGridInsertKey);
        return true;
      case Qt::Key_Delete:
        host_.Handle(ProDesGridDeleteKey);
        return true;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void DesignerPage::Render(const HvtForm& form) {
  // Disabling the panel disables the group box, the grid and the buttons inside it.
  proDesPanel_->setEnabled(form.ProDesPanel.enabled);
  proDesGroupBox_->setTitle(ToQt(form.ProDesGroupBox.caption));
  ShowButton(proDesLoadBtn_, form.ProDesLoadBtn);
  ShowButton(proDesEditBtn_, form.ProDesEditBtn);
  ShowButton(proDesNewBtn_, form.ProDesNewBtn);
  ShowButton(proDesOpenBtn_, form.ProDesOpenBtn);
  ShowButton(proDesSaveBtn_, form.ProDesSaveBtn);
  ShowButton(proDesInsertStepBtn_, form.ProDesInsertStepBtn);
  // The model takes the new row count before the cursor is set, so a row the core just added
  // already exists in the view.
  proDesModel_->Refresh();
  const Grid& grid = form.ProDesGrid;
  // Typing over a cell or a double click opens its editor; F2 appends steps here.
  proDesGrid_->setEditTriggers(grid.editing ? QAbstractItemView::AnyKeyPressed |
                                                  QAbstractItemView::DoubleClicked |
                                                  QAbstractItemView::SelectedClicked
                                            : QAbstractItemView::NoEditTriggers);
  // A core cursor on row 0, the header, gives model row -1, an invalid index, and leaves the
  // view's cursor where it is.
  const QModelIndex current = proDesModel_->index(grid.currentRow - 1, grid.currentCol);
  if (current.isValid() && current != proDesGrid_->currentIndex()) {
    // This emits currentChanged, which OnCurrentCellChanged ignores because Rendering() is true.
    proDesGrid_->setCurrentIndex(current);
  }
}

}  // namespace hvt::app
