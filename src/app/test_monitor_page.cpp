#include "test_monitor_page.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "designer/validation.h"
#include "download/download.h"
#include "files/result_file.h"
#include "grid_model.h"
#include "instrument/vocabulary.h"
#include "run/result_table.h"
#include "run/run_control.h"
#include "run/run_state.h"
#include "run/run_summary.h"
#include "widget_render.h"
#include "widget_style.h"

namespace hvt::app {
namespace {

// Until the table is first shown: then each column takes the width its texts need
// (FitResultColumns).
constexpr int kTestResultWidths[] = {30, 30, 60, 34, 40, 60, 68, 64, 60, 40,
                                     40, 40, 50, 56, 50, 44, 64, 72, 44, 62};
const char* const kResultGridFont =
    "QTableView { font-size: 10px; } QHeaderView { font-size: 10px; }";

// The banner's function labels: wide enough for "Insulation Resistance / Ground Bond"
// to end before "Tester" begins.
constexpr int kBannerLabelWidth = 264;
constexpr int kBannerLeft = 716;
constexpr int kBannerTop = 22;
constexpr int kBannerLineHeight = 22;
constexpr int kBannerMiddle = 30;
constexpr int kBannerTesterLeft = 982;
constexpr int kUnitFieldsLeft = 330;
constexpr int kUnitFieldWidth = 170;
const char* const kBannerLabelStyle = "color: white; font-size: 12px; font-weight: bold;";
constexpr int kResultGridHeight = 344;
constexpr int kIndicatorTop = 372;
constexpr int kIndicatorHeight = 110;
constexpr int kIndicatorVerdictWidth = 330;
const char* const kUnderTestColor = "#ffbf00";

constexpr int kIndicatorLargestFontPx = 72;
constexpr int kIndicatorMarginPx = 12;

// The largest bold size, up to the indicator's own, at which `word` fits `width`.
int FittingFontPx(const QFont& base, const QString& word, int width) {
  QFont font = base;
  font.setBold(true);
  int size = kIndicatorLargestFontPx;
  for (; size > 12; size -= 2) {
    font.setPixelSize(size);
    if (QFontMetrics(font).horizontalAdvance(word) <= width) break;
  }
  return size;
}

// The indicator's background for each verdict, readable from two metres, its word as large
// as fits the panel.
QString IndicatorStyle(UnitVerdict verdict, int fontPx) {
  const char* background = verdict == UnitVerdict::Pass   ? "#00e000"
                           : verdict == UnitVerdict::Fail ? "#ff2020"
                                                          : "#ffbf00";
  return QStringLiteral("background: %1; color: black; font-size: %2px; font-weight: bold;")
      .arg(QLatin1String(background))
      .arg(fontPx);
}

}  // namespace

TestMonitorPage::TestMonitorPage(FormHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  const HvtForm& form = host_.Form();
  testStatusPanel_ = MakeBlackPanel(this);
  testStatusPanel_->setGeometry(0, 0, kClientWidth - 6, kClientHeight - 30);

  typeModeNoLab_ = new QLabel(testStatusPanel_);
  typeModeNoLab_->setStyleSheet(
      QStringLiteral("color: white; font-size: 48px; font-weight: bold;"));
  typeModeNoLab_->setGeometry(20, 4, 560, 64);
  for (auto*& label : bannerLabs_) {
    label = new QLabel(testStatusPanel_);
    label->setStyleSheet(QLatin1String(kBannerLabelStyle));
    label->resize(kBannerLabelWidth, 22);
  }

  auto* resultBox = new QGroupBox(ToQt(form.TestResultGroupBox.caption), testStatusPanel_);
  resultBox->setGeometry(8, 76, 1062, 490);
  testResultModel_ = new GridModel(
      form.TestResultGrid,
      [this](int col, int row) -> GridModel::CellColors {
        if (col != kResultJudgement) return {};
        // The row under test is amber, a failure red: they never look alike.
        if (RowUnderTest(host_.TheStation().run, row)) {
          return {QColor(Qt::black), QColor(kUnderTestColor)};
        }
        switch (ColorOfVerdict(host_.Form().TestResultGrid.Cell(col, row))) {
          case VerdictColor::Black:
            return {QColor(Qt::black), QColor(Qt::black)};
          case VerdictColor::Lime:
            return {QColor(Qt::black), QColor(Qt::green)};
          case VerdictColor::Red:
            break;
        }
        return {QColor(Qt::black), QColor(Qt::red)};
      },
      this);
  // "Measure" spans the three reading columns: it heads the first of them.
  for (int i = 0; i < 3; ++i) {
    const std::string caption = std::string(i == 0 ? kMeasureCaptionLine1 : "") + "\n" +
                                std::string(kMeasureColumnCaptions[i]);
    testResultModel_->SetHeaderOverride(kResultFirstReading + i, ToQt(caption));
  }
  testResultGrid_ =
      MakeGrid(testResultModel_, kTestResultWidths, kTestResultColumns, 24, resultBox);
  testResultGrid_->setGeometry(8, 22, 1046, kResultGridHeight);
  BuildVerdictIndicator(resultBox);
  testResultGrid_->setStyleSheet(testResultGrid_->styleSheet() + QLatin1String(kResultGridFont));
  testResultGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  testResultGrid_->setSelectionMode(QAbstractItemView::NoSelection);
  // The verdict takes what the fitted columns leave.
  testResultGrid_->horizontalHeader()->setStretchLastSection(true);
  testResultGrid_->viewport()->installEventFilter(this);

  testModeGroupBox_ = new QGroupBox(ToQt(form.TestModeGroupBox.caption), testStatusPanel_);
  testModeGroupBox_->setGeometry(1078, 76, 182, 150);
  testModeRadio_ = new QButtonGroup(this);
  for (int i = 0; i < 2; ++i) {
    auto* radio = new QRadioButton(ToQt(form.TestModeRadio.items[i]), testModeGroupBox_);
    QPalette palette = radio->palette();
    palette.setColor(QPalette::WindowText, Qt::white);  // the label; the dot keeps its colour
    radio->setPalette(palette);
    radio->setGeometry(16, 26 + 30 * i, 150, 24);
    testModeRadio_->addButton(radio, i);
  }
  auto* loopLabel = new QLabel(QStringLiteral("Loop "), testModeGroupBox_);
  loopLabel->setGeometry(16, 100, 50, 26);
  loopEdit_ = new QLineEdit(testModeGroupBox_);
  loopEdit_->setGeometry(66, 100, 100, 26);
  ApplyTyping(loopEdit_, form.LoopEdit.typing, form.LoopEdit.maxLength);
  loopEdit_->installEventFilter(this);
  loopEdit_->setAlignment(Qt::AlignRight);

  startBtn_ = MakeButton(ToQt(form.StartBtn.caption), "lime", testStatusPanel_);
  stopBtn_ = MakeButton(ToQt(form.StopBtn.caption), "red", testStatusPanel_);
  // Save sits over the panel, not in it: the rows measured can be saved while the panel is
  // disabled after a lost line.
  measSaveBtn_ = MakeButton(ToQt(form.MeasSaveBtn.caption), "yellow", this);
  clearTestResultBtn_ =
      MakeButton(ToQt(form.ClearTestResultBtn.caption), "fuchsia", testStatusPanel_);
  QPushButton* buttons[] = {startBtn_, stopBtn_, measSaveBtn_, clearTestResultBtn_};
  for (int i = 0; i < 4; ++i) buttons[i]->setGeometry(1078, 250 + 80 * i, 182, 56);
  measSaveBtn_->raise();
  runStatus_ = new QLabel(testStatusPanel_);
  runStatus_->setGeometry(1078, 226, 182, 22);
  runStatus_->setStyleSheet(QStringLiteral("color: yellow; font-size: 11px;"));
  runStatus_->setObjectName(QStringLiteral("RunStatus"));
  loadedProcedure_ = new QLabel(testStatusPanel_);
  loadedProcedure_->setGeometry(1078, 36, 182, 36);
  loadedProcedure_->setWordWrap(true);
  loadedProcedure_->setStyleSheet(QStringLiteral("color: yellow; font-size: 11px;"));
  loadedProcedure_->setObjectName(QStringLiteral("LoadedProcedure"));
  // The unit under test and the operator, for the run's record: in the banner, between
  // the model and the functions.
  const auto unitField = [this](const QString& caption, const Edit& edit, int left) {
    auto* label = new QLabel(caption, testStatusPanel_);
    label->setGeometry(left, 10, kUnitFieldWidth, 20);
    label->setStyleSheet(QStringLiteral("color: white; font-size: 12px;"));
    auto* field = new QLineEdit(testStatusPanel_);
    field->setGeometry(left, 32, kUnitFieldWidth, 26);
    field->setAccessibleName(caption);
    ApplyTyping(field, edit.typing, edit.maxLength);
    return field;
  };
  dutSerialEdit_ =
      unitField(QString::fromLatin1(kDutSerialCaption), form.DutSerialEdit, kUnitFieldsLeft);
  operatorEdit_ = unitField(QString::fromLatin1(kOperatorCaption), form.OperatorEdit,
                            kUnitFieldsLeft + kUnitFieldWidth + 12);
  dutSerialEdit_->installEventFilter(this);
  connect(dutSerialEdit_, &QLineEdit::textEdited, this,
          [this](const QString& text) { host_.Form().DutSerialEdit.text = FromQt(text); });
  connect(operatorEdit_, &QLineEdit::textEdited, this,
          [this](const QString& text) { host_.Form().OperatorEdit.text = FromQt(text); });

  connect(startBtn_, &QPushButton::clicked, this, [this] { host_.Handle(StartLoadedProcedure); });
  // F5 starts and Esc stops from anywhere in the window, each only while its button may be
  // pressed (otherwise the key keeps its usual meaning); the key is shown on the button.
  // The keys are caught on their way to any widget of the window, so that they work
  // whichever widget has the focus and however the window became the one typed into.
  qApp->installEventFilter(this);
  ShowKeyOnButton(startBtn_, kStartKeyName);
  ShowKeyOnButton(stopBtn_, kStopKeyName);
  connect(stopBtn_, &QPushButton::clicked, this, [this] { host_.Handle(StopBtnClick); });
  connect(measSaveBtn_, &QPushButton::clicked, this, [this] { host_.Handle(MeasSaveBtnClick); });
  connect(clearTestResultBtn_, &QPushButton::clicked, this,
          [this] { host_.Handle(ClearTestResultBtnClick); });
  connect(testModeRadio_, &QButtonGroup::idClicked, this, [this](int id) {
    if (!host_.Rendering()) host_.Handle([id](HvtForm& f) { f.TestModeRadio.index = id; });
  });
  connect(loopEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
    host_.Form().LoopEdit.text = FromQt(text);  // kept as typed, checked on leaving
  });

