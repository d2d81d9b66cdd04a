// The monitor page of the real window, offscreen, against hvt7000-sim on a pseudo-terminal:
// the unit's verdict at a glance after a run, F5 and Esc, the unit's serial number, every
// result cell readable.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "designer/step_record.h"
#include "download/download.h"
#include "files/procedure_buttons.h"
#include "instrument/vocabulary.h"
#include "main_window.h"
#include "records/station_store.h"
#include "sim_window.h"

namespace hvt::app {

class MonitorPageTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { qputenv("HVT7000_AUTO_ANSWER_MS", "50"); }
  void theUnitsVerdictShowsAfterAPassingAndAFailingRun();
  void f5StartsAndEscStopsWhateverHasTheFocus();
  void enterAfterTheSerialNumberMovesToStart();
  void everyResultCellOfAFinishedRunIsReadableInFull();
  void stopDuringAStepsStartSwitchesNoTestOn();
  void threeUnitsScannedOneAfterAnotherWithoutTheMouse();
};

using testing::SimWindow;

void MonitorPageTest::theUnitsVerdictShowsAfterAPassingAndAFailingRun() {
  for (const bool failing : {false, true}) {
    std::vector<std::string> arguments = {"--speed", "20"};
    if (failing) arguments.insert(arguments.end(), {"--scenario", "fail"});
    SimWindow bench(arguments, 2);
    QVERIFY(bench.ready);
    QVERIFY(bench.Loaded());
    bench.ShowMonitor();
    bench.window.Handle([](HvtForm& form) { form.DutSerialEdit.text = "4711"; });
    QVERIFY(!bench.Label("UnitVerdict")->isVisible());
    QTest::mouseClick(bench.window.findChild<QPushButton*>(QStringLiteral("StartBtn")),
                      Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(bench.Label("UnitVerdict")->isVisible(), 30000);
    const QString details = bench.Label("UnitVerdictDetails")->text();
    QCOMPARE(bench.Label("UnitVerdict")->text(),
             failing ? QStringLiteral("FAIL") : QStringLiteral("PASS"));
    QVERIFY2(details.contains(QStringLiteral("Serial No. 4711")), qPrintable(details));
    QVERIFY2(details.contains(failing ? QStringLiteral("Loop 1: 0 passed, 2 failed")
                                      : QStringLiteral("Loop 1: 2 passed, 0 failed")),
             qPrintable(details));
  }
}

void MonitorPageTest::f5StartsAndEscStopsWhateverHasTheFocus() {
  SimWindow bench({}, 1, "30.0");
  QVERIFY(bench.ready);
  QVERIFY(bench.Loaded());
  bench.ShowMonitor();
  auto* loop = bench.window.findChild<QLineEdit*>(QStringLiteral("LoopEdit"));
  loop->setFocus();
  QTest::keyClick(loop, Qt::Key_F5);
  QTRY_VERIFY_WITH_TIMEOUT(bench.window.TheStation().run.Running(), 5000);
  auto* serial = bench.window.findChild<QLineEdit*>(QStringLiteral("DutSerialEdit"));
  serial->setFocus();
  QTest::keyClick(serial, Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(!bench.window.TheStation().run.Running(), 5000);
  QLabel* verdict = bench.Label("UnitVerdict");
  QCOMPARE(verdict->text(), QStringLiteral("STOPPED"));
  verdict->ensurePolished();
  QVERIFY2(QFontMetrics(verdict->font()).horizontalAdvance(verdict->text()) <=
               verdict->contentsRect().width(),
           "the longest verdict word fits its panel");
}

void MonitorPageTest::enterAfterTheSerialNumberMovesToStart() {
  SimWindow bench({}, 1);
  QVERIFY(bench.ready);
  QVERIFY(bench.Loaded());
  bench.ShowMonitor();
  auto* serial = bench.window.findChild<QLineEdit*>(QStringLiteral("DutSerialEdit"));
  serial->setFocus();
  QTest::keyClicks(serial, QStringLiteral("SN-0042"));
  QTest::keyClick(serial, Qt::Key_Return);
  QCOMPARE(bench.window.Form().DutSerialEdit.text, std::string("SN-0042"));
  QTRY_COMPARE(
      QApplication::focusWidget(),
      static_cast<QWidget*>(bench.window.findChild<QPushButton*>(QStringLiteral("StartBtn"))));
}

// Every cell and header of the result table, after a run of the four functions (failing in
// turn), is as wide as its text needs; the verdict shows without scrolling sideways.
void MonitorPageTest::everyResultCellOfAFinishedRunIsReadableInFull() {
  SimWindow bench({"--speed", "20", "--scenario", "alternate"}, 0, "", HVT_SAMPLE_PROCEDURE);
  QVERIFY(bench.ready);
  QVERIFY(bench.Loaded());
  bench.ShowMonitor();
  bench.window.Handle([](HvtForm& form) { form.LoopEdit.text = "2"; });
  QTest::mouseClick(bench.window.findChild<QPushButton*>(QStringLiteral("StartBtn")),
                    Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(bench.Label("UnitVerdict")->isVisible(), 30000);

  auto* view = bench.window.findChild<QTableView*>(QStringLiteral("TestResultGrid"));
  QAbstractItemModel* model = view->model();
  QVERIFY(model->rowCount() >= 8);
  // As the style paints them: a cell's text within its focus-frame margins, a header's
  // lines within the header margins.
  const QFontMetrics cellFont(view->font());
  const int cellMargin =
      2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
  QHeaderView* header = view->horizontalHeader();
  const QFontMetrics headerFont(header->font());
  const int headerMargin =
      2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  const auto elided = [](const QFontMetrics& font, const QString& text, int width) {
    return font.elidedText(text, Qt::ElideRight, width) != text;
  };
  int total = 0;
  for (int column = 0; column < model->columnCount(); ++column) {
    total += view->columnWidth(column);
    for (const QString& line :
         model->headerData(column, Qt::Horizontal).toString().split(QLatin1Char('\n'))) {
      QVERIFY2(!elided(headerFont, line, header->sectionSize(column) - headerMargin),
               qPrintable(QStringLiteral("header \"%1\" elided").arg(line)));
    }
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex cell = model->index(row, column);
      const QString text = cell.data().toString();
      QVERIFY2(
          !elided(cellFont, text, view->visualRect(cell).width() - cellMargin),
          qPrintable(
              QStringLiteral("\"%1\" (row %2, column %3) elided").arg(text).arg(row).arg(column)));
    }
  }
  QVERIFY2(
      total <= view->viewport()->width(),
      qPrintable(
          QStringLiteral("%1 px of columns in %2 px").arg(total).arg(view->viewport()->width())));
  QCOMPARE(view->horizontalScrollBar()->value(), 0);
}

// Esc, or a click on Stop, while the window selects the next step (in the transport's
// wait, between "MANU:STEP 002" and "FUNC:TEST ON"): the test is never switched on, and
// "FUNC:TEST OFF" is the next line the tester gets.
void MonitorPageTest::stopDuringAStepsStartSwitchesNoTestOn() {
  for (const bool byKey : {true, false}) {
    QTemporaryDir folder;
    const QString transcript = folder.filePath(QStringLiteral("transcript.txt"));
    // The standard pace: its wait between selecting a step and switching it on is the moment
    // the press comes in.
    SimWindow bench({"--speed", "10", "--transcript", FromQt(transcript)}, 2, "", "", -1);
    QVERIFY(bench.ready);
    QVERIFY(bench.Loaded());
    bench.ShowMonitor();
    const auto text = [&transcript] {
      QFile file(transcript);
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The operator's press, delivered as the window system delivers it, during the wait.
    QWindow* window = bench.window.windowHandle();
    auto* stop = bench.window.findChild<QPushButton*>(QStringLiteral("StopBtn"));
    bool pressed = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
      // The download selected step 2 once already: the run's selection is the second.
      if (pressed || text().count("> MANU:STEP 002") < 2) return;
      pressed = true;
      if (byKey) {
        QCoreApplication::postEvent(
            window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        return;
      }
      const QPoint middle = stop->rect().center();
      QCoreApplication::postEvent(
          window, new QMouseEvent(QEvent::MouseButtonPress, stop->mapTo(&bench.window, middle),
                                  stop->mapToGlobal(middle), Qt::LeftButton, Qt::LeftButton,
                                  Qt::NoModifier));
    });
    watch.start(2);
    QTest::mouseClick(bench.window.findChild<QPushButton*>(QStringLiteral("StartBtn")),
                      Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(pressed && !bench.window.TheStation().run.Running(), 10000);
    const QByteArray lines = text();
    const QByteArray after = lines.mid(lines.lastIndexOf("> MANU:STEP 002"));
    QVERIFY2(!after.contains("> FUNC:TEST ON"), after.constData());
    const qsizetype next = after.indexOf("\n> ") + 1;
    QVERIFY2(after.mid(next).startsWith("> FUNC:TEST OFF"), after.constData());
    QCOMPARE(bench.Label("UnitVerdict")->text(), QStringLiteral("STOPPED"));
  }
}

// A scanner types each unit's serial number and Enter, a foot switch sends F5: three units
// one after another, never the mouse, give three records under three serial numbers.
void MonitorPageTest::threeUnitsScannedOneAfterAnotherWithoutTheMouse() {
  SimWindow bench({"--speed", "10"}, 1);
  QVERIFY(bench.ready);
  QVERIFY(bench.Loaded());
  bench.ShowMonitor();
  bench.window.findChild<QLineEdit*>(QStringLiteral("DutSerialEdit"))->setFocus();
  const QStringList units = {QStringLiteral("UNIT-0001"), QStringLiteral("UNIT-0002"),
                             QStringLiteral("UNIT-0003")};
  for (const QString& unit : units) {
    QWidget* typedInto = QApplication::focusWidget();
    QVERIFY(typedInto);
    QTest::keyClicks(typedInto, unit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QTRY_VERIFY_WITH_TIMEOUT(bench.window.TheStation().run.RunEnded(), 10000);
    QCOMPARE(bench.Label("UnitVerdict")->text(), QStringLiteral("PASS"));
    QCOMPARE(QString::fromStdString(bench.window.Form().DutSerialEdit.text), unit);
  }
  std::unique_ptr<records::RecordStore> store = records::OpenReader("", bench.Root());
  std::vector<records::StoredRun> runs;
  std::string error;
  QVERIFY2(store->Runs({}, runs, error), error.c_str());
  QStringList serials;
  for (const records::StoredRun& stored : runs)
    serials.prepend(QString::fromStdString(stored.run.dutSerial));
  QCOMPARE(serials, units);
}

}  // namespace hvt::app

QTEST_MAIN(hvt::app::MonitorPageTest)
#include "monitor_page_test.moc"
