/*
 * Builds the History page and keeps it in step with the records through a HistoryReader. Every
 * read goes through Ask, which bumps a counter kept for each kind of question (runs, steps,
 * procedures, procedure steps, charts), so only the newest answer of a kind is applied; Ask also
 * counts unanswered reads for the status line. Reads chain on the page's thread. Picking a run row
 * loads its steps. The procedures answer loads the chosen procedure's steps, whose answer loads
 * the charts, and a day change reloads both runs and charts. Each answer's data sits in a
 * shared_ptr holder that the work fills on the reader's thread and the answer reads back on the
 * page's thread.
 */
#include "history_page.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QChartView>

#include "history_charts.h"
#include "history_reader.h"
#include "instrument/vocabulary.h"
#include "qt_ui.h"
#include "records/instant.h"
#include "run/result_table.h"

namespace hvt::app {
namespace {

// A run of a procedure never saved to a file has no procedure name.
constexpr const char* kUnnamedProcedure = "(not saved to a file)";

// A date edit at its minimum reads "any": no bound on that side.
const QDate kAnyDay(2000, 1, 1);

// An edit left at kAnyDay gives an empty text, which Filter and LoadCharts pass on as no bound on
// that side.
QString DayText(const QDateEdit* edit) {
  return edit->date() == kAnyDay ? QString() : edit->date().toString(Qt::ISODate);
}

// "2026-12-13T01:53:26.645+01:00" as "2026-12-13 01:53:26".
// A record's instant in the station's local time.
QString TimeText(const std::string& stored) {
  return ToQt(records::LocalTimeText(stored));
}

// Pass and Fail each have their own colour; any other verdict, including one ParseVerdict does not
// recognise, gets a third.
QColor VerdictColorOf(const std::string& verdict) {
  switch (ParseVerdict(verdict)) {
    case Verdict::Pass:
      return QColor(0, 140, 0);
    case Verdict::Fail:
      return Qt::red;
    default:
      return QColor(160, 110, 0);
  }
}

// The result table's columns a run's steps are shown with.
constexpr int kStepColumns[] = {kResultLoop,     kResultStep,         kResultStepName,
                                kResultFunction, kResultTestValue,    kResultHiSet,
                                kResultLoSet,    kResultFirstReading, kResultSecondReading,
                                kResultTime,     kResultJudgement};

// Each column from kResultFirstReading to kResultTime takes its caption from
// kMeasureColumnCaptions at its offset from kResultFirstReading; any other column uses
// kTestResultHeaders at its own index.
QString StepHeader(int column) {
  if (column >= kResultFirstReading && column <= kResultTime) {
    return ToQt(
        std::string(kMeasureColumnCaptions[static_cast<size_t>(column - kResultFirstReading)]));
  }
  return ToQt(std::string(kTestResultHeaders[static_cast<size_t>(column)]));
}

// Maps a result-table column to the record's text; any column not listed, kResultJudgement among
// them, falls through to the verdict.
std::string StepCell(const records::StepRecord& s, int column) {
  switch (column) {
    case kResultLoop:
      return std::to_string(s.loop);
    case kResultStep:
      return std::to_string(s.step);
    case kResultStepName:
      return s.stepName;
    case kResultFunction:
      return s.function;
    case kResultTestValue:
      return s.testValue;
    case kResultHiSet:
      return s.hiSet;
    case kResultLoSet:
      return s.loSet;
    case kResultFirstReading:
      return s.firstReading;
    case kResultSecondReading:
      return s.secondReading;
    case kResultTime:
      return s.testTime;
    default:
      return s.verdict;
  }
}

}  // namespace

// The runs as the list shows them.
class RunListModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  // Sizes kHeaders; data answers columns 0 to 6 case by case and every other column with the
  // station name.
  static constexpr int kColumns = 8;

