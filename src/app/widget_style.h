// The look of the station's widgets: the window's fixed size, black panels, coloured push
// buttons that grey out when disabled, floating panels and the string grids.
#pragma once

#include <QString>
#include <string>

class QFrame;
class QPushButton;
class QTableView;
class QWidget;

namespace hvt::app {

class GridModel;

inline constexpr int kClientWidth = 1274;
inline constexpr int kClientHeight = 606;

QPushButton* MakeButton(const QString& caption, const char* color, QWidget* parent);
QFrame* MakeBlackPanel(QWidget* parent);
// A floating panel in the middle of the window, with its title bar.
QFrame* MakeFloatingPanel(QWidget* parent, const std::string& caption, int width, int height);
QTableView* MakeGrid(GridModel* model, const int* widths, int count, int rowHeight,
                     QWidget* parent);

}  // namespace hvt::app
