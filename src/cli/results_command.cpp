/*
 * Implements three record commands. Results exports the runs started since a time, for one unit or
 * all, as CSV or JSON lines. Prune removes the runs started before a time and reports how many
 * runs and steps went. SetAside prints the records that the station's own database holds set
 * aside. Each command checks its time text before opening any store, returning kExitUsage on bad
 * text. A store failure is reported on err and returns kExitLink.
 */
#include "results_command.h"

#include <filesystem>

#include "commands.h"
#include "records/export.h"
#include "records/instant.h"
#include "records/station_store.h"

namespace hvt::cli {
namespace {

// Appended right after the rejected text, so the message reads "--since <text> is no time (...)".
constexpr const char* kTimeExamples =
    " is no time (2026-12-13, 2026-12-13T09:00, 2026-12-13T09:00:00+05:00)\n";

}  // namespace

int Results(const ResultsOptions& options, const std::string& dataRoot, std::ostream& out,
            std::ostream& err) {
  // A time with an offset is that instant; one without is the station's local time.
  const std::optional<std::string> since = records::InstantFilterText(options.since);
  // Only text that cannot be read as a time is refused here; an empty filter passes, unlike in
  // Prune.
  if (!since) {
    err << "hvtctl: --since " << options.since << kTimeExamples;
    return kExitUsage;
  }
  const std::string where = records::StoreDescription(options.store, dataRoot);
  std::unique_ptr<records::RecordStore> store = records::OpenReader(options.store, dataRoot);
  // Rows are written as they are read: an export of any size needs little memory.
  std::string error;
  const records::ExportFormat format =
      options.format == "json" ? records::ExportFormat::JsonLines : records::ExportFormat::Csv;
  if (!records::ExportRuns(*store, {.since = *since, .dutSerial = options.dut}, format, out,
                           error)) {
    err << "hvtctl: cannot read the results in " << where << ": " << error << "\n";
    // Rows already written to out before the failure stay written.
    return kExitLink;
  }
  return kExitOk;
}

int Prune(const PruneOptions& options, const std::string& dataRoot, std::ostream& out,
          std::ostream& err) {
  const std::optional<std::string> before = records::InstantFilterText(options.before);
  // An empty cutoff is refused as well, so prune never runs without a time.
  if (!before || before->empty()) {
    err << "hvtctl: --before " << options.before << kTimeExamples;
    return kExitUsage;
  }
  const std::string where = records::StoreDescription(options.store, dataRoot);
  std::unique_ptr<records::RecordStore> store = records::OpenReader(options.store, dataRoot);
  records::PruneCounts counts;
  std::string error;
  if (!store->Prune(*before, counts, error)) {
    err << "hvtctl: cannot remove runs from " << where << ": " << error << "\n";
    return kExitLink;
  }
  // Both counts come from the store's Prune call above.
  out << "Removed " << counts.runs << " runs and their " << counts.steps << " steps from " << where
      << "\n";
  return kExitOk;
}

int SetAside(const std::string& dataRoot, std::ostream& out, std::ostream& err) {
  // An empty store name gives the path of the station's own database, the only store set-aside
  // records are read from.
  const std::string path = records::StoreDescription("", dataRoot);
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored)) return kExitOk;  // nothing kept, nothing aside
  records::SqliteStore local(path, true);
  std::vector<records::SqliteStore::SetAsideRecord> aside;
  std::string error;
  if (!local.Ready() || !local.SetAsideRecords(aside, error)) {
    // When the open failed, the open error explains it; otherwise the error that SetAsideRecords
    // reported is shown.
    err << "hvtctl: cannot read " << path << ": " << (local.Ready() ? error : local.OpenError())
        << "\n";
    return kExitLink;
  }
  records::WriteSetAside(aside, out);
  return kExitOk;
}

}  // namespace hvt::cli