  // Resetting around the swap makes attached views drop their rows and selection, so no view keeps
  // an index into the old vector.
  void SetRuns(std::vector<records::StoredRun> runs) {
    beginResetModel();
    runs_ = std::move(runs);
    endResetModel();
  }
  // A row outside the list, such as -1 from an invalid index, gives nullptr instead of a run.
  const records::StoredRun* RunAt(int row) const {
    return row >= 0 && row < static_cast<int>(runs_.size()) ? &runs_[static_cast<size_t>(row)]
                                                            : nullptr;
  }
  // A flat table: only the root has rows, and no row has children.
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(runs_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : kColumns;
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    static const char* const kHeaders[kColumns] = {"Started", "Serial No.", "Procedure", "Operator",
                                                   "Verdict", "Duration",   "Ended by",  "Station"};
    // Only horizontal display headers are given; rows have none.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QString::fromLatin1(kHeaders[section]);
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const records::StoredRun* run = RunAt(index.row());
    if (!run) return {};
    // The verdict colour is checked before the display-role test, because it comes on
    // ForegroundRole.
    if (role == Qt::ForegroundRole && index.column() == 4) {
      return VerdictColorOf(run->end.verdict);
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
      case 0:
        return TimeText(run->run.startedAt);
      case 1:
        return ToQt(run->run.dutSerial);
      case 2:
        return ToQt(run->run.procedureName);
      case 3:
        return ToQt(run->run.operatorName);
      case 4:
        return ToQt(records::HistoryVerdictText(*run));
      case 5:
        return ToQt(records::DurationText(*run));
      case 6:
        return ToQt(run->end.endedBy);
      default:
        return ToQt(run->run.stationName);
    }
  }

 private:
  std::vector<records::StoredRun> runs_;
};

