#include "sim/sim_arguments.h"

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
    "  --line-baud B           a reply also takes its characters' time at B baud\n"
    "\n"
    "Faults:\n"
    "  --no-reply-to N         no reply to the Nth query (counted from 1)\n"
    "  --garble N              a garbled reply to the Nth query\n"
    "  --split-gap MS          every reply in two pieces, MS apart\n"
    "  --error-after-step N[:CODE]\n"
    "                          SYST:ERR? reports CODE (default 32) once while step N is\n"
    "                          selected, as after a refused download of that step\n"
    "  --no-idn                no answer to *IDN?\n"
    "  --close-after N         the line goes away after N commands (a pulled cable)\n"
    "\n"
    "Program:\n"
    "  --port N                serial port number 1..20 to link (default 1)\n"
    "  --ports-dir DIR         folder for the COM<n> link (default $HOME/HVT-7000/ports)\n"
    "  --transcript FILE       write every line in (\"> \") and out (\"< \") to FILE\n"
    "  --help                  this text\n"
    "  --version               the version\n";

namespace {

bool ReadInt(const std::string& text, int low, int high, int& value) {
  const auto number = ParseWholeNumber(text);
  if (!number || Trim(text).empty() || *number < low || *number > high) return false;
  value = static_cast<int>(*number);
  return true;
}

}  // namespace

ParseStatus ParseSimArguments(const std::vector<std::string>& arguments, ProgramOptions& options,
                              std::string& error) {
  SimOptions& sim = options.instrument;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    if (name == "--help" || name == "-h") return ParseStatus::Help;
    if (name == "--version") return ParseStatus::Version;
    if (name == "--no-idn") {
      sim.noIdentity = true;
      continue;
    }
    static const char* const kValueOptions[] = {
        "--model",       "--serial",      "--firmware",    "--speed",
        "--scenario",    "--step-result", "--reply-delay", "--line-baud",
        "--no-reply-to", "--garble",      "--split-gap",   "--error-after-step",
        "--close-after", "--port",        "--ports-dir",   "--transcript"};
    bool known = false;
    for (const char* option : kValueOptions) known = known || name == option;
    if (!known) {
      error = "unknown option '" + name + "'";
      return ParseStatus::Error;
    }
    if (i + 1 >= arguments.size()) {
      error = name + " needs a value";
      return ParseStatus::Error;
    }
    const std::string& value = arguments[++i];
    auto bad = [&](const std::string& what) {
      error = "bad value '" + value + "' for " + name + ": " + what;
      return ParseStatus::Error;
    };
    if (name == "--model") {
      if (Trim(value).empty()) return bad("a model name is needed");
      sim.model = value;
    } else if (name == "--serial") {
      sim.serial = value;
    } else if (name == "--firmware") {
      sim.firmware = value;
    } else if (name == "--speed") {
      const auto speed = ParseNumber(value);
      if (!speed || *speed <= 0) return bad("a number above 0 is needed");
      sim.speed = *speed;
    } else if (name == "--scenario") {
      if (value == "pass") {
        sim.scenario = Scenario::AllPass;
      } else if (value == "fail") {
        sim.scenario = Scenario::AllFailHi;
      } else if (value == "alternate") {
        sim.scenario = Scenario::Alternate;
      } else if (value == "steps") {
        sim.scenario = Scenario::PerStep;
      } else {
        return bad("one of pass, fail, alternate, steps");
      }
    } else if (name == "--step-result") {
      const size_t equals = value.find('=');
      int step = 0;
      if (equals == std::string::npos || !ReadInt(value.substr(0, equals), 1, 999, step) ||
          equals + 1 >= value.size()) {
        return bad("STEP=JUDGEMENT, for example 3=HI");
      }
      sim.scenario = Scenario::PerStep;
      sim.perStepJudgement[step] = ToUpper(value.substr(equals + 1));
    } else if (name == "--line-baud") {
      if (!ReadInt(value, 300, 1000000, sim.lineBaud)) return bad("a baud rate 300..1000000");
    } else if (name == "--reply-delay") {
      if (!ReadInt(value, 0, 60000, sim.replyDelayMs)) return bad("milliseconds 0..60000");
    } else if (name == "--no-reply-to") {
      if (!ReadInt(value, 1, 1000000, sim.noReplyToQuery)) return bad("a query number from 1");
    } else if (name == "--garble") {
      if (!ReadInt(value, 1, 1000000, sim.garbleQuery)) return bad("a query number from 1");
    } else if (name == "--split-gap") {
      if (!ReadInt(value, 1, 60000, sim.splitGapMs)) return bad("milliseconds 1..60000");
    } else if (name == "--error-after-step") {
      const size_t colon = value.find(':');
      if (!ReadInt(value.substr(0, colon), 1, 999, sim.errorAfterStep)) {
        return bad("STEP or STEP:CODE");
      }
      if (colon != std::string::npos && !ReadInt(value.substr(colon + 1), 1, 999, sim.errorCode)) {
        return bad("STEP or STEP:CODE");
      }
    } else if (name == "--close-after") {
      if (!ReadInt(value, 1, 1000000, sim.closeAfterCommands)) return bad("a count from 1");
    } else if (name == "--port") {
      if (!ReadInt(value, 1, 20, options.port)) return bad("a port number 1..20");
    } else if (name == "--ports-dir") {
      options.portsDir = value;
    } else if (name == "--transcript") {
      options.transcript = value;
    }
  }
  return ParseStatus::Run;
}

}  // namespace hvt::sim
