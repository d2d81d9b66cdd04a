// The main window: builds the widgets, forwards their events to the core's handlers and
// shows the form's state again after each one. It decides nothing itself.
#pragma once

#include <QMainWindow>
#include <memory>

#include "platform/clock.h"
#include "qt_ui.h"
#include "shell/hvt_form.h"
#include "watched_port.h"

class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QAction;

namespace hvt::app {

class GridModel;
class PortWatcher;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // `dataRoot` holds the data folders and the port links; `programFile` stamps file headers.
  MainWindow(const std::string& dataRoot, const std::string& programFile);
  ~MainWindow() override;

  HvtForm& Form() { return *form_; }
  // Shows the form's state in the widgets.
  void Render();
  // Brings the window to the front (a second start asked for it).
  void RestoreAndRaise();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildWidgets();
  QWidget* BuildTestMonitorPage();
  QWidget* BuildDesignerPage();
  QWidget* BuildDemoPage();
  void BuildComPortPanel(QWidget* parent);
  void BuildCommonUtilityPanel(QWidget* parent);
  void BuildLoadingPanel(QWidget* parent);
  void BuildMenu();
  void NameWidgets();
  void Connect();

  // Runs a core handler, then shows the result.
  template <typename Handler>
  void Handle(Handler&& handler);
  void ReadPanelChoices();
  void OnPageChanged(int index);

  SystemClock clock_;
  QtUi ui_;
  std::unique_ptr<WatchedPort> port_;
  std::unique_ptr<HvtForm> form_;
  PortWatcher* portWatcher_ = nullptr;
  bool rendering_ = false;

  QTabWidget* pages_ = nullptr;
  QFrame* testStatusPanel_ = nullptr;
  QFrame* proDesPanel_ = nullptr;
  QLabel* typeModeNoLab_ = nullptr;
  QLabel* modeInfLab_[3] = {};
  QGroupBox* testModeGroupBox_ = nullptr;
  QButtonGroup* testModeRadio_ = nullptr;
  QLineEdit* loopEdit_ = nullptr;
  QTableView* testResultGrid_ = nullptr;
  GridModel* testResultModel_ = nullptr;
  QPushButton* startBtn_ = nullptr;
  QPushButton* stopBtn_ = nullptr;
  QPushButton* measSaveBtn_ = nullptr;
  QPushButton* clearTestResultBtn_ = nullptr;
  QGroupBox* proDesGroupBox_ = nullptr;
  QTableView* proDesGrid_ = nullptr;
  GridModel* proDesModel_ = nullptr;
  QPushButton* proDesLoadBtn_ = nullptr;
  QPushButton* proDesEditBtn_ = nullptr;
  QPushButton* proDesNewBtn_ = nullptr;
  QPushButton* proDesOpenBtn_ = nullptr;
  QPushButton* proDesSaveBtn_ = nullptr;
  QPushButton* proDesInsertStepBtn_ = nullptr;
  QLineEdit* sendEdit_ = nullptr;
  QPlainTextEdit* receiveMemo_ = nullptr;
  QFrame* comPortPanel_ = nullptr;
  QComboBox* setComPort_ = nullptr;
  QButtonGroup* baudRate_ = nullptr;
  QPushButton* setComPortOkBtn_ = nullptr;
  QPushButton* setComPortCancelBtn_ = nullptr;
  QFrame* commonUtilityPanel_ = nullptr;
  QFrame* loadParaHVTPanel_ = nullptr;
  QLabel* loadParaHVTLabel_ = nullptr;
  QAction* serial1_ = nullptr;
  QAction* commonUtility1_ = nullptr;
  QAction* about1_ = nullptr;
};

}  // namespace hvt::app
