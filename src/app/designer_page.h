// The "Procedure Designer" page: the procedure grid, edited in place, and the designer's
// buttons. Every edit, change of the current cell and exit of the grid goes to the core.
#pragma once

#include <QWidget>

#include "form_host.h"

class QFrame;
class QGroupBox;
class QPushButton;
class QTableView;

namespace hvt::app {

class GridModel;

class DesignerPage : public QWidget {
  Q_OBJECT
 public:
  DesignerPage(FormHost& host, QWidget* parent = nullptr);
  void Render(const HvtForm& form);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnCurrentCellChanged();

  FormHost& host_;
  QFrame* proDesPanel_ = nullptr;
  QGroupBox* proDesGroupBox_ = nullptr;
  QTableView* proDesGrid_ = nullptr;
  GridModel* proDesModel_ = nullptr;
  QPushButton* proDesLoadBtn_ = nullptr;
  QPushButton* proDesEditBtn_ = nullptr;
  QPushButton* proDesNewBtn_ = nullptr;
  QPushButton* proDesOpenBtn_ = nullptr;
  QPushButton* proDesSaveBtn_ = nullptr;
  QPushButton* proDesInsertStepBtn_ = nullptr;
};

}  // namespace hvt::app
