/*
 * Takes each setting from the first nonempty source: the given value, then the environment
 * variable, then the remembered value, which may itself be empty.
 */
#include "records/records_setting.h"

#include <cstdlib>

namespace hvt::records {
namespace {

std::string Chosen(const std::string& given, const char* variable, const std::string& remembered) {
  if (!given.empty()) return given;
  const char* environment = std::getenv(variable);
  // A variable set to empty text counts as unset.
  if (environment && *environment) return environment;
  return remembered;
}

}  // namespace

RecordsSetting ChooseRecordsSetting(const RecordsSetting& given, const RecordsSetting& remembered) {
  return {Chosen(given.store, kStoreVariable, remembered.store),
          Chosen(given.stationName, kStationVariable, remembered.stationName)};
}

}  // namespace hvt::records