  const std::pair<QObject*, const char*> names[] = {
      {testStatusPanel_, "TestStatusPanel"},
      {typeModeNoLab_, "TypeModeNoLab"},
      {bannerLabs_[0], "BannerFunctionsLine1"},
      {bannerLabs_[1], "BannerFunctionsLine2"},
      {bannerLabs_[2], "BannerTesterLab"},
      {testResultGrid_, "TestResultGrid"},
      {testModeGroupBox_, "TestModeGroupBox"},
      {loopEdit_, "LoopEdit"},
      {dutSerialEdit_, "DutSerialEdit"},
      {operatorEdit_, "OperatorEdit"},
      {startBtn_, "StartBtn"},
      {stopBtn_, "StopBtn"},
      {measSaveBtn_, "MeasSaveBtn"},
      {clearTestResultBtn_, "ClearTestResultBtn"},
  };
  for (const auto& [object, name] : names) object->setObjectName(QLatin1String(name));
}

bool IsBenchKey(const QKeyEvent& key, int which) {
  return key.key() == which && key.modifiers() == Qt::NoModifier;
}

void TestMonitorPage::ShowKeyOnButton(QPushButton* button, std::string_view key) {
  auto* label = new QLabel(ToQt(std::string(key)), button);
  label->setStyleSheet(QStringLiteral("color: black; font-size: 10px;"));
  label->setGeometry(button->width() - 34, button->height() - 16, 30, 14);
  label->setAlignment(Qt::AlignRight);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  button->setToolTip(ToQt("Key: " + std::string(key)));
}

