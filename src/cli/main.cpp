// hvtctl: the station without a window, for scripts on a production line and for checking
// procedure files before they reach a tester.
#include <CLI/CLI.hpp>
#include <atomic>
#include <csignal>
#include <iostream>

#include "commands.h"
#include "link/pace.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "shell/window_texts.h"
#include "stop_signals.h"
#include "traced_port.h"
#include "watched_port.h"

namespace {

hvt::cli::StopSignal stopSignal{0};

}  // namespace

int main(int argc, char* argv[]) {
  using namespace hvt;
  using namespace hvt::cli;
  CLI::App app{"hvtctl: drive an HVT-7000 tester from scripts, check procedure files"};
  app.require_subcommand(1);
  // --trace and --fast go before or after the command.
  app.fallthrough();
  app.set_version_flag("--version", "hvtctl " + std::string(kStationVersion));
  LinkOptions link;
  std::string trace;
  bool json = false;
  app.add_option("--trace", trace, "write every line sent and received to FILE");
  bool fast = false;
  int fastGap = kDefaultFastGapMs;
  app.add_flag("--fast", fast,
               "read each reply as soon as it is complete instead of after fixed pauses");
  app.add_option("--fast-gap", fastGap, "pause after a line without a reply, in ms (fast pace)")
      ->check(CLI::Range(0, 1000));

  auto addLink = [&](CLI::App* command) {
    command->add_option("--port", link.port, "serial port number 1..20")
        ->required()
        ->check(CLI::Range(1, 20));
    command->add_option("--baud", link.baud, "baud rate (default 115200)")
        ->check(CLI::IsMember({9600, 19200, 38400, 57600, 115200}));
  };

  CLI::App* identify = app.add_subcommand("identify", "identify the connected tester");
  addLink(identify);
  identify->add_flag("--json", json, "print one JSON object");

  CheckOptions check;
  CLI::App* checkCommand =
      app.add_subcommand("check", "check a procedure file against a model's limits");
  checkCommand->add_option("--model", check.model, "model, such as HVT-7240")->required();
  checkCommand->add_option("--firmware", check.firmware, "firmware text, such as V3.05");
  checkCommand->add_option("FILE", check.file, "procedure file")->required();
  checkCommand->add_flag("--json", check.json, "print one JSON array of every checked cell");
  checkCommand->add_option("--fix", check.fixOut,
                           "write the procedure with the checks' rewrites to OUT");
  checkCommand->add_flag("--force", check.force, "replace an existing OUT");

  std::string downloadFile;
  CLI::App* download = app.add_subcommand("download", "load a procedure file into the tester");
  addLink(download);
  download->add_option("FILE", downloadFile, "procedure file")->required();

  RunOptions run;
  std::string mode = "sequence";
  std::string onHold = "continue";
  CLI::App* runCommand =
      app.add_subcommand("run", "load a procedure, run it and print each result");
  addLink(runCommand);
  runCommand->add_option("FILE", run.file, "procedure file")->required();
  runCommand->add_option("--mode", mode, "single or sequence")
      ->check(CLI::IsMember({"single", "sequence"}));
  runCommand->add_option("--loops", run.loops, "loops 1..10000")->check(CLI::Range(1, 10000));
  runCommand->add_option("--on-hold", onHold, "continue or stop at a step's hold")
      ->check(CLI::IsMember({"continue", "stop"}));
  runCommand->add_option("--results", run.results, "write the result file to OUT");
  runCommand->add_flag("--force", run.force, "replace an existing result file");
  runCommand->add_flag("--json", run.json, "print one JSON object per result row");

  std::vector<std::string> lines;
  CLI::App* send = app.add_subcommand("send", "write raw lines and print what comes back");
  addLink(send);
  send->add_option("LINE", lines, "lines to send")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& done) {  // --help, --version
    return app.exit(done);
  } catch (const CLI::ParseError& error) {
    // A word where a command belongs that is none: say which.
    for (int i = 1; i < argc; ++i) {
      const std::string word = argv[i];
      if (word.empty() || word[0] == '-') continue;
      const bool known = word == identify->get_name() || word == checkCommand->get_name() ||
                         word == download->get_name() || word == runCommand->get_name() ||
                         word == send->get_name();
      if (!known) {
        std::cerr << "hvtctl: unknown command '" << word
                  << "' (commands: identify, check, download, run, send)\n";
        return kExitUsage;
      }
      break;
    }
    app.exit(error);
    return kExitUsage;
  }
  run.single = mode == "single";
  run.continueOnHold = onHold == "continue";

  SystemClock clock;
  CatchStopSignals(stopSignal);
  if (const std::string notice = DataRootNotice(); !notice.empty()) {
    std::cerr << "hvtctl: " << notice << "\n";
  }
  std::unique_ptr<WatchedPort> port = MakeSerialPort(DefaultDataRoot());
  TracedPort* tracedPort = nullptr;
  if (!trace.empty()) {
    std::string error;
    auto traced = TracedPort::Create(port, trace, clock, error);
    if (!traced) {
      std::cerr << "hvtctl: " << error << "\n";
      return kExitLink;
    }
    tracedPort = traced.get();
    port = std::move(traced);
  }
  cli::Station station(*port, clock, std::cerr, DefaultDataRoot(), RunningProgramFile());
  FastPace fastPace(fastGap);
  if (fast) station.link.LinkPace = &fastPace;
  WatchedPort* watched = port.get();
  station.pump = [watched] { watched->NotifyIfData(); };

  int status = kExitOk;
  if (*identify) {
    status = Identify(station, link, json, std::cout);
  } else if (*checkCommand) {
    status = Check(station, check, std::cout, std::cerr);
  } else if (*download) {
    status = Download(station, link, downloadFile, stopSignal, std::cout, std::cerr);
  } else if (*runCommand) {
    status = RunProcedure(station, link, run, stopSignal, std::cout, std::cerr);
  } else {
    status = Send(station, link, lines, std::cout, std::cerr);
  }
  // What was printed or logged and could not be written is a failure of its own.
  std::cout.flush();
  if (!std::cout && status == kExitOk) {
    std::cerr << "hvtctl: standard output cannot be written\n";
    status = kExitLink;
  }
  if (tracedPort && !tracedPort->Error().empty()) {
    std::cerr << "hvtctl: the trace " << trace << " is incomplete: " << tracedPort->Error() << "\n";
    if (status == kExitOk) status = kExitLink;
  }
  return status;
}
