// The "History" page: the runs in the records (newest first, filtered by serial number and
// day), the steps of the run picked, and two charts of a procedure's step: its readings
// against its limits over the last runs, and the first-pass yield per step and day. Every
// read goes through a HistoryReader, so the window stays live while a large store answers.
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "records/history.h"

class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableView;
class QTableWidget;

namespace hvt::app {

class HistoryReader;
class RunListModel;

inline constexpr const char* kHistoryPageCaption = "History";
inline constexpr int kDefaultChartRuns = 50;

class HistoryPage : public QWidget {
  Q_OBJECT
 public:
  HistoryPage(const std::string& storeSetting, const std::string& dataRoot,
              QWidget* parent = nullptr);
  ~HistoryPage() override;

  // Reads the runs, the procedures and the charts again.
  void Reload();
  // Something asked of the records has not been answered yet.
  bool Busy() const { return pending_ > 0; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildFilter(QWidget* parent);
  void BuildCharts(QWidget* parent);
  records::HistoryFilter Filter() const;
  void LoadRuns();
  void LoadSteps(const std::string& runId);
  void LoadProcedures();
  void LoadProcedureSteps();
  void LoadCharts();
  // Asks the reader; `answer` runs only when no newer question of the same kind was asked.
  void Ask(int& generation, std::function<void(records::RecordStore&)> work,
           std::function<void()> answer);
  void ShowStatus();

  std::unique_ptr<HistoryReader> reader_;
  QLineEdit* serialEdit_ = nullptr;
  QDateEdit* fromEdit_ = nullptr;
  QDateEdit* toEdit_ = nullptr;
  QLabel* status_ = nullptr;
  QTableView* runsView_ = nullptr;
  RunListModel* runsModel_ = nullptr;
  QTableWidget* stepsTable_ = nullptr;
  QComboBox* procedureBox_ = nullptr;
  QComboBox* stepBox_ = nullptr;
  QSpinBox* lastRunsBox_ = nullptr;
  QChartView* controlView_ = nullptr;
  QChartView* yieldView_ = nullptr;
  int pending_ = 0;
  int runsAsked_ = 0;
  int stepsAsked_ = 0;
  int proceduresAsked_ = 0;
  int procedureStepsAsked_ = 0;
  int chartsAsked_ = 0;
  std::vector<records::ProcedureStep> procedureSteps_;
  QString runsStatus_;
  QString readError_;
};

}  // namespace hvt::app