void TestMonitorPage::BuildVerdictIndicator(QWidget* parent) {
  verdictLabel_ = new QLabel(parent);
  verdictLabel_->setObjectName(QStringLiteral("UnitVerdict"));
  verdictLabel_->setAlignment(Qt::AlignCenter);
  verdictLabel_->setGeometry(8, kIndicatorTop, kIndicatorVerdictWidth, kIndicatorHeight);
  verdictDetails_ = new QLabel(parent);
  verdictDetails_->setObjectName(QStringLiteral("UnitVerdictDetails"));
  verdictDetails_->setGeometry(8 + kIndicatorVerdictWidth + 16, kIndicatorTop,
                               1046 - kIndicatorVerdictWidth - 16, kIndicatorHeight);
  verdictDetails_->setStyleSheet(QStringLiteral("color: white; font-size: 20px;"));
  verdictDetails_->setWordWrap(true);
}

void TestMonitorPage::RenderVerdict(const Run& run) {
  const RunSummary summary = SummarizeRun(run);
  const bool shown = summary.verdict != UnitVerdict::None;
  verdictLabel_->setVisible(shown);
  verdictDetails_->setVisible(shown);
  if (!shown) return;
  verdictLabel_->setText(ToQt(std::string(UnitVerdictText(summary.verdict))));
  const QString word = ToQt(std::string(UnitVerdictText(summary.verdict)));
  const int fontPx =
      FittingFontPx(verdictLabel_->font(), word, kIndicatorVerdictWidth - 2 * kIndicatorMarginPx);
  verdictLabel_->setStyleSheet(IndicatorStyle(summary.verdict, fontPx));
  verdictDetails_->setText(ToQt(SummarySerialLine(summary) + "\n" + SummaryCountLine(summary)));
}

