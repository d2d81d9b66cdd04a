// A record as one JSON object: the outbox keeps records so, and the export prints them so.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "records/records.h"

namespace hvt::records {

nlohmann::json RecordToJson(const Record& record);
std::optional<Record> RecordFromJson(const nlohmann::json& json);

nlohmann::json RunToJson(const StoredRun& run);
nlohmann::json StepToJson(const StepRecord& step);

}  // namespace hvt::records
