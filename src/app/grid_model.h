// A core grid as a Qt table model: row 0 becomes the header, rows 1.. the data rows.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "shell/components.h"

namespace hvt::app {

class GridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // Colours of one data cell (row from 1, as in the core grid).
  struct CellColors {
    std::optional<QColor> text;
    std::optional<QColor> background;
  };
  using ColorRule = std::function<CellColors(int col, int row)>;

  // Takes an edited cell's text (row from 1, as in the core grid).
  using EditHandler = std::function<void(int col, int row, const std::string& text)>;

  GridModel(const Grid& grid, ColorRule colors, QObject* parent);

  using EditRule = std::function<bool(int col, int row)>;

  // Cells that the rule allows become editable; their edits go to the handler.
  void SetEditing(EditRule editable, EditHandler handler) {
    editable_ = std::move(editable);
    onEdit_ = std::move(handler);
  }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // Header texts that differ from row 0 (two-line captions).
  void SetHeaderOverride(int col, QString text) { headerOverrides_[col] = std::move(text); }
  // Re-reads the whole grid.
  void Refresh();

 private:
  const Grid& grid_;
  ColorRule colors_;
  EditRule editable_;
  EditHandler onEdit_;
  std::map<int, QString> headerOverrides_;
  int shownRows_ = 0;
};

}  // namespace hvt::app
