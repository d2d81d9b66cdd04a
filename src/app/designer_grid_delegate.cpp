#include "designer_grid_delegate.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <algorithm>

#include "designer/grid_editing.h"
#include "designer/step_rows.h"
#include "designer/validation.h"
#include "qt_ui.h"
#include "widget_render.h"

namespace hvt::app {
namespace {

// Set on a list when the operator picked an item: a list closed without a pick writes
// nothing (a function written again would reset the whole row).
const char* const kPickedProperty = "picked";
// The choice the list showed when it opened.
const char* const kShownProperty = "shown";

// Up and Down on a closed list: the next or previous choice, picked when it differs from
// the cell's.
void StepChoice(QComboBox* list, int by) {
  const int next = std::clamp(list->currentIndex() + by, 0, list->count() - 1);
  list->setCurrentIndex(next);
  list->setProperty(kPickedProperty, next != list->property(kShownProperty).toInt());
}

QLineEdit* MakeLineEdit(QWidget* parent, int maxLength, Typing typing) {
  auto* edit = new QLineEdit(parent);
  edit->setAlignment(Qt::AlignCenter);
  ApplyTyping(edit, typing, maxLength);
  return edit;
}

}  // namespace

DesignerGridDelegate::DesignerGridDelegate(FormHost& host, QObject* parent)
    : QStyledItemDelegate(parent), host_(host) {}

QWidget* DesignerGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const {
  const CellEditor editor = ProDesGridGetEditorType(host_.Form(), index.column(), index.row() + 1);
  switch (editor.kind) {
    case EditorKind::DropDownList: {
      auto* list = new QComboBox(parent);
      for (const std::string& item : editor.items) list->addItem(ToQt(item));
      // A pick ends the edit at once, so that the cells it writes show.
      connect(list, &QComboBox::activated, this, [this, list] {
        list->setProperty(kPickedProperty, true);
        Q_EMIT const_cast<DesignerGridDelegate*>(this)->commitData(list);
        Q_EMIT const_cast<DesignerGridDelegate*>(this)->closeEditor(list);
      });
      return list;
    }
    case EditorKind::WholeNumber:
      return MakeLineEdit(parent, editor.maxLength, Typing::WholeNumber);
    case EditorKind::DecimalNumber:
      return MakeLineEdit(parent, editor.maxLength, Typing::DecimalNumber);
    case EditorKind::Text:
    case EditorKind::Unchanged:
      break;
  }
  return MakeLineEdit(parent, editor.maxLength, Typing::Any);
}

void DesignerGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QString text = index.data(Qt::EditRole).toString();
  if (auto* list = qobject_cast<QComboBox*>(editor)) {
    // The list stays closed: Up and Down change the choice, Tab and Enter move on, a click
    // or Alt+Down opens it.
    list->setCurrentIndex(list->findText(text));
    list->setProperty(kShownProperty, list->currentIndex());
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    edit->setText(text);
    edit->selectAll();  // typing replaces the cell, as in a spreadsheet
  }
}

void DesignerGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                        const QModelIndex& index) const {
  if (auto* list = qobject_cast<QComboBox*>(editor)) {
    if (!list->property(kPickedProperty).toBool() || list->currentIndex() < 0) return;
    list->setProperty(kPickedProperty, false);
    const std::string picked = FromQt(list->currentText());
    const int col = index.column();
    const int row = index.row() + 1;
    host_.Handle([&](HvtForm& form) {
      ProDesGridSetEditText(form, col, row, picked);
      ProDesGridComboChange(form, col, row, picked);
    });
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    if (edit->text() != index.data(Qt::EditRole).toString()) model->setData(index, edit->text());
  }
}

bool DesignerGridDelegate::eventFilter(QObject* object, QEvent* event) {
  auto* editor = qobject_cast<QWidget*>(object);
  if (editor && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool f2 = key == Qt::Key_F2;
    // Keys that leave the cell: the edit ends here, and the grid moves its cursor after
    // this event is done, so that a warning about the value never interrupts a move.
    auto* edit = qobject_cast<QLineEdit*>(editor);
    const bool atStart = edit && !edit->hasSelectedText() && edit->cursorPosition() == 0;
    const bool atEnd =
        edit && !edit->hasSelectedText() && edit->cursorPosition() == edit->text().size();
    auto* list = qobject_cast<QComboBox*>(editor);
    const bool upDown = key == Qt::Key_Up || key == Qt::Key_Down;
    const auto modifiers = static_cast<QKeyEvent*>(event)->modifiers();
    if (list && upDown && !(modifiers & Qt::AltModifier)) {
      StepChoice(list, key == Qt::Key_Up ? -1 : 1);
      return true;
    }
    const bool move = (upDown && !list) || key == Qt::Key_Tab || key == Qt::Key_Backtab ||
                      (key == Qt::Key_Left && (atStart || list)) ||
                      (key == Qt::Key_Right && (atEnd || list));
    if (enter || f2 || move) {
      QWidget* view = editor->parentWidget() ? editor->parentWidget()->parentWidget() : nullptr;
      Q_EMIT commitData(editor);
      Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
      if (move) {
        if (view)
          QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, key, modifiers));
        return true;
      }
      host_.Handle([enter](HvtForm& form) { ProDesGridKeyDown(form, enter ? kKeyEnter : kKeyF2); });
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace hvt::app
