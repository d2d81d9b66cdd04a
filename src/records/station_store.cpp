#include "records/station_store.h"

#include <filesystem>

namespace hvt::records {

namespace {

std::string StationDatabase(const std::string& dataRoot) {
  return (std::filesystem::path(dataRoot) / kResultsDatabase).string();
}

}  // namespace

StationStore::StationStore(const std::string& setting, const std::string& dataRoot) {
  const std::string localPath = StationDatabase(dataRoot);
  if (IsPostgresUrl(setting)) {
    local_ = std::make_unique<SqliteStore>(localPath, true);
    plant_ = std::make_unique<PostgresStore>(setting);
    forwarder_ = std::make_unique<Forwarder>(localPath, setting);
    forwarding_ =
        std::make_unique<ForwardingStore>(*local_, *plant_, [this] { forwarder_->Nudge(); });
    description_ = setting;
  } else {
    description_ = setting.empty() ? localPath : setting;
    local_ = std::make_unique<SqliteStore>(description_);
  }
}

RecordStore& StationStore::Store() {
  if (forwarding_) return *forwarding_;
  return *local_;
}

std::unique_ptr<RecordStore> OpenReader(const std::string& setting, const std::string& dataRoot) {
  if (IsPostgresUrl(setting)) return std::make_unique<PostgresStore>(setting);
  return std::make_unique<SqliteStore>(setting.empty() ? StationDatabase(dataRoot) : setting);
}

RecordStore& StationStore::Reader() {
  if (plant_) return *plant_;
  return *local_;
}

}  // namespace hvt::records