HistoryPage::HistoryPage(const std::string& storeSetting, const std::string& dataRoot,
                         QWidget* parent)
    : QWidget(parent), reader_(std::make_unique<HistoryReader>(storeSetting, dataRoot, this)) {
  setObjectName(QStringLiteral("HistoryPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  // BuildFilter adds its row through layout(), so the layout above must already be set on this
  // widget.
  BuildFilter(this);
  auto* split = new QSplitter(Qt::Vertical, this);
  auto* lists = new QSplitter(Qt::Horizontal, split);
  runsModel_ = new RunListModel(this);
  runsView_ = new QTableView(lists);
  runsView_->setObjectName(QStringLiteral("HistoryRuns"));
  // setModel creates the selection model that the connection below listens to, so it must come
  // first.
  runsView_->setModel(runsModel_);
  runsView_->setSelectionBehavior(QAbstractItemView::SelectRows);
  runsView_->setSelectionMode(QAbstractItemView::SingleSelection);
  runsView_->verticalHeader()->setVisible(false);
  runsView_->verticalHeader()->setDefaultSectionSize(20);
  runsView_->horizontalHeader()->setStretchLastSection(true);
  // The widget's column i shows result column kStepColumns[i], only that subset and in that order.
  stepsTable_ = new QTableWidget(0, static_cast<int>(std::size(kStepColumns)), lists);
  stepsTable_->setObjectName(QStringLiteral("HistorySteps"));
  stepsTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  stepsTable_->verticalHeader()->setVisible(false);
  stepsTable_->verticalHeader()->setDefaultSectionSize(20);
  QStringList headers;
  for (int column : kStepColumns) headers << StepHeader(column);
  stepsTable_->setHorizontalHeaderLabels(headers);
  lists->setSizes({560, 700});
  connect(runsView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // Only a real row loads steps: a model reset clears the current index, giving row -1,
            // for which RunAt returns nullptr.
            if (const records::StoredRun* run = runsModel_->RunAt(current.row())) {
              LoadSteps(run->run.runId);
            }
          });
  auto* charts = new QWidget(split);
  BuildCharts(charts);
  split->setSizes({250, 330});
  layout->addWidget(split, 1);
}

HistoryPage::~HistoryPage() = default;

void HistoryPage::BuildFilter(QWidget* parent) {
  auto* row = new QHBoxLayout;
  serialEdit_ = new QLineEdit(parent);
  serialEdit_->setObjectName(QStringLiteral("HistorySerial"));
  serialEdit_->setPlaceholderText(QStringLiteral("any unit"));
  serialEdit_->setClearButtonEnabled(true);
  // Each day edit starts at its minimum, kAnyDay, which shows the special text "any"; DayText
  // reads that back as no bound.
  const auto dayEdit = [parent](const QString& name) {
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setMinimumDate(kAnyDay);
    edit->setSpecialValueText(QStringLiteral("any"));
    edit->setDate(kAnyDay);
    return edit;
  };
  fromEdit_ = dayEdit(QStringLiteral("HistoryFrom"));
  toEdit_ = dayEdit(QStringLiteral("HistoryTo"));
  auto* refresh = new QPushButton(QStringLiteral("Refresh"), parent);
  refresh->setObjectName(QStringLiteral("HistoryRefresh"));
  status_ = new QLabel(parent);
  status_->setObjectName(QStringLiteral("HistoryStatus"));
  row->addWidget(new QLabel(QStringLiteral("Serial No."), parent));
  row->addWidget(serialEdit_);
  row->addWidget(new QLabel(QStringLiteral("From"), parent));
  row->addWidget(fromEdit_);
  row->addWidget(new QLabel(QStringLiteral("To"), parent));
  row->addWidget(toEdit_);
  row->addWidget(refresh);
  row->addWidget(status_, 1);
  static_cast<QVBoxLayout*>(layout())->addLayout(row);
  // editingFinished fires once per edit, on Return or on leaving the field, not on each keystroke.
  connect(serialEdit_, &QLineEdit::editingFinished, this, &HistoryPage::LoadRuns);
  // The yield chart follows both days.
  for (QDateEdit* day : {fromEdit_, toEdit_}) {
    // LoadCharts reads the days from the edits itself, so each change asks for both the runs and
    // the charts.
    connect(day, &QDateEdit::dateChanged, this, [this] {
      LoadRuns();
      LoadCharts();
    });
  }
  // Refresh re-reads the runs and the procedures; the charts follow at the end of the procedures
  // chain.
  connect(refresh, &QPushButton::clicked, this, &HistoryPage::Reload);
}

void HistoryPage::BuildCharts(QWidget* parent) {
  auto* layout = new QVBoxLayout(parent);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout;
  procedureBox_ = new QComboBox(parent);
  procedureBox_->setObjectName(QStringLiteral("HistoryProcedure"));
  procedureBox_->setMinimumContentsLength(24);
  stepBox_ = new QComboBox(parent);
  stepBox_->setObjectName(QStringLiteral("HistoryStep"));
  stepBox_->setMinimumContentsLength(20);
  lastRunsBox_ = new QSpinBox(parent);
  lastRunsBox_->setObjectName(QStringLiteral("HistoryLastRuns"));
  lastRunsBox_->setRange(2, 10000);
  lastRunsBox_->setValue(kDefaultChartRuns);
  row->addWidget(new QLabel(QStringLiteral("Procedure"), parent));
  row->addWidget(procedureBox_);
  row->addWidget(new QLabel(QStringLiteral("Step"), parent));
  row->addWidget(stepBox_);
  row->addWidget(new QLabel(QStringLiteral("Last runs"), parent));
  row->addWidget(lastRunsBox_);
  row->addStretch(1);
  layout->addLayout(row);
  auto* charts = new QHBoxLayout;
  controlView_ = new QChartView(parent);
  controlView_->setObjectName(QStringLiteral("HistoryControlChart"));
  controlView_->setRenderHint(QPainter::Antialiasing);
  yieldView_ = new QChartView(parent);
  yieldView_->setObjectName(QStringLiteral("HistoryYieldChart"));
  yieldView_->setRenderHint(QPainter::Antialiasing);
  charts->addWidget(controlView_, 1);
  charts->addWidget(yieldView_, 1);
  layout->addLayout(charts, 1);
  // A procedure change reloads that procedure's steps, whose answer then reloads the charts.
  connect(procedureBox_, &QComboBox::currentIndexChanged, this, &HistoryPage::LoadProcedureSteps);
  connect(stepBox_, &QComboBox::currentIndexChanged, this, &HistoryPage::LoadCharts);
  connect(lastRunsBox_, &QSpinBox::valueChanged, this, &HistoryPage::LoadCharts);
}

void HistoryPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The records are read again each time the page is shown, so it is current whenever it is
  // opened.
  Reload();
}

void HistoryPage::Reload() {
  LoadRuns();
  // No chart request here: LoadProcedures ends in LoadProcedureSteps, which ends in LoadCharts.
  LoadProcedures();
}

records::HistoryFilter HistoryPage::Filter() const {
  records::HistoryFilter filter;
  // The serial is trimmed, and an empty serial or day means no filter on it; the limit keeps the
  // filter's default, which LoadRuns compares against.
  filter.dutSerial = FromQt(serialEdit_->text().trimmed());
  filter.fromDay = FromQt(DayText(fromEdit_));
  filter.toDay = FromQt(DayText(toEdit_));
  return filter;
}

