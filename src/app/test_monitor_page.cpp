#include "test_monitor_page.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "files/result_file.h"
#include "grid_model.h"
#include "run/result_table.h"
#include "widget_render.h"
#include "widget_style.h"

namespace hvt::app {
namespace {

constexpr int kTestResultWidths[] = {38, 33, 85, 41, 42, 66, 83, 83, 83, 52,
                                     52, 63, 60, 58, 56, 48, 78, 83, 52, 80};
constexpr int kJudgementColumn = 19;

// The banner's function labels: wide enough for "Insulation Resistance / Ground Bond"
// to end before "Tester" begins.
constexpr int kBannerLabelWidth = 264;
const char* const kBannerLabelStyle = "color: white; font-size: 12px; font-weight: bold;";

}  // namespace

TestMonitorPage::TestMonitorPage(FormHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  const HvtForm& form = host_.Form();
  testStatusPanel_ = MakeBlackPanel(this);
  testStatusPanel_->setGeometry(0, 0, kClientWidth - 6, kClientHeight - 30);

  typeModeNoLab_ = new QLabel(testStatusPanel_);
  typeModeNoLab_->setStyleSheet(
      QStringLiteral("color: white; font-size: 48px; font-weight: bold;"));
  typeModeNoLab_->setGeometry(20, 4, 560, 64);
  for (auto*& label : modeInfLab_) {
    label = new QLabel(testStatusPanel_);
    label->setStyleSheet(QLatin1String(kBannerLabelStyle));
    label->resize(kBannerLabelWidth, 22);
  }

  auto* resultBox = new QGroupBox(ToQt(form.TestResultGroupBox.caption), testStatusPanel_);
  resultBox->setGeometry(8, 76, 1000, 490);
  testResultModel_ = new GridModel(
      form.TestResultGrid,
      [this](int col, int row) -> GridModel::CellColors {
        if (col != kJudgementColumn) return {};
        const std::string& judgement = host_.Form().TestResultGrid.Cell(col, row);
        if (judgement.empty()) return {QColor(Qt::black), QColor(Qt::black)};
        return {QColor(Qt::black), judgement == "PASS" ? QColor(Qt::green) : QColor(Qt::red)};
      },
      this);
  testResultModel_->SetHeaderOverride(16, QStringLiteral("Measure\nVolt/Current"));
  testResultModel_->SetHeaderOverride(17, QStringLiteral("\nCurrent/Res."));
  testResultModel_->SetHeaderOverride(18, QStringLiteral("\nTime"));
  testResultGrid_ =
      MakeGrid(testResultModel_, kTestResultWidths, kTestResultColumns, 24, resultBox);
  testResultGrid_->setGeometry(8, 22, 984, 460);
  testResultGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  testResultGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);

  testModeGroupBox_ = new QGroupBox(ToQt(form.TestModeGroupBox.caption), testStatusPanel_);
  testModeGroupBox_->setGeometry(1020, 76, 238, 150);
  testModeRadio_ = new QButtonGroup(this);
  for (int i = 0; i < 2; ++i) {
    auto* radio = new QRadioButton(ToQt(form.TestModeRadio.items[i]), testModeGroupBox_);
    QPalette palette = radio->palette();
    palette.setColor(QPalette::WindowText, Qt::white);  // the label; the dot keeps its colour
    radio->setPalette(palette);
    radio->setGeometry(16, 26 + 30 * i, 200, 24);
    testModeRadio_->addButton(radio, i);
  }
  auto* loopLabel = new QLabel(QStringLiteral("Loop "), testModeGroupBox_);
  loopLabel->setGeometry(16, 100, 60, 26);
  loopEdit_ = new QLineEdit(testModeGroupBox_);
  loopEdit_->setGeometry(80, 100, 120, 26);
  loopEdit_->setMaxLength(5);
  loopEdit_->setAlignment(Qt::AlignRight);

  startBtn_ = MakeButton(ToQt(form.StartBtn.caption), "lime", testStatusPanel_);
  stopBtn_ = MakeButton(ToQt(form.StopBtn.caption), "red", testStatusPanel_);
  measSaveBtn_ = MakeButton(ToQt(form.MeasSaveBtn.caption), "yellow", testStatusPanel_);
  clearTestResultBtn_ =
      MakeButton(ToQt(form.ClearTestResultBtn.caption), "fuchsia", testStatusPanel_);
  QPushButton* buttons[] = {startBtn_, stopBtn_, measSaveBtn_, clearTestResultBtn_};
  for (int i = 0; i < 4; ++i) buttons[i]->setGeometry(1020, 250 + 80 * i, 238, 56);
  connect(measSaveBtn_, &QPushButton::clicked, this, [this] { host_.Handle(MeasSaveBtnClick); });

  const std::pair<QObject*, const char*> names[] = {
      {testStatusPanel_, "TestStatusPanel"},
      {typeModeNoLab_, "TypeModeNoLab"},
      {modeInfLab_[0], "ModeInfLab1"},
      {modeInfLab_[1], "ModeInfLab2"},
      {modeInfLab_[2], "ModeInfLab3"},
      {testResultGrid_, "TestResultGrid"},
      {testModeGroupBox_, "TestModeGroupBox"},
      {loopEdit_, "LoopEdit"},
      {startBtn_, "StartBtn"},
      {stopBtn_, "StopBtn"},
      {measSaveBtn_, "MeasSaveBtn"},
      {clearTestResultBtn_, "ClearTestResultBtn"},
  };
  for (const auto& [object, name] : names) object->setObjectName(QLatin1String(name));
}

void TestMonitorPage::Render(const HvtForm& form) {
  testStatusPanel_->setEnabled(form.TestStatusPanel.enabled);
  ShowLabel(typeModeNoLab_, form.TypeModeNoLab);
  typeModeNoLab_->move(20, 4);
  ShowLabel(modeInfLab_[0], form.ModeInfLab1);
  ShowLabel(modeInfLab_[1], form.ModeInfLab2);
  ShowLabel(modeInfLab_[2], form.ModeInfLab3);
  testModeGroupBox_->setEnabled(form.TestModeGroupBox.enabled);
  if (auto* radio = testModeRadio_->button(form.TestModeRadio.index)) radio->setChecked(true);
  loopEdit_->setText(ToQt(form.LoopEdit.text));
  ShowButton(startBtn_, form.StartBtn);
  ShowButton(stopBtn_, form.StopBtn);
  ShowButton(measSaveBtn_, form.MeasSaveBtn);
  ShowButton(clearTestResultBtn_, form.ClearTestResultBtn);
  testResultModel_->Refresh();
}

}  // namespace hvt::app
