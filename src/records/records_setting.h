// Where a station keeps its records and the name it gives itself in them. Each comes from
// the command line, else the environment (so that a plant sets it once for every station
// of a PC), else the station's settings file; else the defaults: results.db in the data
// folder, and the host's name.
#pragma once

#include <string>

namespace hvt::records {

inline constexpr const char* kStoreVariable = "HVT_STORE";
inline constexpr const char* kStationVariable = "HVT_STATION";

struct RecordsSetting {
  std::string store;        // empty: results.db in the data folder
  std::string stationName;  // empty: the host's name
};

RecordsSetting ChooseRecordsSetting(const RecordsSetting& given, const RecordsSetting& remembered);

}  // namespace hvt::records