void HistoryPage::Ask(int& generation, std::function<void(records::RecordStore&)> work,
                      std::function<void()> answer) {
  // The number this question carries; bumping the shared counter makes every earlier question of
  // the same kind stale.
  const int asked = ++generation;
  // A pointer to the page's counter, so the answer compares with its value when the answer runs,
  // not when it was asked.
  int* latest = &generation;
  // Every question counts until its answer arrives, stale ones included, so Busy and the status
  // line stay on until all are in.
  ++pending_;
  ShowStatus();
  reader_->Ask(std::move(work), [this, asked, latest, answer = std::move(answer)] {
    --pending_;
    // A stale answer is dropped, but the pending count and the status line still update.
    if (*latest == asked) answer();
    ShowStatus();
  });
}

void HistoryPage::ShowStatus() {
  // A read error outranks everything and stays until a successful runs read clears it; otherwise
  // the line shows progress while reads are pending, then the last runs summary.
  if (!readError_.isEmpty()) {
    status_->setStyleSheet(QStringLiteral("color: red;"));
    status_->setText(readError_);
    return;
  }
  status_->setStyleSheet({});
  status_->setText(pending_ > 0 ? QStringLiteral("Reading the records...") : runsStatus_);
}

void HistoryPage::LoadRuns() {
  // The work fills this on the reader's thread and the answer reads it on the page's thread; the
  // shared_ptr keeps it alive between the two.
  struct Answer {
    std::vector<records::StoredRun> runs;
    std::string error;
    bool ok = false;
  };
  auto result = std::make_shared<Answer>();
  // Copied now, so edits made while the read is pending do not change what this question asks.
  const records::HistoryFilter filter = Filter();
  Ask(
      runsAsked_,
      [result, filter](records::RecordStore& store) {
        result->ok = records::ListRuns(store, filter, result->runs, result->error);
      },
      [this, result, filter] {
        // On failure the list keeps its previous runs, and only the error shows.
        if (!result->ok) {
          readError_ = QStringLiteral("The records cannot be read (%1).").arg(ToQt(result->error));
          return;
        }
        readError_.clear();
        const int count = static_cast<int>(result->runs.size());
        // A count that reaches the filter's limit means older runs may exist, so the status says
        // only the newest are shown.
        runsStatus_ = count >= filter.limit
                          ? QStringLiteral(
                                "The newest %1 runs are shown: narrow the filter by "
                                "serial number or day to see older ones.")
                                .arg(count)
                          : QStringLiteral("%1 run(s)").arg(count);
        // count was taken above, because the vector is empty after the move.
        runsModel_->SetRuns(std::move(result->runs));
        runsView_->resizeColumnsToContents();
        // The old run's steps are cleared; selecting row 0 then changes the current row, which
        // loads the newest run's steps.
        stepsTable_->setRowCount(0);
        if (count > 0) runsView_->selectRow(0);
      });
}

void HistoryPage::LoadSteps(const std::string& runId) {
  auto steps = std::make_shared<std::vector<records::StepRecord>>();
  auto error = std::make_shared<std::string>();
  Ask(
      stepsAsked_,
      [steps, runId, error](records::RecordStore& store) { store.Steps(runId, *steps, *error); },
      [this, steps, error] {
        // The error is shown, but the rows read so far are still filled in below.
        if (!error->empty()) {
          readError_ = QStringLiteral("The records cannot be read (%1).").arg(ToQt(*error));
        }
        stepsTable_->setRowCount(static_cast<int>(steps->size()));
        for (int row = 0; row < static_cast<int>(steps->size()); ++row) {
          const records::StepRecord& step = (*steps)[static_cast<size_t>(row)];
          for (int column = 0; column < static_cast<int>(std::size(kStepColumns)); ++column) {
            // The result-table column shown in the widget's column `column`.
            const int cell = kStepColumns[column];
            auto* item = new QTableWidgetItem(ToQt(StepCell(step, cell)));
            // Only the judgement cell is coloured, by the step's verdict.
            if (cell == kResultJudgement) item->setForeground(VerdictColorOf(step.verdict));
            stepsTable_->setItem(row, column, item);
          }
        }
        stepsTable_->resizeColumnsToContents();
      });
}

