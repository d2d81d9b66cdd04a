// Nothing lost by one key, in the real window offscreen: New and Open over an unsaved
// procedure ask, a deleted step comes back with Ctrl+Z, Clear and a single run over rows
// neither saved nor stored ask; and what the station remembers after a restart.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "automation.h"
#include "designer/step_record.h"
#include "download/download.h"
#include "files/procedure_buttons.h"
#include "files/procedure_file.h"
#include "link/connection.h"
#include "main_window.h"
#include "run/result_table.h"
#include "run/run_control.h"
#include "sim_process.h"

namespace hvt::app {

// Each case builds its own MainWindow under a fresh QTemporaryDir, so no procedure, port choice or
// result rows carry from one case to the next, except through the settings that the restart case
// points at its own folder.
class NothingLostTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Boxes are answered by the test itself; the automatic answer only ends a forgotten one.
  void initTestCase() { qputenv("HVT7000_AUTO_ANSWER_MS", "3000"); }
  void newAndOpenAskOverAnUnsavedProcedure();
  void ctrlZBringsBackADeletedStep();
  void clearAndASingleStartAskOverRowsNotKept();
  void thePortAndTheProcedureAreRememberedAfterARestart();
};

namespace {

// Answers the next message box with `button` and gives its text.
class BoxAnswerer {
 public:
  // The timer keeps running for as long as the answerer lives, so it answers every box that
  // becomes the active modal widget, not just the first one, and it appends each box's text to
  // texts in the order the boxes appeared.
  explicit BoxAnswerer(QMessageBox::StandardButton button) {
    QObject::connect(&timer_, &QTimer::timeout, [this, button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // Polls that find no modal widget, or one that is not a QMessageBox, do nothing and wait for
      // the next tick.
      if (!box) return;
      texts << box->text();
      // A box that lacks the requested button is still closed through accept(), so a wrong guess
      // about its buttons cannot leave the test blocked behind it.
      if (QAbstractButton* answer = box->button(button)) {
        answer->click();
      } else {
        box->accept();
      }
    });
    timer_.start(20);
  }
  // The text of each answered box, oldest first; the tests compare both the count and the exact
  // question.
  QStringList texts;

 private:
  // The timer belongs to the answerer, so answering stops when the answerer leaves scope.
  QTimer timer_;
};

// Finds the button by object name; findChild gives nullptr when no child has that name.
QPushButton* Button(MainWindow& window, const char* name) {
  return window.findChild<QPushButton*>(QLatin1String(name));
}

// A window whose designer is connected (no instrument needed for editing).
void ConnectedDesigner(MainWindow& window) {
  // The station is set to Connected and the designer page is enabled directly through Handle, so
  // no serial port or simulator is needed to edit procedures.
  window.show();
  window.Handle([](Station& station) {
    station.form.ModelName = "HVT-7240";
    station.link.State = LinkState::Connected;
    station.form.ProDesPanel.enabled = true;
    station.form.ActivePage = Page::ProcedureDesigner;
  });
}

}  // namespace

void NothingLostTest::newAndOpenAskOverAnUnsavedProcedure() {
  QTemporaryDir home;
  MainWindow window(home.filePath(QStringLiteral("HVT-7000")).toStdString(), "");
  ConnectedDesigner(window);
  QTest::mouseClick(Button(window, "ProDesNewBtn"), Qt::LeftButton);  // edit
  window.Handle([](HvtForm& form) { form.ProDesGrid.SetCell(kColStepName, 1, "Mine"); });
  QTest::mouseClick(Button(window, "ProDesNewBtn"), Qt::LeftButton);  // Cancel keeps it
  BoxAnswerer cancel(QMessageBox::Cancel);
  QTest::mouseClick(Button(window, "ProDesNewBtn"), Qt::LeftButton);
  QTest::mouseClick(Button(window, "ProDesOpenBtn"), Qt::LeftButton);
  // Only the New and Open clicks made after the answerer exists are counted: two questions, both
  // cancelled, the first being the discard question.
  QCOMPARE(cancel.texts.size(), 2);
  QCOMPARE(cancel.texts[0], QString::fromLatin1(kDiscardProcedureQuestion.data()));
  // Row 1 still holds the edited name, so neither cancelled question touched the unsaved
  // procedure.
  QCOMPARE(window.Form().ProDesGrid.Cell(kColStepName, 1), std::string("Mine"));
  window.Handle([](HvtForm& form) { form.ProDesSaveBtn.enabled = false; });
}

