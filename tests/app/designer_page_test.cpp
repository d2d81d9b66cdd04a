// The procedure grid of the real window, offscreen, driven with the keyboard and the
// drop-down lists as an operator would.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <map>

#include "automation.h"
#include "designer/step_record.h"
#include "main_window.h"

namespace hvt::app {

// Drives the real main window offscreen through the procedure designer grid, using keys and
// drop-down editors the way an operator would. Each test gets a fresh temporary home and window
// from init. init puts the station into the state of a connected HVT-7240 on the designer page
// without any line, then clicks New so the grid is ready for editing. Checks read values back in
// two ways: through the Qt model, whose rows count from 0, and through the form's
// ProDesGrid.Cell(col, row), whose rows count from 1. For example, model row 0 is Cell(col, 1).
// Prompts are answered in advance with QueueAutomatedAnswer.
class DesignerPageTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // This is set once in the process environment before the first init, so it is already in place
  // for every window the tests create.
  void initTestCase() { qputenv("HVT7000_AUTO_ANSWER_MS", "50"); }
  void init();
  void cleanup();
  void aPickedFunctionWritesItsDefaults();
  void aRejectedValueKeepsTheCursorUntilItIsCorrected();
  void addStepAppendsTheCountAsked();
  void saveThenOpenRoundTripsAProcedure();
  void enterInTheLastCellKeepsTheFocusOnTheNewStep();
  void aWholeStepIsTypedWithTabAloneListCellsIncluded();

 private:
  QTableView* Grid() { return window_->findChild<QTableView*>(QStringLiteral("ProDesGrid")); }
  // Note the argument order. Cell takes the column first and a row counted from 1, while
  // model()->index takes the row first and counts from 0.
  const std::string& Cell(int col, int row) { return window_->Form().ProDesGrid.Cell(col, row); }
  // Types into the current cell: the first key opens its editor, the rest go to it.
  // Returns the editor.
  QLineEdit* TypeIntoCurrentCell(const QString& text) {
    // Only the first character is sent as a key to the grid, converted with toLatin1, so the text
    // must not be empty. This key press is what starts the cell's editor.
    QTest::keyClick(Grid(), text.at(0).toLatin1());
    // This takes the first line edit found under the grid. A caller that types twice must first
    // wait for the old editor to disappear, or the new text can go into a stale editor. Returning
    // null lets the caller's QVERIFY fail instead of the test crashing.
    auto* editor = Grid()->findChild<QLineEdit*>();
    if (!editor) return nullptr;
    QTest::keyClicks(editor, text.mid(1));
    return editor;
  }

  // home_ is declared before window_, so window_ is destroyed first, and cleanup resets them in
  // that same order.
  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<MainWindow> window_;
};

void DesignerPageTest::init() {
  home_ = std::make_unique<QTemporaryDir>();
  window_ =
      std::make_unique<MainWindow>(home_->filePath(QStringLiteral("HVT-7000")).toStdString(), "");
  window_->show();
  // The keyboard tests need an active window, otherwise the key clicks do not reach the focused
  // widget.
  QApplication::setActiveWindow(window_.get());
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  // The state is set directly on the form and station, so no simulator or serial line is needed
  // for these tests.
  window_->Handle([](Station& station) {
    HvtForm& form = station.form;
    form.ModelName = "HVT-7240";
    station.link.State = LinkState::Connected;
    form.ProDesPanel.enabled = true;
    form.ActivePage = Page::ProcedureDesigner;
  });
  QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("ProDesNewBtn")),
                    Qt::LeftButton);
  // The New button now reads Cancel, which shows that the grid has entered editing for a new
  // procedure.
  QCOMPARE(window_->findChild<QPushButton*>(QStringLiteral("ProDesNewBtn"))->text(),
           QStringLiteral("Cancel"));
  // Every test starts with the keyboard focus in the grid.
  Grid()->setFocus();
}

void DesignerPageTest::cleanup() {
  window_->Handle([](HvtForm& form) { form.ProDesSaveBtn.enabled = false; });  // no unsaved query
  // The window is destroyed before the temporary directory it was given as its root is removed.
  window_.reset();
  home_.reset();
}

