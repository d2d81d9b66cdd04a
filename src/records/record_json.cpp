/*
 * Converts records to and from JSON through nlohmann's generated to_json and from_json. Each
 * object is tagged with a "kind" key taken from the variant's index, and RecordFromJson uses that
 * key to pick the type to read.
 */
#include "records/record_json.h"

namespace hvt::records {

// A record kept before stations had names has none; it reads with the default.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(RunRecord, runId, startedAt, stationHost,
                                                stationName, softwareVersion, sourceRevision,
                                                operatorName, dutSerial, instrumentModel,
                                                instrumentSerial, instrumentFirmware, procedureName,
                                                procedureSha256, mode, loops)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(StepRecord, runId, seq, loop, step, stepName, function, freq,
                                   testValue, hiSet, loSet, ref, ramp, timer, arc, passHold,
                                   failMode, maxHold, ground, firstReading, secondReading, testTime,
                                   verdict, judgedAt)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(RunEndRecord, runId, endedAt, endedBy, verdict)

namespace {

// The order must match Record's alternatives (RunRecord, StepRecord, RunEndRecord), because
// record.index() picks the name.
constexpr const char* kKinds[] = {"run", "step", "end"};

}  // namespace

nlohmann::json RecordToJson(const Record& record) {
  nlohmann::json json;
  std::visit([&json](const auto& r) { json = r; }, record);
  json["kind"] = kKinds[record.index()];
  return json;
}

std::optional<Record> RecordFromJson(const nlohmann::json& json) {
  try {
    // A missing or non-string "kind", or a step or end object that lacks any field, throws a json
    // exception, which is caught below as nullopt; an unknown kind also ends at nullopt.
    const std::string kind = json.at("kind").get<std::string>();
    if (kind == kKinds[0]) {
      auto run = json.get<RunRecord>();
      // Missing run fields read as defaults, so an empty station name then takes the host's.
      if (run.stationName.empty()) run.stationName = run.stationHost;
      return Record{std::move(run)};
    }
    if (kind == kKinds[1]) return Record{json.get<StepRecord>()};
    if (kind == kKinds[2]) return Record{json.get<RunEndRecord>()};
  } catch (const nlohmann::json::exception&) {
  }
  return std::nullopt;
}

nlohmann::json RunToJson(const StoredRun& run) {
  nlohmann::json json = run.run;
  // The end's fields are added to the run's object, and a run that has not ended shows them as
  // empty strings.
  json["endedAt"] = run.end.endedAt;
  json["endedBy"] = run.end.endedBy;
  json["verdict"] = run.end.verdict;
  return json;
}

nlohmann::json StepToJson(const StepRecord& step) {
  return step;
}

}  // namespace hvt::records
