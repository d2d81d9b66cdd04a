// The records' times: instants in UTC, read from what a person or an older record writes,
// an older database brought to them once, and filters that compare instants.
#include "records/instant.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>

#include "form_fixture.h"
#include "records/schema.h"
#include "records/sqlite_store.h"

namespace hvt::records {
namespace {

TEST(Instants, TextsReadAsInstants) {
  const struct {
    const char* text;
    const char* instant;  // empty: no time
  } cases[] = {
      {"2026-12-13T07:27:39.249Z", "2026-12-13T07:27:39.249Z"},
      {"2026-12-13T09:00:00+05:00", "2026-12-13T04:00:00.000Z"},
      {"2026-12-13T09:00:00.5+0500", "2026-12-13T04:00:00.500Z"},
      {"2026-12-31T23:59:59.000-05:00", "2027-01-01T04:59:59.000Z"},
      {"2026-10-25T01:50:00.000+02:00", "2026-10-24T23:50:00.000Z"},
      {"2026-02-30T10:00Z", ""},
      {"2026-12-13T25:00Z", ""},
      {"yesterday", ""},
      {"2026-12-13T09:00:00+05", ""},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> text = InstantFilterText(c.text);
    EXPECT_EQ(text.value_or(""), c.instant) << c.text;
  }
  EXPECT_EQ(InstantFilterText("").value_or("?"), "") << "no filter";
  EXPECT_FALSE(ParseRecordInstant("2026-12-13")) << "a record's time has its zone";
}

// A time without an offset is the station's local time.
TEST(Instants, ATimeWithoutOffsetIsLocal) {
  ::setenv("TZ", "UTC-05:00", 1);  // POSIX: five hours ahead of UTC
  ::tzset();
  EXPECT_EQ(InstantFilterText("2026-12-13T09:00").value_or(""), "2026-12-13T04:00:00.000Z");
  EXPECT_EQ(InstantFilterText("2026-12-13").value_or(""), "2026-12-12T19:00:00.000Z");
  EXPECT_EQ(LocalTimeText("2026-12-13T04:00:00.000Z"), "2026-12-13 09:00:00");
  ::unsetenv("TZ");
  ::tzset();
}

// A database written before times were instants, the night the clocks go back from 03:00
// to 02:00: a unit tested at 00:50 UTC (written 02:50+02:00) and again at 01:10 UTC
// (written 02:10+01:00, earlier as text). Opened by this station, the times become
// instants, the later run lists first, and a filter with an offset finds it.
TEST(Instants, AnOlderDatabaseIsBroughtToInstantsOnce) {
  testing::TempFolder folder;
  const std::string path = (folder.Path() / "results.db").string();
  sqlite3* old = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &old), SQLITE_OK);
  for (const std::string& statement : SchemaStatements()) {
    ASSERT_EQ(sqlite3_exec(old, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  }
  const char* const rows[] = {
      "INSERT INTO runs VALUES ('earlier', '2026-10-25T02:50:00.000+02:00', 'h', '1', 'r', '', "
      "'U1', 'M', 'S', 'F', 'p', 'x', 'sequence', 1, '2026-10-25T02:50:05.000+02:00', "
      "'completed', 'PASS')",
      "INSERT INTO runs VALUES ('later', '2026-10-25T02:10:00.000+01:00', 'h', '1', 'r', '', "
      "'U1', 'M', 'S', 'F', 'p', 'x', 'sequence', 1, NULL, NULL, NULL)",
  };
  for (const char* row : rows) {
    ASSERT_EQ(sqlite3_exec(old, row, nullptr, nullptr, nullptr), SQLITE_OK) << row;
  }
  sqlite3_close(old);

  SqliteStore store(path);
  ASSERT_TRUE(store.Ready()) << store.OpenError();
  std::vector<StoredRun> runs;
  std::string error;
  ASSERT_TRUE(store.Runs({}, runs, error)) << error;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].run.runId, "later");
  EXPECT_EQ(runs[0].run.startedAt, "2026-10-25T01:10:00.000Z");
  EXPECT_EQ(runs[1].run.startedAt, "2026-10-25T00:50:00.000Z");
  EXPECT_EQ(runs[1].end.endedAt, "2026-10-25T00:50:05.000Z");

  runs.clear();
  const std::string since = InstantFilterText("2026-10-25T02:00:00+01:00").value_or("");
  ASSERT_TRUE(store.Runs({.since = since}, runs, error)) << error;
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].run.runId, "later");

  std::vector<std::vector<std::string>> version;
  ASSERT_TRUE(
      store.Select("SELECT COUNT(*), MAX(version) FROM schema_version", {}, version, error));
  EXPECT_EQ(version[0], (std::vector<std::string>{"1", std::to_string(kSchemaVersion)}));
  SqliteStore again(path);  // brought up once
  ASSERT_TRUE(again.Select("SELECT COUNT(*) FROM schema_version", {}, version, error));
  EXPECT_EQ(version.back()[0], "1");
}

}  // namespace
}  // namespace hvt::records
