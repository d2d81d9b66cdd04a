#include "results_command.h"

#include "commands.h"
#include "records/export.h"
#include "records/instant.h"
#include "records/station_store.h"

namespace hvt::cli {

int Results(const ResultsOptions& options, const std::string& dataRoot, std::ostream& out,
            std::ostream& err) {
  // A time with an offset is that instant; one without is the station's local time.
  const std::optional<std::string> since = records::InstantFilterText(options.since);
  if (!since) {
    err << "hvtctl: --since " << options.since
        << " is no time (2026-12-13, 2026-12-13T09:00, 2026-12-13T09:00:00+05:00)\n";
    return kExitUsage;
  }
  records::StationStore stations(options.store, dataRoot);
  records::RecordStore& store = stations.Reader();
  std::vector<records::StoredRun> runs;
  std::string error;
  if (!store.Runs({.since = *since, .dutSerial = options.dut}, runs, error)) {
    err << "hvtctl: cannot read the results in " << stations.Description() << ": " << error << "\n";
    return kExitLink;
  }
  std::vector<records::ExportedRun> exported;
  exported.reserve(runs.size());
  for (records::StoredRun& run : runs) {
    records::ExportedRun entry{std::move(run), {}};
    if (!store.Steps(entry.run.run.runId, entry.steps, error)) {
      err << "hvtctl: cannot read the steps of run " << entry.run.run.runId << ": " << error
          << "\n";
      return kExitLink;
    }
    exported.push_back(std::move(entry));
  }
  if (options.format == "json") {
    records::WriteJsonLines(exported, out);
  } else {
    records::WriteCsv(exported, out);
  }
  return kExitOk;
}

}  // namespace hvt::cli
