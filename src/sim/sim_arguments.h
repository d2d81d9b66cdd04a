// The command line of hvt7000-sim.
#pragma once

#include <string>
#include <vector>

#include "sim/sim_options.h"

namespace hvt::sim {

struct ProgramOptions {
  SimOptions instrument;
  int port = 1;
  std::string portsDir;    // where the COM<n> link is made; empty: $HOME/HVT-7000/ports
  std::string transcript;  // file for every line in and out; empty: none
};

enum class ParseStatus { Run, Help, Version, Error };

// Reads the arguments after the program name. On Error, `error` says what is wrong.
ParseStatus ParseSimArguments(const std::vector<std::string>& arguments, ProgramOptions& options,
                              std::string& error);

extern const char* const kSimUsage;

}  // namespace hvt::sim
