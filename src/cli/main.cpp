// hvtctl: the station without a window, for scripts on a production line and for checking
// procedure files before they reach a tester.
#include <CLI/CLI.hpp>
#include <atomic>
#include <cctype>
#include <csignal>
#include <iostream>

#include "commands.h"
#ifdef HVT_RECORDS
#include "records/records_setting.h"
#include "results_command.h"
#endif
#ifdef HVT_PORTS_LIST
#include "ports_command.h"
#endif
#include "link/pace.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "shell/window_texts.h"
#include "stop_signals.h"
#include "traced_port.h"
#include "watched_port.h"

namespace {

// It is kept at file scope so that it outlives every command and can be handed to CatchStopSignals
// and to the commands. 0 means that no signal has come.
hvt::cli::StopSignal stopSignal{0};

}  // namespace

namespace hvt::cli {
namespace {

// Everything the command line chose.
struct Arguments {
  LinkOptions link;
  std::string trace;
  bool json = false;
  bool fast = false;
  // The pause after a line without a reply, used only with --fast; the command line limits it to
  // 0..1000 ms.
  int fastGap = kDefaultFastGapMs;
  CheckOptions check;
  std::string downloadFile;
  RunOptions run;
  // mode and onHold stay as text while parsing. main turns them into run.single and
  // run.continueOnHold once parsing has succeeded.
  std::string mode = "sequence";
  std::string onHold = "continue";
  std::vector<std::string> lines;
  // The subcommand pointers start null. The records and ports ones stay null when their build
  // option is off, which is why Execute and UsageError test them before use.
  CLI::App* identify = nullptr;
  CLI::App* checkCommand = nullptr;
  CLI::App* download = nullptr;
  CLI::App* runCommand = nullptr;
  CLI::App* send = nullptr;
  CLI::App* resultsCommand = nullptr;
  CLI::App* pruneCommand = nullptr;
  CLI::App* setAsideCommand = nullptr;
  CLI::App* portsCommand = nullptr;
  CLI::App* helpCommand = nullptr;
  // An empty topic means the whole program's help.
  std::string helpTopic;
#ifdef HVT_RECORDS
  ResultsOptions results;
  PruneOptions prune;
#endif
};

void DefineCheck(CLI::App& app, Arguments& a) {
  CheckOptions& check = a.check;
  a.checkCommand = app.add_subcommand("check", "check a procedure file against a model's limits");
  // A missing --model or FILE makes parse throw a ParseError, which UsageError reports.
  a.checkCommand->add_option("--model", check.model, "model, such as HVT-7240")->required();
  a.checkCommand->add_option("--firmware", check.firmware, "firmware text, such as V3.05");
  a.checkCommand->add_option("FILE", check.file, "procedure file")->required();
  a.checkCommand->add_flag("--json", check.json, "print one JSON array of every checked cell");
  a.checkCommand->add_option("--fix", check.fixOut,
                             "write the procedure with the checks' rewrites to OUT");
  a.checkCommand->add_flag("--force", check.force, "replace an existing OUT");
}

void DefineRun(CLI::App* runCommand, Arguments& a) {
  RunOptions& run = a.run;
  runCommand->add_option("FILE", run.file, "procedure file")->required();
  // IsMember refuses any other word at parse time, so main's comparison with "single" only ever
  // sees these two words.
  runCommand->add_option("--mode", a.mode, "single or sequence")
      ->check(CLI::IsMember({"single", "sequence"}));
  // CLI::Range bounds are inclusive: 1 and 10000 are both accepted.
  runCommand->add_option("--loops", run.loops, "loops 1..10000")->check(CLI::Range(1, 10000));
  runCommand->add_option("--on-hold", a.onHold, "continue or stop at a step's hold")
      ->check(CLI::IsMember({"continue", "stop"}));
  runCommand->add_option("--results", run.results, "write the result file to OUT");
  runCommand->add_flag("--force", run.force, "replace an existing result file");
  runCommand->add_flag("--json", run.json, "print one JSON object per result row");
#ifdef HVT_RECORDS
  runCommand->add_option("--dut", run.dut, "serial number of the unit under test, for the record");
  runCommand->add_option("--operator", run.operatorName, "who tests, for the record");
  runCommand->add_option("--store", run.store,
                         "keep the run's record in STORE: an SQLite file or a PostgreSQL "
                         "connection (postgresql://..., service=plant); default: $HVT_STORE, "
                         "else results.db in the data folder");
  runCommand->add_option("--station", run.station,
                         "the station's name in the record (default: $HVT_STATION, else the "
                         "host's name)");
#endif
}

#ifdef HVT_RECORDS
void DefineResults(CLI::App& app, Arguments& a) {
  ResultsOptions& results = a.results;
  a.resultsCommand = app.add_subcommand("results", "print the stored runs and their steps");
  a.resultsCommand->add_option("--store", results.store,
                               "an SQLite file or a PostgreSQL connection (default: $HVT_STORE, "
                               "else results.db in the data folder)");
  a.resultsCommand->add_option(
      "--since", results.since,
      "runs started at or after TIME (ISO 8601: 2026-12-01, 2026-12-01T09:00 in local time, or\n"
      "with an offset: 2026-12-01T09:00:00+05:00)");
  a.resultsCommand->add_option("--dut", results.dut, "one unit's serial number");
  a.resultsCommand->add_option("--format", results.format, "csv (default) or json (JSON lines)")
      ->check(CLI::IsMember({"csv", "json"}));

  a.pruneCommand = app.add_subcommand("prune", "remove the runs started before a time");
  a.pruneCommand
      ->add_option("--before", a.prune.before,
                   "runs started before TIME go, with their steps (ISO 8601, as "
                   "results --since)")
      ->required();
  a.pruneCommand->add_option("--store", a.prune.store,
                             "an SQLite file or a PostgreSQL connection (default: $HVT_STORE, "
                             "else results.db in the data folder)");
  a.setAsideCommand = app.add_subcommand(
      "set-aside", "list the records a plant's server refused for good (JSON lines)");
}
#endif

void DefineCommands(CLI::App& app, Arguments& a) {
  // A positive count requires exactly that many subcommands, so a command line with no command, or
  // with two, fails to parse.
  app.require_subcommand(1);
  // --trace and --fast go before or after the command.
  app.fallthrough();
  // --version makes parse throw CLI::Success; main prints it through app.exit and returns 0.
  app.set_version_flag("--version", "hvtctl " + std::string(kStationVersion));
  app.add_option("--trace", a.trace, "write every line sent and received to FILE");
  app.add_flag("--fast", a.fast,
               "read each reply as soon as it is complete instead of after fixed pauses");
  app.add_option("--fast-gap", a.fastGap, "pause after a line without a reply, in ms (fast pace)")
      ->check(CLI::Range(0, 1000));

  // Every command that talks to the tester binds the same a.link. This works because only one
  // command runs per invocation.
  auto addLink = [&a](CLI::App* command) {
    command->add_option("--port", a.link.port, "serial port number 1..20")
        ->required()
        ->check(CLI::Range(1, 20));
    command->add_option("--baud", a.link.baud, "baud rate (default 115200)")
        ->check(CLI::IsMember({9600, 19200, 38400, 57600, 115200}));
  };

  a.identify = app.add_subcommand("identify", "identify the connected tester");
  addLink(a.identify);
  a.identify->add_flag("--json", a.json, "print one JSON object");

  DefineCheck(app, a);

  a.download = app.add_subcommand("download", "load a procedure file into the tester");
  addLink(a.download);
  a.download->add_option("FILE", a.downloadFile, "procedure file")->required();

  a.runCommand = app.add_subcommand("run", "load a procedure, run it and print each result");
  addLink(a.runCommand);
  DefineRun(a.runCommand, a);

  a.send = app.add_subcommand("send", "write raw lines and print what comes back");
  addLink(a.send);
  // LINE collects every remaining positional word, and Send writes each one as a line of its own.
  a.send->add_option("LINE", a.lines, "lines to send")->required();
#ifdef HVT_RECORDS
  DefineResults(app, a);
#endif
#ifdef HVT_PORTS_LIST
  a.portsCommand = app.add_subcommand(
      "ports", "list the serial devices and the device each port number reaches");
#endif
  a.helpCommand = app.add_subcommand("help", "the help of hvtctl, or of one COMMAND");
  a.helpCommand->add_option("COMMAND", a.helpTopic, "a command, such as run");
}

// hvtctl help [COMMAND]: what --help prints.
int Help(const CLI::App& app, const Arguments& a) {
  if (a.helpTopic.empty()) {
    // The whole program's help (app.help() would give the help command's own).
    std::cout << app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal);
    return kExitOk;
  }
  // An empty filter list returns every subcommand.
  for (const CLI::App* command : app.get_subcommands({})) {
    // The help command itself is skipped, so "hvtctl help help" falls through to the "no command"
    // message and 64.
    if (command->get_name() == a.helpTopic && command != a.helpCommand) {
      std::cout << command->help();
      return kExitOk;
    }
  }
  std::cerr << "hvtctl: no command '" << a.helpTopic << "' (hvtctl help lists them)\n";
  return kExitUsage;
}

// Options that go before or after the command; every other option goes after it.
bool IsGlobalOption(const std::string& word) {
  for (const char* global : {"--trace", "--fast", "--fast-gap", "--version", "--help", "-h"}) {
    // rfind(prefix, 0) == 0 is a starts-with test, so both "--trace FILE" and "--trace=FILE" count
    // as global.
    if (word == global || word.rfind(std::string(global) + "=", 0) == 0) return true;
  }
  return false;
}

// A parse error: a short option, an option of a command given before it, or a word where a
// command belongs that is none is named with its right use.
int UsageError(const CLI::App& app, const Arguments& a, const CLI::ParseError& error, int argc,
               char* argv[]) {
  const auto isCommand = [&a](const std::string& word) {
    for (const CLI::App* command :
         {a.identify, a.checkCommand, a.download, a.runCommand, a.send, a.resultsCommand,
          a.pruneCommand, a.setAsideCommand, a.portsCommand, a.helpCommand}) {
      if (command && word == command->get_name()) return true;
    }
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // A word such as "-5" is a negative number given as a value, not a short option.
    const bool number = word.size() > 1 && std::isdigit(static_cast<unsigned char>(word[1]));
    // Any other single-dash word except -h is refused before anything else. "-" alone has size 1
    // and passes this test.
    if (word.size() > 1 && word[0] == '-' && word[1] != '-' && word != "-h" && !number) {
      std::cerr << "hvtctl: unknown option '" << word
                << "' (hvtctl's options are long ones, such as --port; see hvtctl COMMAND "
                   "--help)\n";
      return kExitUsage;
    }
  }
  // This second pass walks the words up to the first command, looking for an option given too
  // early or a misspelt command.
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.empty()) continue;
    if (word[0] == '-') {
      if (IsGlobalOption(word)) {
        // With "--trace FILE" the next word is the value and is skipped. The "--trace=FILE" form
        // has no separate value word.
        if (word == "--trace" || word == "--fast-gap") ++i;  // and its value
        continue;
      }
      // Said with the command and the value as given: "hvtctl identify --port 1".
      std::string use = word;
      // The value is echoed only when the next word is neither an option nor a command. For
      // example, "hvtctl --port 1 identify" prints "hvtctl: --port goes after the command: hvtctl
      // identify --port 1".
      if (word.find('=') == std::string::npos && i + 1 < argc && argv[i + 1][0] != '-' &&
          !isCommand(argv[i + 1])) {
        use += std::string(" ") + argv[i + 1];
      }
      // When no command follows the option, the placeholder COMMAND stands in its place.
      std::string command = "COMMAND";
      for (int j = i + 1; j < argc; ++j) {
        if (isCommand(argv[j])) {
          command = argv[j];
          break;
        }
      }
      // Cutting at '=' turns "--port=1" into "--port". A word without '=' gives npos and is kept
      // whole.
      std::cerr << "hvtctl: " << word.substr(0, word.find('='))
                << " goes after the command: hvtctl " << command << " " << use << "\n";
      return kExitUsage;
    }
    // The first word that is not an option must be a command, so "hvtctl idnetify" is named here
    // together with the list of commands.
    if (!isCommand(word)) {
      std::cerr << "hvtctl: unknown command '" << word
                << "' (commands: identify, check, download, run, send"
                << (a.resultsCommand ? ", results, prune, set-aside" : "")
                << (a.portsCommand ? ", ports" : "") << ", help)\n";
      return kExitUsage;
    }
    // Once a command is found first, the error lies within that command's own words, and CLI11's
    // message is the one shown.
    break;
  }
  // app.exit prints CLI11's message for the error. Its return value is discarded in favour of the
  // usage status.
  app.exit(error);
  return kExitUsage;
}

