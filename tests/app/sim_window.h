// A real window, offscreen, on hvt7000-sim on a pseudo-terminal: connected, with a
// procedure downloaded, for the window tests that run tests.
#pragma once

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "designer/step_record.h"
#include "download/download.h"
#include "files/procedure_buttons.h"
#include "link/pace.h"
#include "main_window.h"
#include "sim_process.h"

namespace hvt::testing {

// A window on a simulator started with `simArguments`, connected, with `steps` default
// steps downloaded, on the monitor page.
class SimWindow {
 public:
  // The fast pace unless a case needs the standard one's waits (`fastGapMs` -1): what the
  // window shows does not depend on the pace, and the suite stays quick.
  SimWindow(std::vector<std::string> simArguments, int steps, const std::string& timer = "",
            const std::string& procedureFile = "", int fastGapMs = kDefaultFastGapMs)
      : root_(home_.filePath(QStringLiteral("HVT-7000")).toStdString()),
        sim_(HVT_SIM_PROGRAM, root_ + "/ports", WithPort(std::move(simArguments))),
        window(root_, "", "", fastGapMs) {
    ready = sim_.WaitFor(root_ + "/ports/COM1");
    window.show();
    QApplication::setActiveWindow(&window);
    window.findChild<QAction*>(QStringLiteral("SerialPortMenu"))->trigger();
    window.findChild<QComboBox*>(QStringLiteral("SetComPort"))->setCurrentIndex(0);
    window.findChild<QRadioButton*>(QStringLiteral("BaudRate115200"))->setChecked(true);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("SetComPortOkBtn")),
                      Qt::LeftButton);
    ready = ready && window.TheStation().link.Connected();
    if (!procedureFile.empty()) {
      window.Handle([&](Run& run) {
        OpenProcedureFile(run, procedureFile);
        ProDesLoadBtnClick(run.form);
      });
      return;
    }
    window.Handle([steps, timer](HvtForm& form) {
      form.ProDesGrid.SetRowCount(steps + 1);
      for (int row = 1; row <= steps; ++row) {
        WriteDefaultStep(form, row);
        if (!timer.empty()) form.ProDesGrid.SetCell(kColTimer, row, timer);
      }
      RenumberSteps(form.ProDesGrid);
      ProDesLoadBtnClick(form);
    });
  }
  bool Loaded() {
    return QTest::qWaitFor([this] { return window.TheStation().run.Downloaded; }, 30000);
  }
  void ShowMonitor() {
    window.Handle([](HvtForm& form) { form.ActivePage = Page::TestMonitor; });
  }
  QLabel* Label(const char* name) { return window.findChild<QLabel*>(QLatin1String(name)); }
  const std::string& Root() const { return root_; }

  bool ready = false;

 private:
  static std::vector<std::string> WithPort(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--port", "1"});
    return arguments;
  }
  QTemporaryDir home_;
  std::string root_;
  testing::SimProcess sim_;

 public:
  app::MainWindow window;
};

}  // namespace hvt::testing