void NothingLostTest::ctrlZBringsBackADeletedStep() {
  QTemporaryDir home;
  MainWindow window(home.filePath(QStringLiteral("HVT-7000")).toStdString(), "");
  ConnectedDesigner(window);
  // Qt delivers shortcuts such as Ctrl+Z only to the active window, and an offscreen window is not
  // made active on its own.
  QApplication::setActiveWindow(&window);
  QTest::mouseClick(Button(window, "ProDesNewBtn"), Qt::LeftButton);
  window.Handle([](HvtForm& form) {
    // Row 0 of the form grid is not a step, so four rows hold steps 1 to 3; step 2, named
    // "Middle", is form row 2.
    form.ProDesGrid.SetRowCount(4);
    for (int row = 1; row <= 3; ++row) WriteDefaultStep(form, row);
    RenumberSteps(form.ProDesGrid);
    form.ProDesGrid.SetCell(kColStepName, 2, "Middle");
    form.StepCount = 3;
  });
  auto* grid = window.findChild<QTableView*>(QStringLiteral("ProDesGrid"));
  grid->setFocus();
  // View row 1 shows form row 2, the "Middle" step, because the view starts one row below the form
  // grid.
  grid->setCurrentIndex(grid->model()->index(1, kColStep));
  // Delete removes the current step, so the form grid drops from 4 rows to 3.
  QTest::keyClick(grid, Qt::Key_Delete);
  QCOMPARE(window.Form().ProDesGrid.RowCount(), 3);
  QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
  // Undo brings the row count back to 4 and puts "Middle" at form row 2 and view row 1, which
  // means the step returns to its old place and is not appended at the end.
  QCOMPARE(window.Form().ProDesGrid.RowCount(), 4);
  QCOMPARE(window.Form().ProDesGrid.Cell(kColStepName, 2), std::string("Middle"));
  QCOMPARE(grid->model()->data(grid->model()->index(1, kColStepName)).toString(),
           QStringLiteral("Middle"));
  window.Handle([](HvtForm& form) { form.ProDesSaveBtn.enabled = false; });
}

