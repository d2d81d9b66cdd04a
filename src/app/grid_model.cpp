/*
 * Shows a core Grid through Qt's table model by reading it on every call instead of copying it.
 * Grid row 0 feeds the horizontal header unless a column has an override, and model row r is grid
 * row r + 1, so a grid with RowCount 5 shows 4 rows. shownRows_ is the row count last reported to
 * the view. Refresh brings it level with the grid through insert or remove notices, then marks
 * every cell and header changed.
 */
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
    case Qt::EditRole:
      return ToQt(grid_.Cell(col, row));
    case Qt::TextAlignmentRole:
      return int(Qt::AlignCenter);
    case Qt::ForegroundRole:
      if (colors_) {
        // A text colour from the rule wins; every other cell is green.
        if (auto color = colors_(col, row).text) return *color;
      }
      return QColor(Qt::green);
    case Qt::BackgroundRole:
      if (colors_) {
        if (auto color = colors_(col, row).background) return *color;
      }
      // No background from the rule leaves the view's own.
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

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  // Until SetEditing is called no cell is editable.
  if (index.isValid() && editable_ && editable_(index.column(), index.row() + 1)) {
    flags |= Qt::ItemIsEditable;
  }
  return flags;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // With no handler nothing can take the text, and the edit is refused.
  if (!index.isValid() || role != Qt::EditRole || !onEdit_) return false;
  // The model stores nothing itself: the cell shows its new text only once the grid changes and
  // Refresh runs.
  onEdit_(index.column(), index.row() + 1, FromQt(value.toString()));
  return true;
}

// Rows are added or removed as the grid's count changed; cells are re-read in place, so
// the view keeps its scroll position and current cell.
void GridModel::Refresh() {
  const int rows = grid_.RowCount() - 1;
  if (rows > shownRows_) {
    // For example, with 4 rows shown and RowCount now 6, rows is 5 and model row 4 is inserted.
    beginInsertRows({}, shownRows_, rows - 1);
    shownRows_ = rows;
    endInsertRows();
  } else if (rows < shownRows_) {
    beginRemoveRows({}, rows, shownRows_ - 1);
    shownRows_ = rows;
    endRemoveRows();
  }
  // An empty grid would give index(-1, ...), so no cells are marked.
  if (shownRows_ > 0) Q_EMIT dataChanged(index(0, 0), index(shownRows_ - 1, grid_.ColCount() - 1));
  Q_EMIT headerDataChanged(Qt::Horizontal, 0, grid_.ColCount() - 1);
}

}  // namespace hvt::app
