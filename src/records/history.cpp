/*
 * Turns the History page's day filters into queries on a record store. A local day becomes the UTC
 * instant of its start, and an end day becomes the next day's start so that the whole day counts.
 * Each reader sends SQL with numbered parameters through the store's Runs or Select and converts
 * the text columns into its own structs, appending to the caller's vector.
 */
#include "records/history.h"

#include "records/instant.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "instrument/vocabulary.h"

namespace hvt::records {
namespace {

constexpr const char* kNotEnded = "not ended";

// The day after YYYY-MM-DD, for an end bound that includes the whole day.
std::string NextDay(const std::string& day) {
  int year = 0;
  unsigned month = 0;
  unsigned date = 0;
  // Text that sscanf cannot read as three numbers comes back unchanged.
  if (std::sscanf(day.c_str(), "%d-%u-%u", &year, &month, &date) != 3) return day;
  // sys_days carries across month and year ends: 2025-12-31 gives 2026-01-01, and 2024-02-28 gives
  // 2024-02-29.
  const std::chrono::year_month_day next{
      std::chrono::sys_days{std::chrono::year{year} / std::chrono::month{month} /
                            std::chrono::day{date}} +
      std::chrono::days{1}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(next.year()),
                static_cast<unsigned>(next.month()), static_cast<unsigned>(next.day()));
  return text;
}

// The instant that ends the station's local day `day` (the next day's start, so that the day
// is included); empty for no day.
std::string DayEndInstant(const std::string& day) {
  // An empty day, or one that does not read as a time, gives an empty bound.
  return day.empty() ? "" : InstantFilterText(NextDay(day)).value_or("");
}

}  // namespace

bool ListRuns(RecordStore& store, const HistoryFilter& filter, std::vector<StoredRun>& runs,
              std::string& error) {
  RunFilter runFilter;
  // The days are the station's local days; the records hold instants in UTC.
  runFilter.since = InstantFilterText(filter.fromDay).value_or("");
  runFilter.before = DayEndInstant(filter.toDay);
  runFilter.dutSerial = filter.dutSerial;
  runFilter.limit = filter.limit;
  return store.Runs(runFilter, runs, error);
}

std::string HistoryVerdictText(const StoredRun& run) {
  return run.end.endedAt.empty() ? kNotEnded : run.end.verdict;
}

std::optional<double> SecondsBetween(const std::string& from, const std::string& to) {
  const auto start = ParseRecordInstant(from);
  const auto end = ParseRecordInstant(to);
  if (!start || !end) return std::nullopt;
  // Both sides parse to UTC instants, so records written with different offsets compare correctly;
  // the result is negative when `to` is earlier.
  return std::chrono::duration<double>(*end - *start).count();
}

std::string DurationText(const StoredRun& run) {
  const auto seconds = SecondsBetween(run.run.startedAt, run.end.endedAt);
  if (!seconds) return "";
  char text[32];
  // Under a minute keeps tenths: 12.34 gives "12.3 s". Longer durations round to whole seconds:
  // 245.6 gives 246, shown as "4 min 06 s".
  if (*seconds < 60) {
    std::snprintf(text, sizeof text, "%.1f s", *seconds);
  } else {
    const long whole = std::lround(*seconds);
    std::snprintf(text, sizeof text, "%ld min %02ld s", whole / 60, whole % 60);
  }
  return text;
}

bool ProcedureNames(RecordStore& store, std::vector<std::string>& names, std::string& error) {
  std::vector<std::vector<std::string>> rows;
  // One index probe per name (the next name after the last one found), not a pass over
  // every run: a plant's year of a million runs has a handful of procedures.
  if (!store.Select("WITH RECURSIVE names(name) AS (SELECT MIN(procedure_name) FROM runs "
                    "UNION ALL SELECT (SELECT MIN(procedure_name) FROM runs WHERE procedure_name "
                    "> names.name) FROM names WHERE names.name IS NOT NULL) SELECT name FROM "
                    "names WHERE name IS NOT NULL",
                    {}, rows, error)) {
    return false;
  }
  // Each row holds one name. The recursion ends at the NULL that MIN returns past the last name,
  // and the outer WHERE drops that NULL.
  for (auto& row : rows) names.push_back(std::move(row.at(0)));
  return true;
}

bool ProcedureSteps(RecordStore& store, const std::string& procedure,
                    std::vector<ProcedureStep>& steps, std::string& error) {
  std::vector<std::vector<std::string>> rows;
  // Uses the newest run of the procedure that has any steps, with ties on start broken by run id,
  // so a run without steps cannot empty the list. DISTINCT folds a step's loops into one row.
  if (!store.Select("SELECT DISTINCT step_no, step_name, function FROM steps WHERE run_id = "
                    "(SELECT run_id FROM runs WHERE procedure_name = $1 AND EXISTS (SELECT 1 "
                    "FROM steps s WHERE s.run_id = runs.run_id) ORDER BY started_at DESC, "
                    "run_id LIMIT 1) ORDER BY step_no",
                    {procedure}, rows, error)) {
    return false;
  }
  for (const auto& row : rows) steps.push_back({ColumnNumber(row.at(0)), row.at(1), row.at(2)});
  return true;
}

bool ControlChart(RecordStore& store, const std::string& procedure, int step, int lastRuns,
                  std::vector<ControlPoint>& points, std::string& error) {
  std::vector<std::vector<std::string>> rows;
  // The inner query takes the newest `lastRuns` runs ($3), the join keeps only step $2, and the
  // outer order puts them oldest first, each run's rows in seq order. A run without that step adds
  // no point.
  if (!store.Select(
          "SELECT r.started_at, r.dut_serial, s.loop_no, s.second_reading, s.hi_set, s.lo_set, "
          "s.verdict FROM (SELECT run_id, started_at, dut_serial FROM runs WHERE "
          "procedure_name = $1 ORDER BY started_at DESC, run_id LIMIT $3) r JOIN steps s ON "
          "s.run_id = r.run_id AND s.step_no = $2 ORDER BY r.started_at, r.run_id, s.seq",
          {procedure, static_cast<long long>(step), static_cast<long long>(lastRuns)}, rows,
          error)) {
    return false;
  }
  points.reserve(points.size() + rows.size());
  for (const auto& row : rows) {
    ControlPoint point;
    point.startedAt = row.at(0);
    point.dutSerial = row.at(1);
    point.loop = ColumnNumber(row.at(2));
    point.reading = row.at(3);
    point.hiSet = row.at(4);
    point.loSet = row.at(5);
    point.verdict = row.at(6);
    point.value = QuantityValue(point.reading);
    point.hi = QuantityValue(point.hiSet);
    // A high set that reads as zero or less leaves hi empty, so no upper line is drawn.
    if (point.hi && *point.hi <= 0) point.hi.reset();
    point.lo = QuantityValue(point.loSet);
    // Only a verdict that parses as Fail marks the point; unreadable text leaves it unfailed.
    point.failed = ParseVerdict(point.verdict) == Verdict::Fail;
    points.push_back(std::move(point));
  }
  return true;
}

ReadingUnit UnitOfReadings(const std::vector<ControlPoint>& points) {
  // Walks back from the newest point. The factor is the value of one of that unit, so "1 mA" gives
  // 0.001.
  for (auto point = points.rbegin(); point != points.rend(); ++point) {
    if (!point->value) continue;
    const std::string unit = SplitQuantity(point->reading)->unit;
    return {unit, QuantityValue("1 " + unit).value_or(1.0)};
  }
  return {};
}

bool FirstPassYield(RecordStore& store, const std::string& procedure, const std::string& fromDay,
                    const std::string& toDay, std::vector<YieldPoint>& points, std::string& error) {
  // A run is a first pass when no earlier run of the procedure tested the same serial.
  const std::string pass(kPassText);
  const std::string failPattern = std::string(kFailText) + "%";  // FAIL and FAIL(text)
  // An empty $2 compares below every started_at, so an open start needs no other SQL. $5, the end
  // bound, is added only when there is a to-day.
  std::vector<Value> values{procedure, InstantFilterText(fromDay).value_or(""), pass, failPattern};
  // The days are the station's local days, the last one included.
  std::string untilDay;
  if (!toDay.empty()) {
    values.emplace_back(DayEndInstant(toDay));
    untilDay = " AND started_at < $5";
  }
  std::vector<std::vector<std::string>> rows;
  // The earlier-run test looks at all runs, even those before fromDay, so a unit first tested
  // before the range adds nothing. The first ten characters of started_at give the UTC date used
  // for grouping.
  if (!store.Select(
          "SELECT substr(f.started_at, 1, 10) AS day, s.step_no, "
          "SUM(CASE WHEN s.verdict = $3 THEN 1 ELSE 0 END), COUNT(*) FROM (SELECT run_id, "
          "started_at FROM runs r WHERE procedure_name = $1 AND started_at >= $2" +
              untilDay +
              " AND (dut_serial = '' OR NOT EXISTS (SELECT 1 FROM runs e WHERE e.dut_serial = "
              "r.dut_serial AND e.procedure_name = r.procedure_name AND e.started_at < "
              "r.started_at))) f JOIN steps s ON s.run_id = f.run_id AND s.loop_no = 1 AND "
              "(s.verdict = $3 OR s.verdict LIKE $4) GROUP BY substr(f.started_at, 1, 10), "
              "s.step_no ORDER BY day, s.step_no",
          values, rows, error)) {
    return false;
  }
  for (const auto& row : rows) {
    points.push_back(
        {row.at(0), ColumnNumber(row.at(1)), ColumnNumber(row.at(2)), ColumnNumber(row.at(3))});
  }
  return true;
}

}  // namespace hvt::records
