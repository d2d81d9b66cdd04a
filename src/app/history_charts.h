// The History page's two charts, drawn with Qt Charts from what the records give: a step's
// readings against its limits over the last runs, and the first-pass yield per step and day.
#pragma once

#include <QString>
#include <QtCharts/QChart>
#include <vector>

#include "records/history.h"

namespace hvt::app {

inline constexpr const char* kReadingSeries = "Reading";
inline constexpr const char* kFailedSeries = "FAIL";
// The charts' title while the store holds no run.
inline constexpr const char* kNoRunsYet = "No runs yet: the charts fill in as units are tested";
inline constexpr const char* kHiSeries = "Hi Set";
inline constexpr const char* kLoSeries = "Lo Set";

// Readings (x: the row's place, oldest first; y: in the newest reading's unit), Hi and Lo as
// lines through each row's limits, failed rows marked red.
QChart* ControlChartOf(const std::vector<records::ControlPoint>& points, const QString& title);

// One line per step: the first-pass yield in percent per day.
QChart* YieldChartOf(const std::vector<records::YieldPoint>& points,
                     const std::vector<records::ProcedureStep>& steps, const QString& title);

}  // namespace hvt::app