void HistoryPage::LoadProcedures() {
  auto names = std::make_shared<std::vector<std::string>>();
  Ask(
      proceduresAsked_,
      [names](records::RecordStore& store) {
        std::string error;
        records::ProcedureNames(store, *names, error);
      },
      [this, names] {
        // Remembered by its data, the stored name, so the choice survives the list being rebuilt.
        const QString chosen = procedureBox_->currentData().toString();
        {
          // Signals are blocked while the box is rebuilt, so clear and addItem do not each start
          // LoadProcedureSteps; it runs once below.
          const QSignalBlocker quiet(procedureBox_);
          procedureBox_->clear();
          for (const std::string& name : *names) {
            // An empty stored name is shown as kUnnamedProcedure, but the empty string stays as
            // the data the store is asked with.
            procedureBox_->addItem(
                name.empty() ? QString::fromLatin1(kUnnamedProcedure) : ToQt(name), ToQt(name));
          }
          const int again = procedureBox_->findData(chosen);
          // A procedure no longer listed falls back to the first; with no procedures the box has
          // no current item.
          procedureBox_->setCurrentIndex(again >= 0 ? again : 0);
        }
        LoadProcedureSteps();
      });
}

void HistoryPage::LoadProcedureSteps() {
  auto steps = std::make_shared<std::vector<records::ProcedureStep>>();
  const std::string procedure = FromQt(procedureBox_->currentData().toString());
  // With no procedures the work does nothing, and the step box is left empty.
  const bool any = procedureBox_->count() > 0;
  Ask(
      procedureStepsAsked_,
      [steps, procedure, any](records::RecordStore& store) {
        if (!any) return;
        std::string error;
        records::ProcedureSteps(store, procedure, *steps, error);
      },
      [this, steps] {
        const int chosen = stepBox_->currentData().toInt();
        // Kept on the page because the yield chart names its series from these steps.
        procedureSteps_ = *steps;
        {
          const QSignalBlocker quiet(stepBox_);
          stepBox_->clear();
          for (const records::ProcedureStep& step : procedureSteps_) {
            stepBox_->addItem(QStringLiteral("%1 %2 (%3)")
                                  .arg(step.step)
                                  .arg(ToQt(step.name), ToQt(step.function)),
                              step.step);
          }
          // The previous step is chosen again by its number when it is still listed; otherwise the
          // first step is chosen.
          const int again = stepBox_->findData(chosen);
          stepBox_->setCurrentIndex(again >= 0 ? again : 0);
        }
        // Called once after the rebuild, since the box's signals were blocked during it.
        LoadCharts();
      });
}

void HistoryPage::LoadCharts() {
  struct Answer {
    std::vector<records::ControlPoint> control;
    std::vector<records::YieldPoint> yield;
    std::string error;
  };
  auto result = std::make_shared<Answer>();
  // Every input is read from the widgets now, on the page's thread; the work only sees these
  // copies.
  const std::string procedure = FromQt(procedureBox_->currentData().toString());
  const bool any = procedureBox_->count() > 0;
  const int step = stepBox_->currentData().toInt();
  const int lastRuns = lastRunsBox_->value();
  const std::string fromDay = FromQt(DayText(fromEdit_));
  const std::string toDay = FromQt(DayText(toEdit_));
  const QString stepText = stepBox_->currentText();
  Ask(
      chartsAsked_,
      [result, procedure, any, step, lastRuns, fromDay, toDay](records::RecordStore& store) {
        if (!any) return;
        // The yield is read only after the control read succeeds; a failure in either leaves its
        // message in error.
        if (records::ControlChart(store, procedure, step, lastRuns, result->control,
                                  result->error)) {
          records::FirstPassYield(store, procedure, fromDay, toDay, result->yield, result->error);
        }
      },
      [this, result, procedure, lastRuns, stepText, any] {
        if (!result->error.empty()) {
          readError_ = QStringLiteral("The records cannot be read (%1).").arg(ToQt(result->error));
        }
        // With no procedures both views get charts built from empty points, which fall back to
        // their default ranges, under the no-runs title.
        if (!any) {  // an empty store: nothing to chart yet
          controlView_->setChart(ControlChartOf({}, QString::fromLatin1(kNoRunsYet)));
          yieldView_->setChart(YieldChartOf({}, {}, QString::fromLatin1(kNoRunsYet)));
          return;
        }
        const QString name = procedureBox_->currentText();
        // The view takes the new chart. It is built from whatever the read filled, even when error
        // is set, and stepText is the step box's text from when the question was asked.
        controlView_->setChart(ControlChartOf(
            result->control, QStringLiteral("%1, step %2: %3 over the last %4 runs")
                                 .arg(name, stepText, ToQt(std::string(kMeasureColumnCaptions[1])))
                                 .arg(lastRuns)));
        yieldView_->setChart(
            YieldChartOf(result->yield, procedureSteps_,
                         QStringLiteral("%1: first-pass yield per day").arg(name)));
      });
}

}  // namespace hvt::app
