// The station's program entry: one instance, the main window, the message loop.
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <algorithm>
#include <clocale>
#include <exception>

#include "automation.h"
#include "link/pace.h"
#include "main_window.h"
#include "platform/platform.h"
#include "qt_ui.h"
#include "shell/window_texts.h"
#include "single_instance.h"
#include "station/session.h"
#include "station_memory.h"
#include "stop_signals.h"

namespace {

// The window's command line: its options and the two that answer without a display.
struct StationOptions {
  // Options that have a value name take an argument; fastGap also defaults to the text of
  // kDefaultFastGapMs.
  QCommandLineOption trace{QStringLiteral("trace"),
                           QStringLiteral("Write every line sent and received to <file>."),
                           QStringLiteral("file")};
  QCommandLineOption fast{
      QStringLiteral("fast"),
      QStringLiteral("Read each reply as soon as it is complete instead of after fixed pauses.")};
  QCommandLineOption fastGap{
      QStringLiteral("fast-gap"),
      QStringLiteral("Pause after a line without a reply in the fast pace, in ms (default %1).")
          .arg(hvt::kDefaultFastGapMs),
      QStringLiteral("ms"), QString::number(hvt::kDefaultFastGapMs)};
  QCommandLineOption store{
      QStringLiteral("store"),
      QStringLiteral("Keep the run records in <store>: an SQLite file, or a PostgreSQL "
                     "connection (postgresql://..., service=plant) shared by a plant (default: "
                     "HVT_STORE, the settings file's records/store, or results.db in the data "
                     "folder)."),
      QStringLiteral("store")};
  QCommandLineOption station{
      QStringLiteral("station"),
      QStringLiteral("The station's name in its run records (default: HVT_STATION, the settings "
                     "file's records/station, or the host's name)."),
      QStringLiteral("name")};
  QCommandLineOption requireSerial{
      QStringLiteral("require-serial"),
      QStringLiteral("Start only with the Serial No. of the unit under test filled in.")};

  // The help-only parser and the window's parser both use this, so the help text matches the
  // options the window accepts.
  void AddTo(QCommandLineParser& parser) const {
    parser.setApplicationDescription(QStringLiteral("HVT-7000 remote-control station"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(trace);
    parser.addOption(fast);
    parser.addOption(fastGap);
    parser.addOption(store);
    parser.addOption(station);
    parser.addOption(requireSerial);
  }
};

// Reads the raw arguments before any Qt application exists; any of the four words anywhere on the
// line counts, even after other options.
bool AsksOnlyForHelpOrVersion(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--help" || word == "-h" || word == "--version" || word == "-v") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace hvt;
  const StationOptions stationOptions;
  // Help and version need no display: answered before the window's application exists.
  if (AsksOnlyForHelpOrVersion(argc, argv)) {
    // A console application is enough to print help or the version, so these work without a
    // display.
    QCoreApplication console(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("hvt7000"));
    QCoreApplication::setApplicationVersion(app::ToQt(std::string(kStationVersion)));
    QCommandLineParser parser;
    stationOptions.AddTo(parser);
    parser.process(console);  // prints and exits
    return 0;
  }
  QApplication application(argc, argv);
  // Qt sets the user's locale for the C library; numbers stay with the '.' everywhere.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(app::ToQt(std::string(kApplicationTitle)));
  try {
    // The guard lasts until the try block ends, so a later start finds this instance running until
    // the window's loop returns.
    app::SingleInstance guard;
    switch (guard.TryBecomeFirst()) {
      case app::SingleInstance::Start::First:
        break;
      case app::SingleInstance::Start::AlreadyRunning:
        // The running instance is asked to raise its window; this one then tells the user and
        // exits with 0.
        guard.AskFirstToRaise();
        app::QtUi(nullptr).ShowBox(std::string(kApplicationTitle),
                                   std::string(kAlreadyOpenedMessage), BoxIcon::None,
                                   BoxButtons::Ok);
        return 0;
      case app::SingleInstance::Start::Failed:
        app::QtUi(nullptr).ShowBox(std::string(kApplicationTitle), app::FromQt(guard.ErrorText()),
                                   BoxIcon::Error, BoxButtons::Ok);
        return 1;
    }
    RaiseProcessPriority();
    QCoreApplication::setApplicationVersion(app::ToQt(std::string(kStationVersion)));
    QCommandLineParser options;
    stationOptions.AddTo(options);
    // Options are parsed only after the single-instance check, so a second start never acts on its
    // options.
    options.process(application);
    // -1 selects the fixed pace; with --fast the gap is the given milliseconds, with negative or
    // unreadable values becoming 0.
    const int gapMs = options.isSet(stationOptions.fast)
                          ? std::max(0, options.value(stationOptions.fastGap).toInt())
                          : -1;
    // The command line first, then the environment, then the plant's settings file.
    const records::RecordsSetting chosen =
        records::ChooseRecordsSetting({app::FromQt(options.value(stationOptions.store)),
                                       app::FromQt(options.value(stationOptions.station))},
                                      app::StationMemory().RecordsSetting());
    app::MainWindow window(
        DefaultDataRoot(), app::FromQt(QCoreApplication::applicationFilePath()),
        app::FromQt(options.value(stationOptions.trace)), gapMs,
        {chosen.store, chosen.stationName, options.isSet(stationOptions.requireSerial), true});
    // A later start's raise request brings this window back to the front.
    QObject::connect(&guard, &app::SingleInstance::raiseRequested, &window,
                     &app::MainWindow::RestoreAndRaise);
    // A stop signal closes the window, and ClosingSignal gives its number after the loop ends.
    CloseOnStopSignals(window);
    window.show();
    // Reported only after show, so an automated caller hears "ready" once the window is up.
    if (app::AutomatedRun()) app::ReportAutomated("ready", "");  // the guard is held
    if (const std::string notice = DataRootNotice(); !notice.empty()) {
      app::QtUi(&window).ShowBox(std::string(kWarningCaption), notice, BoxIcon::Warning,
                                 BoxButtons::Ok);
    }
    application.exec();
    // After a signal close, the exit code is 128 plus the signal's number: signal 15 gives 143.
    if (window.ClosingSignal() != 0) return 128 + window.ClosingSignal();
  } catch (const std::exception& error) {
    // Any std::exception from setup or from the loop is shown in a box, and the program exits with
    // 1.
    QMessageBox::critical(nullptr, app::ToQt(std::string(kApplicationTitle)),
                          QString::fromUtf8(error.what()));
    return 1;
  }
  return 0;
}