bool TestMonitorPage::BenchKey(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || host_.Rendering()) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != window() || QApplication::activeModalWidget()) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (IsBenchKey(*key, Qt::Key_F5) && StartKeyAllowed(host_.Form())) {
    host_.Handle(StartLoadedProcedure);
    return true;
  }
  if (IsBenchKey(*key, Qt::Key_Escape) && StopKeyAllowed(host_.Form())) {
    host_.Handle(StopBtnClick);
    return true;
  }
  return false;
}

bool TestMonitorPage::eventFilter(QObject* watched, QEvent* event) {
  if (BenchKey(watched, event)) return true;
  if (!host_.Rendering() && watched == dutSerialEdit_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      host_.Handle([](HvtForm& form) { DutSerialEditKeyDown(form, kKeyEnter); });
      return true;
    }
  }
  if (!host_.Rendering() && watched == loopEdit_) {
    if (event->type() == QEvent::FocusOut && FocusMovedOn(static_cast<QFocusEvent*>(event))) {
      host_.Handle(LoopEditExit);
    } else if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        host_.Handle([](Run& run) { LoopEditKeyDown(run, kKeyEnter); });
        return true;
      }
    }
  }
  if (!host_.Rendering() && watched == testResultGrid_->viewport() &&
      event->type() == QEvent::MouseButtonPress) {
    const auto* press = static_cast<QMouseEvent*>(event);
    const QModelIndex index = testResultGrid_->indexAt(press->position().toPoint());
    if (press->button() == Qt::LeftButton && index.isValid()) {
      host_.Handle([&](Run& run) { TestResultGridMouseDown(run, index.row() + 1); });
    }
    return true;  // the selection is the form's
  }
  return QWidget::eventFilter(watched, event);
}

// Each column as wide as its header and the widest cell seen since the table was last
// emptied need to be read in full (the margins the style paints them with); only the rows
// added since the last look and those the run is writing are measured.
void TestMonitorPage::FitResultColumns(const Run& run) {
  const int rows = testResultModel_->rowCount();
  const QFontMetrics cellFont(testResultGrid_->font());
  const int cellMargin = 2 * (testResultGrid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin,
                                                                    nullptr, testResultGrid_) +
                              1) +
                         2;  // the grid line, and a pixel for advances that are not whole
  if (rows < fittedRows_ || fittedRows_ == 0) {
    QHeaderView* header = testResultGrid_->horizontalHeader();
    const QFontMetrics headerFont(header->font());
    const int headerMargin =
        2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 3;
    fittedRows_ = 0;
    for (int column = 0; column < kTestResultColumns; ++column) {
      int width = 0;
      const QString caption =
          testResultModel_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
      for (const QString& line : caption.split(QLatin1Char('\n'))) {
        width = std::max(width, headerFont.horizontalAdvance(line) + headerMargin);
      }
      testResultGrid_->setColumnWidth(column, width);
    }
  }
  const auto fitRow = [&](int row) {
    for (int column = 0; column < kTestResultColumns; ++column) {
      const QString text = testResultModel_->index(row, column).data().toString();
      const int width = cellFont.horizontalAdvance(text) + cellMargin;
      if (width > testResultGrid_->columnWidth(column)) {
        testResultGrid_->setColumnWidth(column, width);
      }
    }
  };
  for (int row = std::max(0, fittedRows_ - 1); row < rows; ++row) fitRow(row);
  // The row under test and the one before it, which its reading and verdict may just have
  // filled as the run moved on.
  for (int row = std::max(0, run.ResultRow - 2); row < std::min(rows, run.ResultRow); ++row) {
    fitRow(row);
  }
  fittedRows_ = rows;
}

