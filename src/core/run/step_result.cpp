/*
 * Maps a result-table column to the setting, reading text or judgement that holds it; columns
 * outside 0..19 give a shared empty string.
 */
#include "run/step_result.h"

namespace hvt {

const std::string& StepResult::Cell(int col) const {
  static const std::string kNone;
  if (col >= 0 && col < kResultSettingColumns) return settings[static_cast<size_t>(col)];
  if (col >= kResultSettingColumns && col < kResultSettingColumns + kResultReadings) {
    return readings[static_cast<size_t>(col - kResultSettingColumns)].text;
  }
  return col == kResultSettingColumns + kResultReadings ? judgement : kNone;
}

}  // namespace hvt
