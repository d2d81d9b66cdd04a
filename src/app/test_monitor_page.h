// The "Test Status Monitor" page: the model banner, the result grid, the test mode and
// loop count, and the run buttons.
#pragma once

#include <QWidget>
#include <string_view>

#include "form_host.h"

class QButtonGroup;
class QKeyEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace hvt::app {

class GridModel;

// A key of the bench (a keyboard or a foot switch), pressed without modifiers: F5 starts,
// Esc stops.
bool IsBenchKey(const QKeyEvent& key, int which);

class TestMonitorPage : public QWidget {
  Q_OBJECT
 public:
  TestMonitorPage(FormHost& host, QWidget* parent = nullptr);
  void Render(const Run& run);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildVerdictIndicator(QWidget* parent);
  // F5 and Esc on their way to any widget of the window; true when taken.
  bool BenchKey(QObject* watched, QEvent* event);
  void ShowKeyOnButton(QPushButton* button, std::string_view key);
  void RenderVerdict(const Run& run);
  void FitResultColumns(const Run& run);

  FormHost& host_;
  QFrame* testStatusPanel_ = nullptr;
  QLabel* typeModeNoLab_ = nullptr;
  QLabel* bannerLabs_[3] = {};
  QGroupBox* testModeGroupBox_ = nullptr;
  QButtonGroup* testModeRadio_ = nullptr;
  QLineEdit* loopEdit_ = nullptr;
  QLineEdit* dutSerialEdit_ = nullptr;
  QLineEdit* operatorEdit_ = nullptr;
  QTableView* testResultGrid_ = nullptr;
  GridModel* testResultModel_ = nullptr;
  QPushButton* startBtn_ = nullptr;
  QPushButton* stopBtn_ = nullptr;
  QPushButton* measSaveBtn_ = nullptr;
  QPushButton* clearTestResultBtn_ = nullptr;
  QLabel* runStatus_ = nullptr;
  QLabel* loadedProcedure_ = nullptr;
  QLabel* verdictLabel_ = nullptr;
  QLabel* verdictDetails_ = nullptr;
  int shownResultRows_ = 0;
  int fittedRows_ = 0;
  QString baseStyle_;
  bool selectionRed_ = false;
};

}  // namespace hvt::app