void TestMonitorPage::Render(const Run& run) {
  const HvtForm& form = run.form;
  testStatusPanel_->setEnabled(form.TestStatusPanel.enabled);
  ShowLabel(typeModeNoLab_, form.TypeModeNoLab);
  typeModeNoLab_->move(20, 4);
  ShowLabel(bannerLabs_[0], form.BannerFunctionsLine1);
  ShowLabel(bannerLabs_[1], form.BannerFunctionsLine2);
  ShowLabel(bannerLabs_[2], form.BannerTesterLab);
  // Two lines of functions beside "Tester", or one line in the middle.
  const bool twoLines = form.BannerLines == 2;
  bannerLabs_[0]->move(kBannerLeft, twoLines ? kBannerTop : kBannerMiddle);
  bannerLabs_[1]->move(kBannerLeft, kBannerTop + kBannerLineHeight);
  bannerLabs_[2]->move(kBannerTesterLeft, kBannerMiddle);
  testModeGroupBox_->setEnabled(form.TestModeGroupBox.enabled);
  if (auto* radio = testModeRadio_->button(form.TestModeRadio.index)) radio->setChecked(true);
  loopEdit_->setText(ToQt(form.LoopEdit.text));
  if (dutSerialEdit_->text() != ToQt(form.DutSerialEdit.text)) {
    dutSerialEdit_->setText(ToQt(form.DutSerialEdit.text));
  }
  if (operatorEdit_->text() != ToQt(form.OperatorEdit.text)) {
    operatorEdit_->setText(ToQt(form.OperatorEdit.text));
  }
  ShowButton(startBtn_, form.StartBtn);
  ShowButton(stopBtn_, form.StopBtn);
  ShowButton(measSaveBtn_, form.MeasSaveBtn);
  measSaveBtn_->setEnabled(ResultSaveAllowed(run));
  ShowButton(clearTestResultBtn_, form.ClearTestResultBtn);
  testResultModel_->Refresh();
  FitResultColumns(run);
  runStatus_->setText(ToQt(form.RunStatusText));
  RenderVerdict(run);
  loadedProcedure_->setText(ToQt(LoadedProcedureText(run)));

  const Grid& results = form.TestResultGrid;
  // The selection is red while a run goes on, yellow otherwise.
  const bool red = results.selectionColor == Color::Red;
  if (red != selectionRed_ || baseStyle_.isEmpty()) {
    if (baseStyle_.isEmpty()) baseStyle_ = testResultGrid_->styleSheet();
    selectionRed_ = red;
    testResultGrid_->setStyleSheet(
        baseStyle_ + QStringLiteral(" QTableView { selection-background-color: %1; "
                                    "selection-color: black; }")
                         .arg(red ? QStringLiteral("red") : QStringLiteral("yellow")));
  }
  // The selection covers columns 0..18 of one row: the verdict keeps its colour.
  const CellRange& selection = results.selection;
  testResultGrid_->clearSelection();
  if (selection.top >= 1 && selection.top < results.RowCount()) {
    const QItemSelection range(testResultModel_->index(selection.top - 1, selection.left),
                               testResultModel_->index(selection.bottom - 1, selection.right));
    testResultGrid_->selectionModel()->select(range, QItemSelectionModel::ClearAndSelect);
  }
  // The newest row stays in view as the table grows.
  if (results.RowCount() != shownResultRows_) {
    shownResultRows_ = results.RowCount();
    if (run.ResultRow >= 1 && run.ResultRow < results.RowCount()) {
      testResultGrid_->scrollTo(testResultModel_->index(run.ResultRow - 1, 0));
    }
  }
}

}  // namespace hvt::app
