// hvtctl results: the stored runs and their steps as CSV or JSON lines; hvtctl prune: old
// runs removed; hvtctl set-aside: the records a plant's server refused for good.
#pragma once

#include <ostream>
#include <string>

namespace hvt::cli {

struct ResultsOptions {
  std::string store;  // empty: the station's own database in the data folder
  std::string since;  // ISO 8601 date or time; empty: every run
  std::string dut;    // one unit's serial number; empty: every unit
  std::string format = "csv";
};

int Results(const ResultsOptions& options, const std::string& dataRoot, std::ostream& out,
            std::ostream& err);

struct PruneOptions {
  std::string store;
  std::string before;  // ISO 8601 date or time: the runs started before it go
};

int Prune(const PruneOptions& options, const std::string& dataRoot, std::ostream& out,
          std::ostream& err);

// The station's own database's records set aside, one JSON object per line.
int SetAside(const std::string& dataRoot, std::ostream& out, std::ostream& err);

}  // namespace hvt::cli
