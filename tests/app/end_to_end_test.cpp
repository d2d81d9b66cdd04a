// The road of one test step in the real window against hvt7000-sim on a pseudo-terminal:
// connect, write a procedure, save it, load it, run it, save the result.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

#include "automation.h"
#include "designer/step_record.h"
#include "download/download.h"
#include "link/pace.h"
#include "main_window.h"
#include "sim_process.h"
#include "stop_signals.h"

namespace hvt::app {

// Runs the real window against hvt7000-sim processes, each serving a pseudo-terminal. Every test
// starts a simulator in a temporary home of its own and waits for its COM<n> link to appear. It
// then builds a window on the same root, connects through the port panel, and checks the window's
// state. Some tests also read the simulator's transcript. In the transcript, "> " lines are
// commands the simulator received, "< " lines are its replies, and "# " lines are its notes on
// tests. Procedures are written straight to a file and then opened and loaded through the buttons
// (OpenAndLoad), or built on the form itself.
class EndToEndTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // This is set before any window is created, so every test window sees it.
  void initTestCase() { qputenv("HVT7000_AUTO_ANSWER_MS", "50"); }
  void theWholeRoadOfATestStep();
  void aLineLostDuringARunForgetsWhatWasLoaded();
  void anOverRangeMegohmReadingIsJudged();
  void aStopSignalClosesTheWindowWithTheTestOff();
  void aTestLeftRunningIsTurnedOffOnConnect();
  void aStopSignalDuringADownloadClosesAtTheNextLine();
};

