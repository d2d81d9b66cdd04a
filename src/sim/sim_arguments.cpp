/*
 * Turns the simulator's command line into ProgramOptions. CLI11 only gathers the three flags and
 * the raw text of each value option. Each value is then checked and stored by its own Apply
 * function, in the order of the ValueOptions table. The result is Help, Version, Error (with a
 * message that names the value and the option) or Run. kSimUsage is the help text.
 */
#include "sim/sim_arguments.h"

#include <CLI/CLI.hpp>
#include <functional>
#include <map>
#include <optional>

#include "common/number_text.h"

namespace hvt::sim {

const char* const kSimUsage =
    "Usage: hvt7000-sim [options]\n"
    "Simulates one HVT-7000 family tester on a pseudo-terminal linked at\n"
    "$HOME/HVT-7000/ports/COM<port>, where the station finds serial port <port>.\n"
    "\n"
    "Instrument:\n"
    "  --model NAME            model named in the *IDN? reply (default HVT-7240; any text,\n"
    "                          so an unsupported model can be shown)\n"
    "  --serial TEXT           serial number (default SIM00001)\n"
    "  --firmware TEXT         firmware text (default V3.05)\n"
    "  --speed X               run tests X times faster than their ramp and timer\n"
    "                          (default 1; a test never ends sooner than 0.6 s)\n"
    "  --scenario NAME         judgement of every test: pass, fail (FAIL with HI),\n"
    "                          alternate (PASS, HI, PASS, ...), steps (see --step-result)\n"
    "  --step-result N=TEXT    judgement of step N (PASS, HI, LO, ARC, ...); sets the\n"
    "                          scenario to steps; steps not named pass\n"
    "  --reply-delay MS        time from a query to its reply (default 2)\n"
    "  --line-baud B           a line at B baud: each command takes its characters' time\n"
    "                          to arrive, each reply its characters' time to leave\n"
    "\n"
    "Faults:\n"
    "  --no-reply-to N         no reply to the Nth query (counted from 1)\n"
    "  --garble N              a garbled reply to the Nth query\n"
    "  --split-gap MS          every reply in two pieces, MS apart\n"
    "  --error-after-step N[:CODE]\n"
    "                          SYST:ERR? reports CODE (default 32) once while step N is\n"
    "                          selected, as after a refused download of that step\n"
    "  --late-replies N,N,...  these queries (counted from 1) are answered 250 ms late\n"
    "  --late-line-ends N,N,... these queries' replies come in time but for their line\n"
    "                          feed, 250 ms late (a line that stalls after the CR)\n"
    "  --no-idn                no answer to *IDN?\n"
    "  --close-after N         the line goes away after N commands (a pulled cable)\n"
    "\n"
    "Program:\n"
    "  --port N                serial port number 1..20 to link (default 1)\n"
    "  --ports-dir DIR         folder for the COM<n> link (default $HOME/HVT-7000/ports)\n"
    "  --transcript FILE       write every line in (\"> \") and out (\"< \") to FILE, and\n"
    "                          what became of each test (\"# test 2 started at step 1\")\n"
    "  --help                  this text\n"
    "  --version               the version\n";

namespace {

bool ReadInt(const std::string& text, int low, int high, int& value) {
  const auto number = ParseWholeNumber(text);
  // Blank text is refused even if ParseWholeNumber accepts it. Both ends of the range are allowed.
  if (!number || Trim(text).empty() || *number < low || *number > high) return false;
  value = static_cast<int>(*number);
  return true;
}

// Takes the value of one option; returns what is wrong with it, or nothing.
using Apply = std::function<std::optional<std::string>(const std::string&, ProgramOptions&)>;

std::optional<std::string> Whole(const std::string& text, int low, int high, int& value,
                                 const char* what) {
  // The complaint is `what`, the form the value should take.
  if (ReadInt(text, low, high, value)) return std::nullopt;
  return std::string(what);
}

std::optional<std::string> ApplyScenario(const std::string& value, ProgramOptions& o) {
  // Scenario names are matched exactly, so "Pass" is refused.
  static const std::map<std::string, Scenario> kScenarios = {{"pass", Scenario::AllPass},
                                                             {"fail", Scenario::AllFailHi},
                                                             {"alternate", Scenario::Alternate},
                                                             {"steps", Scenario::PerStep}};
  const auto it = kScenarios.find(value);
  if (it == kScenarios.end()) return "one of pass, fail, alternate, steps";
  o.instrument.scenario = it->second;
  return std::nullopt;
}

std::optional<std::string> ApplyStepResult(const std::string& value, ProgramOptions& o) {
  const size_t equals = value.find('=');
  int step = 0;
  // The step must be 1..999 and come before the '=', and a judgement must follow it. For example,
  // "3=hi" stores "HI" for step 3.
  if (equals == std::string::npos || !ReadInt(value.substr(0, equals), 1, 999, step) ||
      equals + 1 >= value.size()) {
    return "STEP=JUDGEMENT, for example 3=HI";
  }
  // The table applies --scenario before --step-result, so any --step-result leaves the scenario at
  // PerStep even when --scenario comes later on the command line.
  o.instrument.scenario = Scenario::PerStep;
  o.instrument.perStepJudgement[step] = ToUpper(value.substr(equals + 1));
  return std::nullopt;
}

std::optional<std::string> ApplyErrorAfterStep(const std::string& value, ProgramOptions& o) {
  const size_t colon = value.find(':');
  SimOptions& sim = o.instrument;
  // Without a colon, substr(0, npos) is the whole text, so only the step is read and errorCode
  // keeps its value.
  if (!ReadInt(value.substr(0, colon), 1, 999, sim.errorAfterStep) ||
      (colon != std::string::npos && !ReadInt(value.substr(colon + 1), 1, 999, sim.errorCode))) {
    return "STEP or STEP:CODE";
  }
  return std::nullopt;
}

// Query numbers from 1, separated by commas, into `queries`.
std::optional<std::string> ApplyQueryList(const std::string& value, std::set<int>& queries) {
  size_t start = 0;
  // The loop runs up to value.size() inclusive, so a trailing or doubled comma produces an empty
  // piece that ReadInt refuses. "3,7" stores 3 and 7, while "3," and "3,,7" are refused. Repeated
  // numbers merge in the set.
  while (start <= value.size()) {
    const size_t comma = value.find(',', start);
    int query = 0;
    if (!ReadInt(value.substr(start, comma - start), 1, 1000000, query)) {
      return "query numbers from 1, separated by commas";
    }
    queries.insert(query);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return std::nullopt;
}

// Every option that takes a value, in the order of the usage text.
const std::vector<std::pair<std::string, Apply>>& ValueOptions() {
  // The table is built once; ParseSimArguments matches it to `given` by index.
  static const std::vector<std::pair<std::string, Apply>> kOptions = {
      {"--model",
       [](const std::string& v, ProgramOptions& o) -> std::optional<std::string> {
         if (Trim(v).empty()) return "a model name is needed";
         o.instrument.model = v;
         return std::nullopt;
       }},
      {"--serial",
       [](const std::string& v, ProgramOptions& o) -> std::optional<std::string> {
         o.instrument.serial = v;
         return std::nullopt;
       }},
      {"--firmware",
       [](const std::string& v, ProgramOptions& o) -> std::optional<std::string> {
         o.instrument.firmware = v;
         return std::nullopt;
       }},
      {"--speed",
       [](const std::string& v, ProgramOptions& o) -> std::optional<std::string> {
         const auto speed = ParseNumber(v);
         // Zero and negative speeds are refused.
         if (!speed || *speed <= 0) return "a number above 0 is needed";
         o.instrument.speed = *speed;
         return std::nullopt;
       }},
      {"--scenario", ApplyScenario},
      {"--step-result", ApplyStepResult},
      {"--reply-delay",
       [](const std::string& v, ProgramOptions& o) {
         return Whole(v, 0, 60000, o.instrument.replyDelayMs, "milliseconds 0..60000");
       }},
      {"--line-baud",
       [](const std::string& v, ProgramOptions& o) {
         return Whole(v, 300, 1000000, o.instrument.lineBaud, "a baud rate 300..1000000");
       }},
      {"--no-reply-to",
       [](const std::string& v, ProgramOptions& o) {
         return Whole(v, 1, 1000000, o.instrument.noReplyToQuery, "a query number from 1");
       }},
      {"--garble",
       [](const std::string& v, ProgramOptions& o) {
         return Whole(v, 1, 1000000, o.instrument.garbleQuery, "a query number from 1");
       }},
      {"--split-gap",
       [](const std::string& v, ProgramOptions& o) {
         return Whole(v, 1, 60000, o.instrument.splitGapMs, "milliseconds 1..60000");
       }},
      {"--error-after-step", ApplyErrorAfterStep},
      {"--late-replies",
       [](const std::string& v, ProgramOptions& o) {
         return ApplyQueryList(v, o.instrument.lateQueries);
       }},
      {"--late-line-ends",
       [](const std::string& v, ProgramOptions& o) {
         return ApplyQueryList(v, o.instrument.lateLineEnds);
       }},
      {"--close-after",
       [](const std::string& v, ProgramOptions& o) {
         return Whole(v, 1, 1000000, o.instrument.closeAfterCommands, "a count from 1");
       }},
      {"--port", [](const std::string& v,
                    ProgramOptions& o) { return Whole(v, 1, 20, o.port, "a port number 1..20"); }},
      {"--ports-dir",
       [](const std::string& v, ProgramOptions& o) -> std::optional<std::string> {
         o.portsDir = v;
         return std::nullopt;
       }},
      {"--transcript",
       [](const std::string& v, ProgramOptions& o) -> std::optional<std::string> {
         o.transcript = v;
         return std::nullopt;
       }},
  };
  return kOptions;
}

}  // namespace

ParseStatus ParseSimArguments(const std::vector<std::string>& arguments, ProgramOptions& options,
                              std::string& error) {
  CLI::App app{"hvt7000-sim"};
  // Removes CLI11's own help flag, so --help is read as a plain flag and gives ParseStatus::Help
  // instead of a CLI11 exception.
  app.set_help_flag();
  bool help = false;
  bool version = false;
  app.add_flag("--help,-h", help);
  app.add_flag("--version", version);
  app.add_flag("--no-idn", options.instrument.noIdentity);
  // Each value is checked below, in the order given, so that the last of a repeated option
  // counts and every --step-result adds its step.
  std::vector<std::pair<std::string, std::vector<std::string>>> given;
  // The reserve keeps `given` from reallocating while add_option holds references to its vectors;
  // a reallocation would leave those references dangling.
  given.reserve(ValueOptions().size());
  for (const auto& [name, apply] : ValueOptions()) {
    given.emplace_back(name, std::vector<std::string>{});
    // Each appearance of an option takes exactly one value, so a repeated option adds one entry
    // per appearance.
    app.add_option(name, given.back().second)->allow_extra_args(false);
  }
  try {
    // CLI11 reads the arguments from the back.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    app.parse(reversed);
  } catch (const CLI::ParseError& failure) {
    // If --help was seen, a parse error still gives Help.
    if (help) return ParseStatus::Help;
    error = failure.what();
    return ParseStatus::Error;
  }
  if (help) return ParseStatus::Help;
  if (version) return ParseStatus::Version;
  for (size_t i = 0; i < given.size(); ++i) {
    const auto& [name, apply] = ValueOptions()[i];
    for (const std::string& value : given[i].second) {
      // The first bad value stops parsing with Error, for example "bad value '0' for --port: a
      // port number 1..20". Values applied before it stay in `options`.
      if (const std::optional<std::string> wrong = apply(value, options)) {
        error = "bad value '";
        error.append(value).append("' for ").append(name).append(": ").append(*wrong);
        return ParseStatus::Error;
      }
    }
  }
  return ParseStatus::Run;
}

}  // namespace hvt::sim
