// hvtctl results: the stored runs and their steps as CSV or JSON lines.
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

}  // namespace hvt::cli