void NothingLostTest::clearAndASingleStartAskOverRowsNotKept() {
  QTemporaryDir home;
  const std::string root = home.filePath(QStringLiteral("HVT-7000")).toStdString();
  // The simulator creates its pseudo-terminal under root/ports; WaitFor blocks until COM1 exists,
  // so the serial dialog's OK has a device to open.
  testing::SimProcess sim(HVT_SIM_PROGRAM, root + "/ports", {"--port", "1", "--speed", "20"});
  QVERIFY(sim.WaitFor(root + "/ports/COM1"));
  // A store that cannot be written: the rows are kept nowhere but on screen.
  MainWindow window(root, "", "", -1, {"/proc/none/results.db", "", false, false});
  window.show();
  // The answerer is created before connecting, so any box raised on the way is answered Cancel;
  // texts is cleared after the run so that only the Clear and Start questions are counted.
  BoxAnswerer cancel(QMessageBox::Cancel);
  window.findChild<QAction*>(QStringLiteral("SerialPortMenu"))->trigger();
  QTest::mouseClick(Button(window, "SetComPortOkBtn"), Qt::LeftButton);
  QVERIFY(window.TheStation().link.Connected());
  window.Handle([](HvtForm& form) {
    WriteDefaultStep(form, 1);
    ProDesLoadBtnClick(form);
  });
  // The default step must finish downloading before Start can run it; the wait allows up to 30 s.
  QTRY_VERIFY_WITH_TIMEOUT(window.TheStation().run.Downloaded, 30000);
  window.Handle([](HvtForm& form) { form.ActivePage = Page::TestMonitor; });
  QTest::mouseClick(Button(window, "StartBtn"), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(window.TheStation().run.RunEnded(), 30000);
  cancel.texts.clear();
  QTest::mouseClick(Button(window, "ClearTestResultBtn"), Qt::LeftButton);
  QTRY_COMPARE(cancel.texts.size(), 1);
  QCOMPARE(cancel.texts[0], QString::fromLatin1(kClearResultsQuestion.data()));
  // Cancelling Clear keeps the PASS row, which exists only on screen because the store cannot be
  // written.
  QCOMPARE(window.Form().TestResultGrid.Cell(kResultJudgement, 1), std::string("PASS"));
  window.Handle([](HvtForm& form) { form.TestModeRadio.index = 0; });  // Single
  QTest::mouseClick(Button(window, "StartBtn"), Qt::LeftButton);
  QTRY_COMPARE(cancel.texts.size(), 2);
  QCOMPARE(cancel.texts[1], QString::fromLatin1(kStartClearsResultsQuestion.data()));
  // Cancelling the single-run question leaves no run started, so the unkept rows survive.
  QVERIFY(!window.TheStation().run.Running());
}

void NothingLostTest::thePortAndTheProcedureAreRememberedAfterARestart() {
  QTemporaryDir home;
  // Points the settings location into the temporary folder, so the first window writes its port
  // and procedure there and the restarted window reads them back from the same place.
  qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
  const std::string root = home.filePath(QStringLiteral("HVT-7000")).toStdString();
  testing::SimProcess sim(HVT_SIM_PROGRAM, root + "/ports", {"--port", "2"});
  QVERIFY(sim.WaitFor(root + "/ports/COM2"));
  const std::string procedure = home.filePath(QStringLiteral("line7_ProDes.txt")).toStdString();
  {
    MainWindow window(root, "", "", -1, {"", "", false, true});
    window.show();
    window.findChild<QAction*>(QStringLiteral("SerialPortMenu"))->trigger();
    // Selects the second port in the list, which the restarted window must report as index 1.
    window.findChild<QComboBox*>(QStringLiteral("SetComPort"))->setCurrentIndex(1);
    // Checking 9600 baud is read back after the restart as BaudRate index 0.
    window.findChild<QRadioButton*>(QStringLiteral("BaudRate9600"))->setChecked(true);
    QTest::mouseClick(Button(window, "SetComPortOkBtn"), Qt::LeftButton);
    QVERIFY(window.TheStation().link.Connected());
    window.Handle([&procedure](Run& run) {
      run.form.ProDesGrid.SetCell(kColStepName, 1, "Remembered");
      std::ofstream(procedure) << "";
      // The procedure is written and then opened, so ProcedurePath names this file when the first
      // window closes.
      WriteProcedureFile(run.form, procedure);
      OpenProcedureFile(run, procedure);
    });
    QCOMPARE(window.Form().ProcedurePath, procedure);
    // The instrument is released before the inner scope destroys the first window.
    window.Handle(ReleaseInstrument);
  }
  MainWindow restarted(root, "", "", -1, {"", "", false, true});
  QCOMPARE(restarted.Form().SetComPort.index, 1);
  QCOMPARE(restarted.Form().BaudRate.index, 0);
  // The port is remembered but not reconnected; the operator still has to press OK.
  QVERIFY2(!restarted.TheStation().link.Connected(), "Ok is still needed");
  QCOMPARE(restarted.Form().ProDesGrid.Cell(kColStepName, 1), std::string("Remembered"));
  // The group box caption shows the file name only, without its folder.
  QCOMPARE(restarted.Form().ProDesGroupBox.caption, std::string("line7_ProDes.txt"));
}

}  // namespace hvt::app

// QTEST_MAIN creates a QApplication, which the widget tests need.
QTEST_MAIN(hvt::app::NothingLostTest)
#include "nothing_lost_test.moc"
