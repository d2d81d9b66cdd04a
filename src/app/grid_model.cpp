#include "grid_model.h"

#include "qt_ui.h"

namespace hvt::app {

GridModel::GridModel(const Grid& grid, ColorRule colors, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), colors_(std::move(colors)) {
  shownRows_ = grid_.RowCount() - 1;
}

int GridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shownRows_;
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.ColCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int col = index.column();
  const int row = index.row() + 1;
  switch (role) {
    case Qt::DisplayRole:
      return ToQt(grid_.Cell(col, row));
    case Qt::TextAlignmentRole:
      return int(Qt::AlignCenter);
    case Qt::ForegroundRole:
      if (colors_) {
        if (auto color = colors_(col, row).text) return *color;
      }
      return QColor(Qt::green);
    case Qt::BackgroundRole:
      if (colors_) {
        if (auto color = colors_(col, row).background) return *color;
      }
      return {};
    default:
      return {};
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (auto it = headerOverrides_.find(section); it != headerOverrides_.end()) return it->second;
  return ToQt(grid_.Cell(section, 0));
}

void GridModel::Refresh() {
  beginResetModel();
  shownRows_ = grid_.RowCount() - 1;
  endResetModel();
}

}  // namespace hvt::app