void DesignerPageTest::aPickedFunctionWritesItsDefaults() {
  QTableView* grid = Grid();
  const QModelIndex function = grid->model()->index(0, kColFunction);
  grid->setCurrentIndex(function);
  grid->edit(function);
  auto* list = grid->findChild<QComboBox*>();
  QVERIFY(list);
  // The list offers four functions for this model. GB, the one picked here, is the fourth.
  QCOMPARE(list->count(), 4);
  QCOMPARE(list->itemText(3), QStringLiteral("GB"));
  list->setCurrentIndex(3);
  // setCurrentIndex does not emit activated, so the signal is emitted by hand to commit the choice
  // as a user's pick would.
  Q_EMIT list->activated(3);
  QCOMPARE(Cell(kColFunction, 1), std::string("GB"));
  // Picking GB writes that function's defaults into the step: 3.00 in the test value and A in its
  // unit.
  QCOMPARE(Cell(kColTestValue, 1), std::string("3.00"));
  QCOMPARE(Cell(kColTestUnit, 1), std::string("A"));
  QCOMPARE(grid->model()->index(0, kColTestValue).data().toString(), QStringLiteral("3.00"));
  // For GB the ramp cell becomes read-only.
  QVERIFY(!(grid->model()->flags(grid->model()->index(0, kColRamp)) & Qt::ItemIsEditable));
}

void DesignerPageTest::aRejectedValueKeepsTheCursorUntilItIsCorrected() {
  QTableView* grid = Grid();
  grid->setCurrentIndex(grid->model()->index(0, kColHiSet));
  QLineEdit* editor = TypeIntoCurrentCell(QStringLiteral("500"));
  QVERIFY(editor);
  QCOMPARE(editor->text(), QStringLiteral("500"));
  QTest::keyClick(editor, Qt::Key_Tab);  // move away with the keyboard
  // The rejection is waited for because it may only appear after the Tab has been handled. The
  // value is refused: the cell is emptied, the cursor stays on it, and no message box opens.
  QTRY_VERIFY(window_->Form().InputInvalid);
  QCOMPARE(Cell(kColHiSet, 1), std::string());
  QCOMPARE(grid->currentIndex().column(), int(kColHiSet));
  QVERIFY(!window_->Form().ValidationMessageOpen);
  // The highlight is on the emptied cell, where typing goes, not on the cell moved to.
  QTRY_COMPARE(grid->selectionModel()->selectedIndexes(),
               QModelIndexList{grid->model()->index(0, kColHiSet)});

  // This wait makes sure the next TypeIntoCurrentCell finds the new editor and not the rejected
  // one.
  QTRY_VERIFY(!Grid()->findChild<QLineEdit*>());  // the old editor is gone
  editor = TypeIntoCurrentCell(QStringLiteral("5"));
  QVERIFY(editor);
  QTest::keyClick(editor, Qt::Key_Return);
  // The corrected 5 is stored formatted as 5.00. Enter then moves the cursor on to the unit
  // column.
  QCOMPARE(Cell(kColHiSet, 1), std::string("5.00"));
  QVERIFY(!window_->Form().InputInvalid);
  QCOMPARE(grid->currentIndex().column(), int(kColHiUnit));
}

void DesignerPageTest::addStepAppendsTheCountAsked() {
  // The answer 3 is the number of steps to add. One step plus three gives four rows, and the last
  // one is numbered 4.
  QueueAutomatedAnswer("3");
  QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("ProDesInsertStepBtn")),
                    Qt::LeftButton);
  QCOMPARE(Grid()->model()->rowCount(), 4);
  QCOMPARE(Grid()->model()->index(3, kColStep).data().toString(), QStringLiteral("4"));
}

void DesignerPageTest::saveThenOpenRoundTripsAProcedure() {
  // Two steps are added, giving three rows, and only the second gets a name.
  QueueAutomatedAnswer("2");
  QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("ProDesInsertStepBtn")),
                    Qt::LeftButton);
  QTableView* grid = Grid();
  grid->setCurrentIndex(grid->model()->index(1, kColStepName));
  QLineEdit* editor = TypeIntoCurrentCell(QStringLiteral("Second"));
  QVERIFY(editor);
  QTest::keyClick(editor, Qt::Key_Return);
  QCOMPARE(Cell(kColStepName, 2), std::string("Second"));

  const QString path = home_->filePath(QStringLiteral("HVT-7000/ProcedureDesigner/line3"));
  // The answer is given without a suffix, and the save appends _ProDes.txt to it. A successful
  // save disables Save and shows the file name as the group box title.
  QueueAutomatedAnswer(FromQt(path));
  QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("ProDesSaveBtn")),
                    Qt::LeftButton);
  QVERIFY(QFile::exists(path + QStringLiteral("_ProDes.txt")));
  QVERIFY(!window_->findChild<QPushButton*>(QStringLiteral("ProDesSaveBtn"))->isEnabled());
  QCOMPARE(window_->findChild<QGroupBox*>(QStringLiteral("ProDesGroupBox"))->title(),
           QStringLiteral("line3_ProDes.txt"));

  // A new procedure replaces it on screen; Open brings the saved one back.
  QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("ProDesNewBtn")),
                    Qt::LeftButton);
  QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("ProDesNewBtn")),
                    Qt::LeftButton);  // Cancel: view mode, one step
  QCOMPARE(grid->model()->rowCount(), 1);
  // Open is given the full file name including the suffix. All three rows come back, the unnamed
  // third step with function ACW.
  QueueAutomatedAnswer(FromQt(path + QStringLiteral("_ProDes.txt")));
  QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("ProDesOpenBtn")),
                    Qt::LeftButton);
  QCOMPARE(grid->model()->rowCount(), 3);
  QCOMPARE(grid->model()->index(1, kColStepName).data().toString(), QStringLiteral("Second"));
  QCOMPARE(grid->model()->index(2, kColFunction).data().toString(), QStringLiteral("ACW"));
}

