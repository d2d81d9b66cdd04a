#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>

#include "grid_model.h"
#include "link/link_status.h"
#include "link/port_panel.h"
#include "port_watcher.h"
#include "run/receive.h"
#include "station/session.h"

namespace hvt::app {
namespace {

Page PageOf(int index) {
  return index == 0 ? Page::TestMonitor : index == 1 ? Page::ProcedureDesigner : Page::Demo;
}

int IndexOf(Page page) {
  return page == Page::TestMonitor ? 0 : page == Page::ProcedureDesigner ? 1 : 2;
}

void ShowButton(QPushButton* widget, const Button& button) {
  widget->setText(ToQt(button.caption));
  widget->setEnabled(button.enabled);
  widget->setToolTip(ToQt(button.hint));
}

void ShowLabel(QLabel* widget, const Label& label) {
  widget->setText(ToQt(label.caption));
  widget->setVisible(label.visible);
  widget->move(label.left, label.top);
}

}  // namespace

MainWindow::MainWindow(const std::string& dataRoot, const std::string& programFile)
    : ui_(this), port_(MakeSerialPort(dataRoot)) {
  form_ = std::make_unique<HvtForm>(ui_, clock_, *port_);
  const QLocale system = QLocale::system();
  const QString decimal = system.decimalPoint();
  const QString group = system.groupSeparator();
  ApplyLocaleSeparators(Form(), decimal.isEmpty() ? '.' : decimal.at(0).toLatin1(),
                        group.isEmpty() ? ',' : group.at(0).toLatin1());
  QLocale::setDefault(QLocale::c());  // every number shown or parsed uses '.'
  InitSession(Form(), {dataRoot, programFile});

  port_->SetRxCharHandler([this](int count) { HVTComRxChar(Form(), count); });
  portWatcher_ = new PortWatcher(
      *port_,
      [this] {
        HVTComLineLost(Form());
        Render();
      },
      this);

  BuildWidgets();
  Connect();
  Render();
}

// The widgets and grid models read the form: they go before it does.
MainWindow::~MainWindow() {
  delete portWatcher_;
  hide();
  delete takeCentralWidget();
  delete testResultModel_;
  delete proDesModel_;
}

template <typename Handler>
void MainWindow::Handle(Handler&& handler) {
  handler(Form());
  Render();
}

void MainWindow::Connect() {
  connect(serial1_, &QAction::triggered, this, [this] { Handle(Serial1Click); });
  connect(about1_, &QAction::triggered, this, [this] { Handle(About1Click); });
  connect(setComPortOkBtn_, &QPushButton::clicked, this, [this] {
    ReadPanelChoices();
    Handle(SetComPortOkBtnClick);
  });
  connect(setComPortCancelBtn_, &QPushButton::clicked, this, [this] {
    ReadPanelChoices();
    Handle(SetComPortCancelBtnClick);
  });
  connect(pages_, &QTabWidget::currentChanged, this, &MainWindow::OnPageChanged);
}

void MainWindow::ReadPanelChoices() {
  Form().SetComPort.index = setComPort_->currentIndex();
  Form().BaudRate.index = baudRate_->checkedId();
}

void MainWindow::OnPageChanged(int index) {
  if (rendering_) return;
  Form().ActivePage = PageOf(index);
  Handle(HVTPagChange);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (FormCloseQuery(Form())) {
    event->accept();
  } else {
    event->ignore();
  }
  Render();
}

void MainWindow::RestoreAndRaise() {
  if (AutomatedRun()) std::fprintf(stderr, "[raise]\n");
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
  if (QWidget* popup = QApplication::activeModalWidget()) popup->raise();
}

void MainWindow::Render() {
  rendering_ = true;
  HvtForm& form = Form();
  setWindowTitle(ToQt(form.Caption));
  statusBar()->showMessage(ToQt(form.StatusBar));
  pages_->setCurrentIndex(IndexOf(form.ActivePage));
  pages_->setEnabled(form.HVTPagEnabled);

  serial1_->setEnabled(form.Serial1.enabled);
  commonUtility1_->setEnabled(form.CommonUtility1.enabled);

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

  proDesPanel_->setEnabled(form.ProDesPanel.enabled);
  proDesGroupBox_->setTitle(ToQt(form.ProDesGroupBox.caption));
  ShowButton(proDesLoadBtn_, form.ProDesLoadBtn);
  ShowButton(proDesEditBtn_, form.ProDesEditBtn);
  ShowButton(proDesNewBtn_, form.ProDesNewBtn);
  ShowButton(proDesOpenBtn_, form.ProDesOpenBtn);
  ShowButton(proDesSaveBtn_, form.ProDesSaveBtn);
  ShowButton(proDesInsertStepBtn_, form.ProDesInsertStepBtn);
  proDesModel_->Refresh();

  sendEdit_->setText(ToQt(form.SendEdit.text));
  if (receiveMemo_->toPlainText() != ToQt(form.ReceiveMemo)) {
    receiveMemo_->setPlainText(ToQt(form.ReceiveMemo));
  }

  comPortPanel_->setVisible(form.ComPortPanel.visible);
  if (form.ComPortPanel.visible) comPortPanel_->raise();
  setComPort_->setCurrentIndex(form.SetComPort.index);
  if (auto* radio = baudRate_->button(form.BaudRate.index)) radio->setChecked(true);
  commonUtilityPanel_->setVisible(form.CommonUtilityPanel.visible);
  loadParaHVTPanel_->setVisible(form.LoadParaHVTPanel.visible);
  loadParaHVTLabel_->setText(ToQt(form.LoadParaHVTPanel.caption));
  if (!form.FocusedControl.empty()) {
    if (auto* widget = findChild<QWidget*>(ToQt(form.FocusedControl))) widget->setFocus();
    form.FocusedControl.clear();
  }
  rendering_ = false;
}

}  // namespace hvt::app
