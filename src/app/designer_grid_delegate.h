// The procedure grid's in-place editors, as the core chooses them for each cell: drop-down
// lists, whole-number and decimal editors with their maximum lengths. Enter and F2 inside
// an editor end the edit and reach the grid's key handler, as they would outside it; Tab
// and the arrows that leave a cell move on. A list opens closed: Up and Down change its
// choice, and leaving it keeps the cell's value when nothing was picked.
#pragma once

#include <QStyledItemDelegate>

#include "form_host.h"

namespace hvt::app {

class DesignerGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  DesignerGridDelegate(FormHost& host, QObject* parent);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  FormHost& host_;
};

}  // namespace hvt::app