// Enter in the last cell appends a step; the keyboard stays in the grid, on the new step.
void DesignerPageTest::enterInTheLastCellKeepsTheFocusOnTheNewStep() {
  QTableView* grid = Grid();
  // kColGround is the last column of a step.
  grid->setCurrentIndex(grid->model()->index(0, kColGround));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTRY_COMPARE(grid->model()->rowCount(), 2);
  QWidget* focus = QApplication::focusWidget();
  // The focus may be the grid itself or an editor inside it. On failure, the message names the
  // focused widget's class.
  QVERIFY2(focus && (focus == grid || grid->isAncestorOf(focus)),
           focus ? focus->metaObject()->className() : "no focus");
  QCOMPARE(grid->currentIndex().row(), 1);
  QCOMPARE(grid->currentIndex().column(), static_cast<int>(kColStepName));
}

// Tab alone through a whole step: text cells typed over, list cells left closed (Down
// changes the choice, Tab keeps the cell's value), then Enter past the last cell and on
// typing into the new step.
void DesignerPageTest::aWholeStepIsTypedWithTabAloneListCellsIncluded() {
  QTableView* grid = Grid();
  grid->setCurrentIndex(grid->model()->index(0, kColStepName));
  // Only these columns are typed into. Every other cell is passed with Tab alone.
  const std::map<int, QString> typed = {{kColStepName, QStringLiteral("Hipot")},
                                        {kColTestValue, QStringLiteral("1.2")},
                                        {kColHiSet, QStringLiteral("4")},
                                        {kColTimer, QStringLiteral("2")}};
  // The frequency is remembered here so the test can later confirm that Down changed it.
  const std::string frequency = Cell(kColFreq, 1);
  int lists = 0;
  for (int moves = 0; grid->currentIndex().column() != kColGround; ++moves) {
    // This guard stops the loop if Tab never reaches the Ground column.
    QVERIFY2(moves < 30, "Tab does not reach the last cell");
    const int column = grid->currentIndex().column();
    if (typed.count(column)) QVERIFY(TypeIntoCurrentCell(typed.at(column)));
    QTest::qWait(1);  // a list cell opens its editor once the move is done
    if (auto* list = qobject_cast<QComboBox*>(QApplication::focusWidget())) {
      QVERIFY2(!list->view()->isVisible(), "a list cell opened its list by itself");
      // Down is pressed only on the frequency list. The other list cells are left as they are.
      if (column == kColFreq) QTest::keyClick(list, Qt::Key_Down);
      ++lists;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The move may happen after the key has been handled, so it is waited for.
    QTRY_VERIFY(grid->currentIndex().column() != column);
    QVERIFY(!window_->Form().InputInvalid);
  }
  // At least five of the cells passed were list cells.
  QVERIFY(lists >= 5);
  QCOMPARE(Cell(kColStepName, 1), std::string("Hipot"));
  QCOMPARE(Cell(kColFunction, 1), std::string("ACW"));  // Tab kept it
  QVERIFY(Cell(kColFreq, 1) != frequency);              // Down changed it
  // The typed text is stored formatted: 1.2 becomes 1.200 and 4 becomes 4.00.
  QCOMPARE(Cell(kColTestValue, 1), std::string("1.200"));
  QCOMPARE(Cell(kColHiSet, 1), std::string("4.00"));

  // This gives the Ground cell's list editor time to open before Enter is sent to the focused
  // widget.
  QTest::qWait(1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTRY_COMPARE(grid->model()->rowCount(), 2);
  // The step appended by Enter becomes current at its name column, ready for typing.
  QTRY_COMPARE(grid->currentIndex(), grid->model()->index(1, kColStepName));
  QLineEdit* editor = TypeIntoCurrentCell(QStringLiteral("Next"));
  QVERIFY(editor);
  QTest::keyClick(editor, Qt::Key_Return);
  QCOMPARE(Cell(kColStepName, 2), std::string("Next"));
}

}  // namespace hvt::app

QTEST_MAIN(hvt::app::DesignerPageTest)
#include "designer_page_test.moc"
