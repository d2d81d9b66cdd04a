// The procedure grid of the real window, offscreen, driven with the keyboard and the
// drop-down lists as an operator would.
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

#include "automation.h"
#include "designer/step_record.h"
#include "main_window.h"

namespace hvt::app {

class DesignerPageTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { qputenv("HVT7000_AUTO_ANSWER_MS", "50"); }
  void init();
  void cleanup();
  void aPickedFunctionWritesItsDefaults();
  void aRejectedValueKeepsTheCursorUntilItIsCorrected();
  void addStepAppendsTheCountAsked();
  void saveThenOpenRoundTripsAProcedure();
  void enterInTheLastCellKeepsTheFocusOnTheNewStep();

 private:
  QTableView* Grid() { return window_->findChild<QTableView*>(QStringLiteral("ProDesGrid")); }
  const std::string& Cell(int col, int row) { return window_->Form().ProDesGrid.Cell(col, row); }
  // Types into the current cell: the first key opens its editor, the rest go to it.
  // Returns the editor.
  QLineEdit* TypeIntoCurrentCell(const QString& text) {
    QTest::keyClick(Grid(), text.at(0).toLatin1());
    auto* editor = Grid()->findChild<QLineEdit*>();
    if (!editor) return nullptr;
    QTest::keyClicks(editor, text.mid(1));
    return editor;
  }

  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<MainWindow> window_;
};

void DesignerPageTest::init() {
  home_ = std::make_unique<QTemporaryDir>();
  window_ =
      std::make_unique<MainWindow>(home_->filePath(QStringLiteral("HVT-7000")).toStdString(), "");
  window_->show();
  QApplication::setActiveWindow(window_.get());
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  window_->Handle([](Station& station) {
    HvtForm& form = station.form;
    form.ModelName = "HVT-7240";
    station.link.State = LinkState::Connected;
    form.ProDesPanel.enabled = true;
    form.ActivePage = Page::ProcedureDesigner;
  });
  QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("ProDesNewBtn")),
                    Qt::LeftButton);
  QCOMPARE(window_->findChild<QPushButton*>(QStringLiteral("ProDesNewBtn"))->text(),
           QStringLiteral("Cancel"));
  Grid()->setFocus();
}

void DesignerPageTest::cleanup() {
  window_->Handle([](HvtForm& form) { form.ProDesSaveBtn.enabled = false; });  // no unsaved query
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
  QCOMPARE(list->count(), 4);
  QCOMPARE(list->itemText(3), QStringLiteral("GB"));
  list->setCurrentIndex(3);
  Q_EMIT list->activated(3);
  QCOMPARE(Cell(kColFunction, 1), std::string("GB"));
  QCOMPARE(Cell(kColTestValue, 1), std::string("3.00"));
  QCOMPARE(Cell(kColTestUnit, 1), std::string("A"));
  QCOMPARE(grid->model()->index(0, kColTestValue).data().toString(), QStringLiteral("3.00"));
  QVERIFY(!(grid->model()->flags(grid->model()->index(0, kColRamp)) & Qt::ItemIsEditable));
}

void DesignerPageTest::aRejectedValueKeepsTheCursorUntilItIsCorrected() {
  QTableView* grid = Grid();
  grid->setCurrentIndex(grid->model()->index(0, kColHiSet));
  QLineEdit* editor = TypeIntoCurrentCell(QStringLiteral("500"));
  QVERIFY(editor);
  QCOMPARE(editor->text(), QStringLiteral("500"));
  QTest::keyClick(editor, Qt::Key_Tab);  // move away with the keyboard
  QTRY_VERIFY(window_->Form().InputInvalid);
  QCOMPARE(Cell(kColHiSet, 1), std::string());
  QCOMPARE(grid->currentIndex().column(), int(kColHiSet));
  QVERIFY(!window_->Form().ValidationMessageOpen);

  QTRY_VERIFY(!Grid()->findChild<QLineEdit*>());  // the old editor is gone
  editor = TypeIntoCurrentCell(QStringLiteral("5"));
  QVERIFY(editor);
  QTest::keyClick(editor, Qt::Key_Return);
  QCOMPARE(Cell(kColHiSet, 1), std::string("5.00"));
  QVERIFY(!window_->Form().InputInvalid);
  QCOMPARE(grid->currentIndex().column(), int(kColHiUnit));
}

void DesignerPageTest::addStepAppendsTheCountAsked() {
  QueueAutomatedAnswer("3");
  QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("ProDesInsertStepBtn")),
                    Qt::LeftButton);
  QCOMPARE(Grid()->model()->rowCount(), 4);
  QCOMPARE(Grid()->model()->index(3, kColStep).data().toString(), QStringLiteral("4"));
}

void DesignerPageTest::saveThenOpenRoundTripsAProcedure() {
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
  grid->setCurrentIndex(grid->model()->index(0, kColGround));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTRY_COMPARE(grid->model()->rowCount(), 2);
  QWidget* focus = QApplication::focusWidget();
  QVERIFY2(focus && (focus == grid || grid->isAncestorOf(focus)),
           focus ? focus->metaObject()->className() : "no focus");
  QCOMPARE(grid->currentIndex().row(), 1);
  QCOMPARE(grid->currentIndex().column(), static_cast<int>(kColStepName));
}

}  // namespace hvt::app

QTEST_MAIN(hvt::app::DesignerPageTest)
#include "designer_page_test.moc"