namespace {

// Returns null when no button has that name.
QPushButton* Button(MainWindow& window, const char* name) {
  return window.findChild<QPushButton*>(QLatin1String(name));
}

// The name given is also the failure message. A failed check inside a helper returns only from
// that helper, so the calling test keeps running and fails at its next check.
void Click(MainWindow& window, const char* name) {
  QPushButton* button = Button(window, name);
  QVERIFY2(button && button->isEnabled(), name);
  QTest::mouseClick(button, Qt::LeftButton);
}

const char* const kHeader =
    "**********ProDesStep**********\n"
    "Step Step_Name Function Freq.(Hz) Test_Value Unit Hi_Set Unit Lo_Set Unit Ref Unit "
    "Ramp(S) Timer(S) ARC_Mode ARC_Value(mA) Pass_Hold Fail_Mode Max_Hold Ground\n";
// Two ACW steps, the first one long enough to be caught under test.
const char* const kLongFirstStep =
    "1 Long ACW 50 1.500 KV 5 mA 0.5 mA 0 mA 0.1 60 Off (null) Off Continue Off Off\n"
    "2 Short ACW 50 1.500 KV 5 mA 0.5 mA 0 mA 0.1 1 Off (null) Off Continue Off Off\n";

// Connects through the port panel to serial port `port`.
void Connect(MainWindow& window, int port) {
  window.findChild<QAction*>(QStringLiteral("SerialPortMenu"))->trigger();
  // The list index is port - 1, so port 3 selects index 2.
  window.findChild<QComboBox*>(QStringLiteral("SetComPort"))->setCurrentIndex(port - 1);
  window.findChild<QRadioButton*>(QStringLiteral("BaudRate115200"))->setChecked(true);
  Click(window, "SetComPortOkBtn");
}

// Opens a procedure file of `steps` through the Open button and loads it into the tester.
void OpenAndLoad(MainWindow& window, const QTemporaryDir& home, const std::string& steps) {
  // The file is written into the home's ProcedureDesigner directory under a _ProDes.txt name. Its
  // content is the header, then the steps, then the END line.
  const QString path = home.filePath(QStringLiteral("HVT-7000/ProcedureDesigner/e_ProDes.txt"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write((std::string(kHeader) + steps + "**********END**********\n").c_str());
  file.close();
  QueueAutomatedAnswer(FromQt(path));
  Click(window, "ProDesOpenBtn");
  Click(window, "ProDesLoadBtn");
  // The download can take up to 30 s before the run counts as downloaded.
  QTRY_VERIFY_WITH_TIMEOUT(window.TheStation().run.Downloaded, 30000);
  // Page 0 is brought forward so that Start can be clicked there.
  window.findChild<QTabWidget*>(QStringLiteral("Pages"))->setCurrentIndex(0);
}

// hvt7000-sim on serial port `port` of a home of its own, writing its transcript there.
class TranscribedSim {
 public:
  // Members are built in the order they are declared: home, root, transcript, sim_, ready. Each
  // initializer therefore uses members that already exist. They are destroyed in the opposite
  // order, so the simulator goes before its home directory.
  explicit TranscribedSim(int port)
      : root(home.filePath(QStringLiteral("HVT-7000")).toStdString()),
        transcript(home.filePath(QStringLiteral("transcript.txt"))),
        sim_(HVT_SIM_PROGRAM, root + "/ports",
             {"--port", std::to_string(port), "--transcript", FromQt(transcript)}),
        ready(sim_.WaitFor(root + "/ports/COM" + std::to_string(port))) {}
  // The transcript so far.
  QByteArray Text() const {
    // Gives an empty array while the transcript does not exist yet.
    QFile file(transcript);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir home;
  const std::string root;
  const QString transcript;

 private:
  testing::SimProcess sim_;

 public:
  const bool ready;
};

// The test control lines a transcript holds, in order.
QStringList TestLines(const QString& transcript) {
  QFile file(transcript);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines;
  for (const QByteArray& line : file.readAll().split('\n')) {
    // mid(2) drops the "> " prefix. For example, "> FUNC:TEST ON;:FUNC:TEST?" becomes "FUNC:TEST
    // ON;:FUNC:TEST?".
    if (line.startsWith("> FUNC:TEST ")) lines << QString::fromLatin1(line.mid(2));
  }
  return lines;
}

}  // namespace

void EndToEndTest::aLineLostDuringARunForgetsWhatWasLoaded() {
  QTemporaryDir home;
  const std::string root = home.filePath(QStringLiteral("HVT-7000")).toStdString();
  const std::string ports = root + "/ports";
  // The simulator is held in a unique_ptr so it can be destroyed during the run and a new one
  // started on the same port later.
  auto sim = std::make_unique<testing::SimProcess>(HVT_SIM_PROGRAM, ports,
                                                   std::vector<std::string>{"--port", "3"});
  QVERIFY(sim->WaitFor(ports + "/COM3"));
  MainWindow window(root, "", "", kDefaultFastGapMs);
  window.show();
  Connect(window, 3);
  QVERIFY(window.TheStation().link.Connected());
  OpenAndLoad(window, home, kLongFirstStep);
  auto* loaded = window.findChild<QLabel*>(QStringLiteral("LoadedProcedure"));
  QCOMPARE(loaded->text(), QStringLiteral("Loaded in the tester: e_ProDes.txt, 2 steps"));
  Click(window, "StartBtn");
  QVERIFY(window.TheStation().run.Running());

  sim.reset();  // the cable is pulled
  // The window has to notice the lost line by itself. Once it does, the run stops and the loaded
  // procedure is forgotten.
  QTRY_VERIFY_WITH_TIMEOUT(!window.TheStation().link.Connected(), 5000);
  QVERIFY(!window.TheStation().run.Running());
  QCOMPARE(loaded->text(), QStringLiteral("No procedure loaded in the tester"));
  QVERIFY(Button(window, "MeasSaveBtn")->isEnabled());  // the rows can still be saved

  // Another tester behind the cable, freshly powered: its memory holds nothing of ours.
  sim = std::make_unique<testing::SimProcess>(HVT_SIM_PROGRAM, ports,
                                              std::vector<std::string>{"--port", "3"});
  QVERIFY(sim->WaitFor(ports + "/COM3"));
  Connect(window, 3);
  QVERIFY(window.TheStation().link.Connected());
  // Start refuses to run without a procedure loaded into this tester, and Load stays available.
  Click(window, "StartBtn");
  QVERIFY(!window.TheStation().run.Running());  // Start asks for Loading instead
  QVERIFY(Button(window, "ProDesLoadBtn")->isEnabled());
}

void EndToEndTest::anOverRangeMegohmReadingIsJudged() {
  QTemporaryDir home;
  const std::string root = home.filePath(QStringLiteral("HVT-7000")).toStdString();
  const std::string ports = root + "/ports";
  // The simulated model here is HVT-7140, on port 4.
  testing::SimProcess sim(HVT_SIM_PROGRAM, ports, {"--model", "HVT-7140", "--port", "4"});
  QVERIFY(sim.WaitFor(ports + "/COM4"));
  MainWindow window(root, "", "", kDefaultFastGapMs);
  window.show();
  Connect(window, 4);
  QVERIFY(window.TheStation().link.Connected());
  // No upper limit: a good insulation reads above the range.
  OpenAndLoad(window, home,
              "1 Insul IR (null) 0.500 KV 10000 M_ohm 1 M_ohm 0 M_ohm 0.1 1 (null) (null) Off "
              "Continue Off (null)\n");
  Click(window, "StartBtn");
  QTRY_VERIFY_WITH_TIMEOUT(window.TheStation().run.RunEnded(), 30000);
  auto* results = window.findChild<QTableView*>(QStringLiteral("TestResultGrid"));
  // Column 17 shows the reading as above the range, and column 19 still judges it PASS.
  QCOMPARE(results->model()->index(0, 17).data().toString(), QStringLiteral(">999 MOhm"));
  QCOMPARE(results->model()->index(0, 19).data().toString(), QStringLiteral("PASS"));
}

void EndToEndTest::aStopSignalClosesTheWindowWithTheTestOff() {
  // Each signal gets a fresh home, simulator and window. All three end when the loop body ends,
  // before the next signal is tried.
  for (int signal : {SIGTERM, SIGHUP}) {
    QTemporaryDir home;
    const std::string root = home.filePath(QStringLiteral("HVT-7000")).toStdString();
    const std::string ports = root + "/ports";
    const QString transcript = home.filePath(QStringLiteral("transcript.txt"));
    testing::SimProcess sim(HVT_SIM_PROGRAM, ports,
                            {"--port", "5", "--transcript", FromQt(transcript)});
    QVERIFY(sim.WaitFor(ports + "/COM5"));
    MainWindow window(root, "", "", kDefaultFastGapMs);
    CloseOnStopSignals(window);
    window.show();
    Connect(window, 5);
    OpenAndLoad(window, home, kLongFirstStep);
    Click(window, "StartBtn");
    // The signal is raised only once the transcript shows the test turned on.
    QTRY_VERIFY_WITH_TIMEOUT(
        TestLines(transcript).contains(QStringLiteral("FUNC:TEST ON;:FUNC:TEST?")), 5000);
    std::raise(signal);  // a logout, a shutdown, a terminal closed
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
    // After closing, the last test control line the tester got turns the test off. The transcript
    // ends with *RMTOFF, and the tester replied TEST OFF.
    QTRY_COMPARE_WITH_TIMEOUT(TestLines(transcript).constLast(),
                              QStringLiteral("FUNC:TEST OFF;:FUNC:TEST?"), 5000);
    const auto text = [&transcript] {
      QFile file(transcript);
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QTRY_VERIFY_WITH_TIMEOUT(text().endsWith("> *RMTOFF\n"), 5000);
    QVERIFY(text().contains("< TEST OFF"));
  }
}

// A window gone during a test without a word (as after SIGKILL): the next window's connect
// turns the test off before it writes any setting.
void EndToEndTest::aTestLeftRunningIsTurnedOffOnConnect() {
  TranscribedSim sim(6);
  QVERIFY(sim.ready);
  const std::string& root = sim.root;
  const auto text = [&sim] { return sim.Text(); };
  {
    MainWindow dying(root, "", "", kDefaultFastGapMs);
    dying.show();
    Connect(dying, 6);
    OpenAndLoad(dying, sim.home, kLongFirstStep);
    Click(dying, "StartBtn");
    QTRY_VERIFY_WITH_TIMEOUT(text().contains("# test 1 started"), 5000);
  }
  // Only the transcript written after this point belongs to the second window.
  const qsizetype before = text().size();
  MainWindow window(root, "", "", kDefaultFastGapMs);
  window.show();
  Connect(window, 6);
  QVERIFY(window.TheStation().link.Connected());
  const QByteArray lines = text().mid(before);
  const qsizetype off = lines.indexOf("> FUNC:TEST OFF");
  QVERIFY2(off >= 0, lines.constData());
  // The test off command must come before the command that follows it in the connect sequence
  // checked here.
  QVERIFY(off < lines.indexOf("> TEST:RET ON"));
  QVERIFY(lines.contains("# test 1 turned off"));
}

// SIGTERM while the window writes a 30-step procedure at the standard pace: no further
// line of the download after the one under way, no test, the tester handed back, the
// window gone.
void EndToEndTest::aStopSignalDuringADownloadClosesAtTheNextLine() {
  TranscribedSim sim(7);
  QVERIFY(sim.ready);
  const std::string& root = sim.root;
  const auto text = [&sim] { return sim.Text(); };
  // No gap argument is given, so this window writes at the standard pace rather than the fast gap
  // the other tests use.
  MainWindow window(root, "");
  CloseOnStopSignals(window);
  window.show();
  Connect(window, 7);
  QVERIFY(window.TheStation().link.Connected());
  window.Handle([](HvtForm& form) {
    // Rows 1 to 30 get default steps, and then Load is clicked on the form.
    form.ProDesGrid.SetRowCount(31);
    for (int row = 1; row <= 30; ++row) WriteDefaultStep(form, row);
    RenumberSteps(form.ProDesGrid);
    ProDesLoadBtnClick(form);
  });
  bool raised = false;
  QTimer watch;
  // Every 2 ms the timer looks for the second step's line in the transcript, and raises SIGTERM
  // the first time it is found.
  connect(&watch, &QTimer::timeout, [&] {
    if (raised || !text().contains("> MANU:STEP 002")) return;
    raised = true;
    std::raise(SIGTERM);  // comes during the download's wait
  });
  watch.start(2);
  QTRY_VERIFY_WITH_TIMEOUT(raised && !window.isVisible(), 10000);
  QTRY_VERIFY_WITH_TIMEOUT(text().endsWith("> *RMTOFF\n"), 5000);
  const QByteArray lines = text();
  QVERIFY(!lines.contains("> FUNC:TEST ON"));
  QStringList sent;  // what the tester got after the line the signal came in
  // The slice starts at the MANU:STEP 002 line itself. So three lines means that line, at most one
  // more command, and *RMTOFF.
  for (const QByteArray& line : lines.mid(lines.indexOf("> MANU:STEP 002")).split('\n')) {
    if (line.startsWith("> ")) sent << QString::fromLatin1(line);
  }
  QVERIFY2(sent.size() <= 3, qPrintable(sent.join(QLatin1Char('|'))));
  QCOMPARE(sent.constLast(), QStringLiteral("> *RMTOFF"));
  QVERIFY(!window.TheStation().run.Downloaded);
}

void EndToEndTest::theWholeRoadOfATestStep() {
  QTemporaryDir home;
  const std::string root = home.filePath(QStringLiteral("HVT-7000")).toStdString();
  const std::string ports = root + "/ports";
  testing::SimProcess sim(HVT_SIM_PROGRAM, ports,
                          {"--model", "HVT-7240", "--port", "2", "--speed", "5"});
  QVERIFY(sim.WaitFor(ports + "/COM2"));
  MainWindow window(root, "");
  window.show();

  // Connect.
  window.findChild<QAction*>(QStringLiteral("SerialPortMenu"))->trigger();
  window.findChild<QComboBox*>(QStringLiteral("SetComPort"))->setCurrentIndex(1);
  window.findChild<QRadioButton*>(QStringLiteral("BaudRate115200"))->setChecked(true);
  Click(window, "SetComPortOkBtn");
  QVERIFY(window.TheStation().link.Connected());

  // New, and a test voltage typed into step 1.
  Click(window, "ProDesNewBtn");
  auto* grid = window.findChild<QTableView*>(QStringLiteral("ProDesGrid"));
  QAbstractItemModel* model = grid->model();
  grid->setCurrentIndex(model->index(0, kColTestValue));
  // 1.5 is entered through the model and stored as 1.500. Moving the current cell afterwards
  // leaves the edit behind.
  QVERIFY(model->setData(model->index(0, kColTestValue), QStringLiteral("1.5")));
  grid->setCurrentIndex(model->index(0, kColHiSet));
  QCOMPARE(model->index(0, kColTestValue).data().toString(), QStringLiteral("1.500"));

  // Save.
  const QString procedure = home.filePath(QStringLiteral("HVT-7000/ProcedureDesigner/road"));
  QueueAutomatedAnswer(FromQt(procedure));
  Click(window, "ProDesSaveBtn");
  QVERIFY(QFile::exists(procedure + QStringLiteral("_ProDes.txt")));

  // Loading.
  Click(window, "ProDesLoadBtn");
  QTRY_VERIFY_WITH_TIMEOUT(window.TheStation().run.Downloaded, 30000);

  // Start on the Test Status Monitor page.
  window.findChild<QTabWidget*>(QStringLiteral("Pages"))->setCurrentIndex(0);
  Click(window, "StartBtn");
  QTRY_VERIFY_WITH_TIMEOUT(window.TheStation().run.RunEnded(), 30000);
  auto* results = window.findChild<QTableView*>(QStringLiteral("TestResultGrid"));
  const QModelIndex verdict = results->model()->index(0, 19);
  QCOMPARE(verdict.data().toString(), QStringLiteral("PASS"));
  // The PASS verdict cell has a lime background, and column 16 shows 1.500 kV.
  QCOMPARE(verdict.data(Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0));  // lime
  QCOMPARE(results->model()->index(0, 16).data().toString(), QStringLiteral("1.500 kV"));
  QVERIFY(!window.TheStation().link.CommandFailed);

  // The verdict is in view without scrolling sideways.
  const QRect cell = results->visualRect(verdict);
  // The verdict column has to fit inside the viewport as it is first shown.
  QVERIFY(results->viewport()->rect().contains(cell));

  // Save the result.
  const QString result = home.filePath(QStringLiteral("HVT-7000/TestMeasureResult/road"));
  QueueAutomatedAnswer(FromQt(result));
  Click(window, "MeasSaveBtn");
  // The save appends _TestMeasResult.txt to the answered path.
  QFile file(result + QStringLiteral("_TestMeasResult.txt"));
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  QVERIFY(text.contains("**********TestResult**********"));
  QVERIFY(text.contains("PASS"));
  QVERIFY(text.contains("1.500"));
}

}  // namespace hvt::app

QTEST_MAIN(hvt::app::EndToEndTest)
#include "end_to_end_test.moc"