int RunCommand(Station& station, const Arguments& a) {
  // Exactly one subcommand is set. Ports, the records commands and help are dispatched before this
  // point, so Send is what remains.
  if (*a.identify) return Identify(station, a.link, a.json, std::cout);
  if (*a.checkCommand) return Check(station, a.check, std::cout, std::cerr);
  if (*a.download) {
    return Download(station, a.link, a.downloadFile, stopSignal, std::cout, std::cerr);
  }
  if (*a.runCommand) return RunProcedure(station, a.link, a.run, stopSignal, std::cout, std::cerr);
  return Send(station, a.link, a.lines, std::cout, std::cerr);
}

int Execute(const Arguments& a) {
#ifdef HVT_PORTS_LIST
  // These commands return before any clock, signal handler, port or station is created.
  if (a.portsCommand && *a.portsCommand) return Ports(DefaultDataRoot(), std::cout);
#endif
#ifdef HVT_RECORDS
  // Reading the records needs no port and no instrument.
  if (a.resultsCommand && *a.resultsCommand) {
    return Results(a.results, DefaultDataRoot(), std::cout, std::cerr);
  }
  if (a.pruneCommand && *a.pruneCommand) {
    return Prune(a.prune, DefaultDataRoot(), std::cout, std::cerr);
  }
  if (a.setAsideCommand && *a.setAsideCommand) {
    return SetAside(DefaultDataRoot(), std::cout, std::cerr);
  }
#endif
  SystemClock clock;
  // Signals are caught only for the commands that reach a tester; the earlier returns keep the
  // default behaviour.
  CatchStopSignals(stopSignal);
  if (const std::string notice = DataRootNotice(); !notice.empty()) {
    std::cerr << "hvtctl: " << notice << "\n";
  }
  std::unique_ptr<WatchedPort> port = MakeSerialPort(DefaultDataRoot());
  TracedPort* tracedPort = nullptr;
  if (!a.trace.empty()) {
    std::string error;
    // If the trace file cannot be set up, the error text is filled in and the tool exits with 2
    // before any station exists.
    auto traced = TracedPort::Create(port, a.trace, clock, error);
    if (!traced) {
      std::cerr << "hvtctl: " << error << "\n";
      return kExitLink;
    }
    tracedPort = traced.get();
    // From here, port owns the tracing port, and tracedPort is only a view of that same object,
    // valid while port lives.
    port = std::move(traced);
  }
  Station station(*port, clock, std::cerr, DefaultDataRoot(), RunningProgramFile());
  FastPace fastPace(a.fastGap);
  // LinkPace points to this stack object only with --fast; without it, the link keeps its own
  // pace.
  if (a.fast) station.link.LinkPace = &fastPace;
  WatchedPort* watched = port.get();
  // The pump goes through the outermost port, which is the tracing one when --trace is given.
  station.pump = [watched] { watched->NotifyIfData(); };

  int status = RunCommand(station, a);
  // What was printed or logged and could not be written is a failure of its own.
  std::cout.flush();
  // The stream state is checked after the flush. Only a success is turned into 2; a command that
  // already failed keeps its own status.
  if (!std::cout && status == kExitOk) {
    std::cerr << "hvtctl: standard output cannot be written\n";
    status = kExitLink;
  }
  if (tracedPort && !tracedPort->Error().empty()) {
    std::cerr << "hvtctl: the trace " << a.trace << " is incomplete: " << tracedPort->Error()
              << "\n";
    // An incomplete trace turns a success into 2 but leaves any failure status as it was.
    if (status == kExitOk) status = kExitLink;
  }
  return status;
}

}  // namespace
}  // namespace hvt::cli

