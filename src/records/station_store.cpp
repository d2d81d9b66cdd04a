/*
 * Picks and builds the store a station writes to from its setting. A PostgreSQL setting gives a
 * ForwardingStore over the station's own SQLite file, opened with an outbox, and the plant's
 * server, plus a Forwarder on that same file that the forwarding store can nudge; any other
 * setting gives one SqliteStore. OpenReader and StoreDescription resolve a setting the same way
 * for readers and messages, an empty setting meaning results.db under the data root.
 */
#include "records/station_store.h"

#include <filesystem>

namespace hvt::records {

namespace {

std::string StationDatabase(const std::string& dataRoot) {
  return (std::filesystem::path(dataRoot) / kResultsDatabase).string();
}

}  // namespace

StationStore::StationStore(const std::string& setting, const std::string& dataRoot,
                           int answerTimeoutMs) {
  const std::string localPath = StationDatabase(dataRoot);
  if (IsPostgresSetting(setting)) {
    local_ = std::make_unique<SqliteStore>(localPath, true);
    plant_ = std::make_unique<PostgresStore>(setting, SchemaUse::Write, answerTimeoutMs);
    forwarder_ = std::make_unique<Forwarder>(localPath, setting, answerTimeoutMs);
    // The callback reaches forwarder_ through this, so it runs against whatever Forwarder this
    // StationStore holds at the time.
    forwarding_ =
        std::make_unique<ForwardingStore>(*local_, *plant_, [this] { forwarder_->Nudge(); });
    description_ = RedactedSetting(setting);
  } else {
    // Any setting that is not PostgreSQL is used as a file path, so it is shown as written.
    description_ = setting.empty() ? localPath : setting;
    local_ = std::make_unique<SqliteStore>(description_);
  }
}

RecordStore& StationStore::Store() {
  if (forwarding_) return *forwarding_;
  return *local_;
}

std::string StationStore::ServerReason() {
  // Only a PostgreSQL setting creates forwarder_, and forwarding_ along with it, so forwarding_ is
  // not null past this check.
  if (!forwarder_) return "";
  // The reason heard last, by this store's own hand-on or by the one in the background.
  if (!forwarding_->LastReason().empty()) return forwarding_->LastReason();
  return forwarder_->LastReason();
}

std::unique_ptr<RecordStore> OpenReader(const std::string& setting, const std::string& dataRoot) {
  if (IsPostgresSetting(setting)) return std::make_unique<PostgresStore>(setting, SchemaUse::Read);
  return std::make_unique<SqliteStore>(setting.empty() ? StationDatabase(dataRoot) : setting, false,
                                       SchemaUse::Read);
}

std::string StoreDescription(const std::string& setting, const std::string& dataRoot) {
  return setting.empty() ? StationDatabase(dataRoot) : RedactedSetting(setting);
}

}  // namespace hvt::records
