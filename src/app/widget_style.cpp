/*
 * Builds the station's styled widgets. Each Make function creates a Qt widget parented to the
 * given widget, applies one of the fixed style sheets above it and hands the widget back for the
 * caller to place. The caller chooses a button's colour through the sheet's %1 placeholder. A
 * black panel is picked out by a dynamic property that its sheet selects on. A grid gets its
 * column widths and row height from the caller.
 */
#include "widget_style.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "grid_model.h"
#include "qt_ui.h"

namespace hvt::app {
namespace {

// The frame rule matches only frames that carry the blackPanel property, which MakeBlackPanel
// sets. The label and group box rules reach every label and group box inside the panel.
const char* const kBlackPanelStyle =
    "QFrame[blackPanel=\"true\"] { background: black; } QLabel { color: white; }"
    "QGroupBox { color: white; font-weight: bold; }";
const char* const kGridStyle =
    "QTableView { background: black; gridline-color: white; color: lime; }"
    "QHeaderView::section { background: #202020; color: white; border: 1px solid gray; }";
// A disabled button loses its colour, so that it never looks pressable.
const char* const kButtonStyle =
    "QPushButton { background: %1; font-weight: bold; border: 2px outset gray; color: black; }"
    "QPushButton:disabled { background: #5a5a5a; color: #a8a8a8; border: 2px solid #404040; }";

}  // namespace

QPushButton* MakeButton(const QString& caption, const char* color, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  // arg puts the caller's colour into %1 of the enabled rule, so "red" gives "background: red".
  // The disabled rule keeps its own grey whatever colour is given.
  button->setStyleSheet(QLatin1String(kButtonStyle).arg(QLatin1String(color)));
  return button;
}

QFrame* MakeBlackPanel(QWidget* parent) {
  auto* panel = new QFrame(parent);
  // The property is set before the sheet is applied, so the [blackPanel="true"] selector already
  // matches when Qt first styles the frame.
  panel->setProperty("blackPanel", true);
  panel->setStyleSheet(QLatin1String(kBlackPanelStyle));
  panel->setAutoFillBackground(true);
  return panel;
}

QFrame* MakeFloatingPanel(QWidget* parent, const std::string& caption, int width, int height) {
  auto* panel = new QFrame(parent);
  panel->setFrameShape(QFrame::Panel);
  panel->setAutoFillBackground(true);
  // The panel is centred in the fixed client size, not in the parent's current size: with width
  // 400, x = (1274 - 400) / 2 = 437.
  panel->setGeometry((kClientWidth - width) / 2, (kClientHeight - height) / 2, width, height);
  auto* title = new QLabel(ToQt(caption), panel);
  // The title takes the top 32 pixels across the whole width; anything the caller places above y =
  // 32 sits under it.
  title->setGeometry(0, 0, width, 32);
  title->setAlignment(Qt::AlignCenter);
  title->setStyleSheet(QStringLiteral("background: blue; color: white; font-weight: bold;"));
  return panel;
}

QTableView* MakeGrid(GridModel* model, const int* widths, int count, int rowHeight,
                     QWidget* parent) {
  auto* view = new QTableView(parent);
  view->setModel(model);
  view->setStyleSheet(QLatin1String(kGridStyle));
  view->verticalHeader()->hide();
  view->verticalHeader()->setDefaultSectionSize(rowHeight);
  view->horizontalHeader()->setMinimumHeight(30);
  // widths must hold at least count entries. Columns past count keep Qt's default width.
  for (int col = 0; col < count; ++col) view->setColumnWidth(col, widths[col]);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  return view;
}

}  // namespace hvt::app