int main(int argc, char* argv[]) {
  using namespace hvt::cli;
  try {
    CLI::App app{"hvtctl: drive an HVT-7000 tester from scripts, check procedure files"};
    // The options bind to fields of arguments, so arguments must stay alive through parse and
    // everything after it.
    Arguments arguments;
    DefineCommands(app, arguments);
    try {
      app.parse(argc, argv);
    } catch (const CLI::Success& done) {  // --help, --version
      // app.exit prints the help or the version for CLI::Success and returns 0.
      return app.exit(done);
    } catch (const CLI::ParseError& error) {
      return UsageError(app, arguments, error, argc, argv);
    }
    if (*arguments.helpCommand) return Help(app, arguments);
    arguments.run.single = arguments.mode == "single";
#ifdef HVT_RECORDS
    // The command line first, then the environment a plant set for every station.
    const hvt::records::RecordsSetting run =
        hvt::records::ChooseRecordsSetting({arguments.run.store, arguments.run.station}, {});
    arguments.run.store = run.store;
    arguments.run.station = run.stationName;
    arguments.results.store =
        hvt::records::ChooseRecordsSetting({arguments.results.store, ""}, {}).store;
    arguments.prune.store =
        hvt::records::ChooseRecordsSetting({arguments.prune.store, ""}, {}).store;
#endif
    // IsMember allows only "continue" and "stop", so every other case means stop at a hold.
    arguments.run.continueOnHold = arguments.onHold == "continue";
    return Execute(arguments);
  } catch (const std::exception& error) {
    // Nothing the station meets should come this far; if it does, it is said, not a crash.
    std::cerr << "hvtctl: " << error.what() << "\n";
    // An exception that reaches this point is reported as a failed resource (2) instead of ending
    // the program abnormally.
    return kExitLink;
  }
}
