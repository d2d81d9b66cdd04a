// The widgets of the main window, placed as the window is designed.
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "designer/step_record.h"
#include "grid_model.h"
#include "main_window.h"
#include "run/result_table.h"
#include "shell/window_texts.h"

namespace hvt::app {
namespace {

// The client area; floating panels are centred in it, so a 380 by 290 panel lands at (1274 - 380)
// / 2 = 447 and (606 - 290) / 2 = 158.
constexpr int kClientWidth = 1274;
constexpr int kClientHeight = 606;
// Twenty widths, one per designer grid column, applied by index in MakeGrid.
constexpr int kProDesWidths[] = {36, 86, 64, 61, 66, 50, 66, 54, 66, 54,
                                 66, 54, 60, 60, 70, 70, 68, 66, 64, 54};
// Twenty widths, one per result grid column.
constexpr int kTestResultWidths[] = {38, 33, 85, 41, 42, 66, 83, 83, 83, 52,
                                     52, 63, 60, 58, 56, 48, 78, 83, 52, 80};

// The selector matches only frames with the blackPanel property, which MakeBlackPanel sets, so
// other frames inside stay unstyled while their labels and group boxes turn white.
const char* const kBlackPanelStyle =
    "QFrame[blackPanel=\"true\"] { background: black; } QLabel { color: white; }"
    "QGroupBox { color: white; font-weight: bold; }";
const char* const kGridStyle =
    "QTableView { background: black; gridline-color: white; color: lime; }"
    "QHeaderView::section { background: #202020; color: white; border: 1px solid gray; }";

// The colour name goes into %1 of the style; a disabled button shows grey text.
QPushButton* MakeButton(const QString& caption, const char* color, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setStyleSheet(QStringLiteral("QPushButton { background: %1; font-weight: bold; "
                                       "border: 2px outset gray; color: black; }"
                                       "QPushButton:disabled { color: gray; }")
                            .arg(QLatin1String(color)));
  return button;
}

QFrame* MakeBlackPanel(QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setProperty("blackPanel", true);
  panel->setStyleSheet(QLatin1String(kBlackPanelStyle));
  panel->setAutoFillBackground(true);
  return panel;
}

// A floating panel in the middle of the window, with its title bar.
QFrame* MakeFloatingPanel(QWidget* parent, const std::string& caption, int width, int height) {
  auto* panel = new QFrame(parent);
  panel->setFrameShape(QFrame::Panel);
  panel->setAutoFillBackground(true);
  // Centred by integer division; a 420 by 320 panel lands at 427 and 143.
  panel->setGeometry((kClientWidth - width) / 2, (kClientHeight - height) / 2, width, height);
  auto* title = new QLabel(ToQt(caption), panel);
  // The 32-pixel title bar covers the top of the panel, so content starts lower, at 40 in the port
  // panel.
  title->setGeometry(0, 0, width, 32);
  title->setAlignment(Qt::AlignCenter);
  title->setStyleSheet(QStringLiteral("background: blue; color: white; font-weight: bold;"));
  return panel;
}

// widths must hold at least count entries; every row gets rowHeight and the header at least 30
// pixels.
QTableView* MakeGrid(GridModel* model, const int* widths, int count, int rowHeight,
                     QWidget* parent) {
  auto* view = new QTableView(parent);
  view->setModel(model);
  view->setStyleSheet(QLatin1String(kGridStyle));
  view->verticalHeader()->hide();
  view->verticalHeader()->setDefaultSectionSize(rowHeight);
  view->horizontalHeader()->setMinimumHeight(30);
  for (int col = 0; col < count; ++col) view->setColumnWidth(col, widths[col]);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  return view;
}

}  // namespace

// Pages, then panels, then menu, then names: NameWidgets reads every widget and action pointer, so
// it must come after all of them are made.
void MainWindow::BuildWidgets() {
  setWindowTitle(ToQt(std::string(kWindowCaption)));
  auto* hvtPanel = new QWidget(this);
  hvtPanel->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(hvtPanel);

  pages_ = new QTabWidget(hvtPanel);
  pages_->setGeometry(0, 0, kClientWidth, kClientHeight);
  pages_->setTabPosition(QTabWidget::South);
  pages_->addTab(BuildTestMonitorPage(), ToQt(std::string(kTestMonitorPageCaption)));
  pages_->addTab(BuildDesignerPage(), ToQt(std::string(kProcedureDesignerPageCaption)));
  pages_->addTab(BuildDemoPage(), ToQt(std::string(kDemoPageCaption)));
  // Index 2 is the Demo page, hidden until the form shows it.
  pages_->setTabVisible(2, false);

  BuildComPortPanel(hvtPanel);
  BuildCommonUtilityPanel(hvtPanel);
  BuildLoadingPanel(hvtPanel);
  BuildMenu();
  NameWidgets();
  statusBar()->setSizeGripEnabled(false);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* MainWindow::BuildTestMonitorPage() {
  auto* page = new QWidget;
  testStatusPanel_ = MakeBlackPanel(page);
  testStatusPanel_->setGeometry(0, 0, kClientWidth - 6, kClientHeight - 30);

  typeModeNoLab_ = new QLabel(testStatusPanel_);
  typeModeNoLab_->setStyleSheet(
      QStringLiteral("color: white; font-size: 48px; font-weight: bold;"));
  typeModeNoLab_->setGeometry(20, 4, 560, 64);
  // These labels are only created and sized here, not placed.
  for (auto*& label : modeInfLab_) {
    label = new QLabel(testStatusPanel_);
    label->setStyleSheet(QStringLiteral("color: white; font-size: 13px; font-weight: bold;"));
    label->resize(264, 22);
  }

  auto* resultBox = new QGroupBox(ToQt(Form().TestResultGroupBox.caption), testStatusPanel_);
  resultBox->setGeometry(8, 76, 1000, 490);
  testResultModel_ = new GridModel(
      Form().TestResultGrid,
      [this](int col, int row) -> GridModel::CellColors {
        if (col != 19) return {};
        const std::string& judgement = Form().TestResultGrid.Cell(col, row);
        if (judgement.empty()) return {QColor(Qt::black), QColor(Qt::black)};
        return {QColor(Qt::black), judgement == "PASS" ? QColor(Qt::green) : QColor(Qt::red)};
      },
      this);
  // Headers 17 and 18 begin with a line break, so their words sit on the second line beside the
  // second line of header 16.
  testResultModel_->SetHeaderOverride(16, QStringLiteral("Measure\nVolt/Current"));
  testResultModel_->SetHeaderOverride(17, QStringLiteral("\nCurrent/Res."));
  testResultModel_->SetHeaderOverride(18, QStringLiteral("\nTime"));
  // Twenty columns with 24-pixel rows.
  testResultGrid_ = MakeGrid(testResultModel_, kTestResultWidths, 20, 24, resultBox);
  testResultGrid_->setGeometry(8, 22, 984, 460);
  // The results are read-only and selected as whole rows.
  testResultGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  testResultGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);

  testModeGroupBox_ = new QGroupBox(ToQt(Form().TestModeGroupBox.caption), testStatusPanel_);
  testModeGroupBox_->setGeometry(1020, 76, 238, 150);
  testModeRadio_ = new QButtonGroup(this);
  // Exactly two radios, ids 0 and 1, from the first two items of the form's TestModeRadio, which
  // must have at least two.
  for (int i = 0; i < 2; ++i) {
    auto* radio = new QRadioButton(ToQt(Form().TestModeRadio.items[i]), testModeGroupBox_);
    QPalette palette = radio->palette();
    palette.setColor(QPalette::WindowText, Qt::white);  // the label; the dot keeps its colour
    radio->setPalette(palette);
    // Rows 30 pixels apart: y 26 and 56.
    radio->setGeometry(16, 26 + 30 * i, 200, 24);
    testModeRadio_->addButton(radio, i);
  }
  auto* loopLabel = new QLabel(QStringLiteral("Loop "), testModeGroupBox_);
  loopLabel->setGeometry(16, 100, 60, 26);
  loopEdit_ = new QLineEdit(testModeGroupBox_);
  loopEdit_->setGeometry(80, 100, 120, 26);
  // At most five characters can be typed.
  loopEdit_->setMaxLength(5);
  loopEdit_->setAlignment(Qt::AlignRight);

  startBtn_ = MakeButton(ToQt(Form().StartBtn.caption), "lime", testStatusPanel_);
  stopBtn_ = MakeButton(ToQt(Form().StopBtn.caption), "red", testStatusPanel_);
  measSaveBtn_ = MakeButton(ToQt(Form().MeasSaveBtn.caption), "yellow", testStatusPanel_);
  clearTestResultBtn_ =
      MakeButton(ToQt(Form().ClearTestResultBtn.caption), "fuchsia", testStatusPanel_);
  QPushButton* buttons[] = {startBtn_, stopBtn_, measSaveBtn_, clearTestResultBtn_};
  // Stacked 80 pixels apart from y 250: 250, 330, 410 and 490, each 56 high.
  for (int i = 0; i < 4; ++i) buttons[i]->setGeometry(1020, 250 + 80 * i, 238, 56);
  return page;
}

QWidget* MainWindow::BuildDesignerPage() {
  auto* page = new QWidget;
  proDesPanel_ = MakeBlackPanel(page);
  proDesPanel_->setGeometry(0, 0, kClientWidth - 6, kClientHeight - 30);

  proDesGroupBox_ = new QGroupBox(proDesPanel_);
  proDesGroupBox_->setGeometry(8, 4, 1252, 490);
  proDesModel_ = new GridModel(
      Form().ProDesGrid,
      [](int col, int) -> GridModel::CellColors {
        // Columns 3 and above get red as the first colour and leave the second unset; columns 0 to
        // 2 keep the defaults.
        if (col >= 3) return {QColor(Qt::red), std::nullopt};
        return {};
      },
      this);
  // The two-line caption over columns 4 and 5, split between their two headers.
  const QString captionTop = ToQt(std::string(kTestValueCaptionLine1)).trimmed();
  const QStringList captionBottom =
      ToQt(std::string(kTestValueCaptionLine2)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // A bottom line with fewer than two words leaves the missing header lines empty, since value()
  // returns an empty string past the end.
  const auto slash = captionTop.indexOf(QLatin1Char('/')) + 1;
  proDesModel_->SetHeaderOverride(
      4, captionTop.left(slash) + QLatin1Char('\n') + captionBottom.value(0));
  proDesModel_->SetHeaderOverride(
      5, captionTop.mid(slash) + QLatin1Char('\n') + captionBottom.value(1));
  // Twenty columns with 22-pixel rows.
  proDesGrid_ = MakeGrid(proDesModel_, kProDesWidths, 20, 22, proDesGroupBox_);
  proDesGrid_->setGeometry(8, 22, 1236, 460);

  proDesLoadBtn_ = MakeButton(ToQt(Form().ProDesLoadBtn.caption), "aqua", proDesPanel_);
  proDesEditBtn_ = MakeButton(ToQt(Form().ProDesEditBtn.caption), "lime", proDesPanel_);
  proDesNewBtn_ = MakeButton(ToQt(Form().ProDesNewBtn.caption), "yellow", proDesPanel_);
  proDesOpenBtn_ = MakeButton(ToQt(Form().ProDesOpenBtn.caption), "silver", proDesPanel_);
  proDesSaveBtn_ = MakeButton(ToQt(Form().ProDesSaveBtn.caption), "fuchsia", proDesPanel_);
  proDesInsertStepBtn_ =
      MakeButton(ToQt(Form().ProDesInsertStepBtn.caption), "orange", proDesPanel_);
  QPushButton* buttons[] = {proDesLoadBtn_, proDesEditBtn_, proDesNewBtn_,
                            proDesOpenBtn_, proDesSaveBtn_, proDesInsertStepBtn_};
  // Six buttons 200 pixels apart from x 60: 60, 260, up to 1060, each 160 wide at y 506.
  for (int i = 0; i < 6; ++i) buttons[i]->setGeometry(60 + 200 * i, 506, 160, 56);
  return page;
}

QWidget* MainWindow::BuildDemoPage() {
  auto* page = new QWidget;
  auto* label = new QLabel(QStringLiteral("Send Text :"), page);
  label->setGeometry(20, 20, 100, 24);
  sendEdit_ = new QLineEdit(page);
  sendEdit_->setGeometry(120, 20, 700, 26);
  receiveMemo_ = new QPlainTextEdit(page);
  receiveMemo_->setGeometry(20, 60, 800, 480);
  receiveMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // These three buttons are neither stored nor connected in this code.
  MakeButton(QStringLiteral("Send"), "lime", page)->setGeometry(860, 20, 160, 50);
  MakeButton(QStringLiteral("Receive"), "red", page)->setGeometry(860, 90, 160, 50);
  MakeButton(QStringLiteral("Clear"), "lime", page)->setGeometry(860, 160, 160, 50);
  return page;
}

void MainWindow::BuildComPortPanel(QWidget* parent) {
  comPortPanel_ = MakeFloatingPanel(parent, Form().ComPortPanel.caption, 380, 290);

  auto* box = new QGroupBox(QStringLiteral("Communication"), comPortPanel_);
  box->setGeometry(10, 40, 360, 170);
  auto* portLabel = new QLabel(QStringLiteral("Com Port "), box);
  portLabel->setGeometry(14, 28, 80, 26);
  setComPort_ = new QComboBox(box);
  setComPort_->setGeometry(100, 28, 100, 26);
  // The combo lists the form's SetComPort items in their order, so combo index and item index
  // match.
  for (const auto& item : Form().SetComPort.items) setComPort_->addItem(ToQt(item));

  auto* baudBox = new QGroupBox(QStringLiteral("Baud Rate"), box);
  baudBox->setGeometry(10, 66, 340, 92);
  baudRate_ = new QButtonGroup(this);
  // Three radios to a row: column i % 3 and row i / 3, so item 4 sits at x 120, y 54; each radio's
  // id is its item index.
  for (int i = 0; i < static_cast<int>(Form().BaudRate.items.size()); ++i) {
    auto* radio = new QRadioButton(ToQt(Form().BaudRate.items[i]), baudBox);
    radio->setGeometry(10 + 110 * (i % 3), 24 + 30 * (i / 3), 105, 24);
    baudRate_->addButton(radio, i);
  }
  setComPortOkBtn_ = MakeButton(QStringLiteral("Ok"), "lime", comPortPanel_);
  setComPortOkBtn_->setGeometry(50, 224, 120, 48);
  setComPortCancelBtn_ = MakeButton(QStringLiteral("Cancel"), "red", comPortPanel_);
  setComPortCancelBtn_->setGeometry(210, 224, 120, 48);
}

void MainWindow::BuildCommonUtilityPanel(QWidget* parent) {
  commonUtilityPanel_ = MakeFloatingPanel(parent, Form().CommonUtilityPanel.caption, 420, 320);
}

void MainWindow::BuildLoadingPanel(QWidget* parent) {
  loadParaHVTPanel_ = new QFrame(parent);
  loadParaHVTPanel_->setStyleSheet(QStringLiteral("background: red;"));
  // Centred like the floating panels: 520 by 70 lands at 377 and 268.
  loadParaHVTPanel_->setGeometry((kClientWidth - 520) / 2, (kClientHeight - 70) / 2, 520, 70);
  loadParaHVTLabel_ = new QLabel(loadParaHVTPanel_);
  loadParaHVTLabel_->setGeometry(0, 0, 520, 70);
  loadParaHVTLabel_->setAlignment(Qt::AlignCenter);
  loadParaHVTLabel_->setStyleSheet(
      QStringLiteral("color: white; font-size: 20px; font-weight: bold;"));
}

// Widgets carry the names of their components, so tests and tools can find them.
void MainWindow::NameWidgets() {
  // Every pointer here must already be set, since each one is dereferenced.
  const std::pair<QObject*, const char*> names[] = {
      {pages_, "HVTPag"},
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
      {proDesPanel_, "ProDesPanel"},
      {proDesGroupBox_, "ProDesGroupBox"},
      {proDesGrid_, "ProDesGrid"},
      {proDesLoadBtn_, "ProDesLoadBtn"},
      {proDesEditBtn_, "ProDesEditBtn"},
      {proDesNewBtn_, "ProDesNewBtn"},
      {proDesOpenBtn_, "ProDesOpenBtn"},
      {proDesSaveBtn_, "ProDesSaveBtn"},
      {proDesInsertStepBtn_, "ProDesInsertStepBtn"},
      {sendEdit_, "SendEdit"},
      {receiveMemo_, "ReceiveMemo"},
      {comPortPanel_, "ComPortPanel"},
      {setComPort_, "SetComPort"},
      {setComPortOkBtn_, "SetComPortOkBtn"},
      {setComPortCancelBtn_, "SetComPortCancelBtn"},
      {commonUtilityPanel_, "CommonUtilityPanel"},
      {loadParaHVTPanel_, "LoadParaHVTPanel"},
      {serial1_, "Serial1"},
      {commonUtility1_, "CommonUtility1"},
      {about1_, "About1"},
  };
  for (const auto& [object, name] : names) object->setObjectName(QLatin1String(name));
  // Each baud radio is named after its caption, so a caption "9600" gives "BaudRate9600".
  for (auto* button : baudRate_->buttons()) {
    button->setObjectName(QStringLiteral("BaudRate") + button->text());
  }
}

void MainWindow::BuildMenu() {
  auto* setting = menuBar()->addMenu(QStringLiteral("Setting"));
  // The actions are named later, by NameWidgets.
  serial1_ = setting->addAction(ToQt(Form().Serial1.caption));
  commonUtility1_ = setting->addAction(ToQt(Form().CommonUtility1.caption));
  about1_ = menuBar()->addAction(ToQt(Form().About1.caption));
}

}  // namespace hvt::app
