// A plant's database as its IT people meet it: stations that start together, a role that may
// only read, a database written before the current schema, a record the server refuses for
// good, and a password that must never be shown.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <barrier>
#include <random>
#include <thread>

#include "records/forwarding_store.h"
#include "records/records_setting.h"
#include "records/station_store.h"
#include "store_fixture.h"

namespace hvt::records {
namespace {

using Rows = std::vector<std::vector<std::string>>;

bool ExecutePostgres(const std::string& url, const std::string& sql, std::string& error) {
  PGconn* connection = PQconnectdb(url.c_str());
  PGresult* result = PQexec(connection, sql.c_str());
  const ExecStatusType status = PQresultStatus(result);
  const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  if (!ok) error = PQerrorMessage(connection);
  PQclear(result);
  PQfinish(connection);
  return ok;
}

RunRecord SampleRun(const std::string& id, const std::string& dut) {
  RunRecord run;
  run.runId = id;
  run.startedAt = "2026-12-12T09:00:00.000Z";
  run.stationHost = "vm";
  run.stationName = "line-2";
  run.dutSerial = dut;
  run.procedureName = "motor_ProDes.txt";
  run.mode = "sequence";
  return run;
}

StepRecord SampleStep(const std::string& runId, int seq) {
  StepRecord step;
  step.runId = runId;
  step.seq = seq;
  step.loop = 1;
  step.step = seq;
  step.stepName = "Hipot";
  step.function = "ACW";
  step.testValue = "1.500 KV";
  step.hiSet = "100.0 m_ohm";
  step.loSet = "Off";
  step.firstReading = "1.501 kV";
  step.secondReading = "50.0 mOhm";
  step.testTime = "1.0 S";
  step.verdict = "PASS";
  step.judgedAt = "2026-12-12T09:00:01.000Z";
  return step;
}

std::string RandomText(size_t length) {
  static std::mt19937 generator{std::random_device{}()};
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string text;
  for (size_t i = 0; i < length; ++i) text += letters[generator() % letters.size()];
  return text;
}

// Twenty times, two stations start together on an empty database: both create or find
// the tables, and both keep their record.
TEST(PlantDatabase, StationsStartingTogetherOnAnEmptyDatabaseBothWrite) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    const std::string url = testing::FreshPostgresDatabase();
    HVT_REQUIRE_POSTGRES(url);
    std::barrier start(2);
    std::string errors[2];
    bool written[2] = {false, false};
    const auto station = [&](int which) {
      PostgresStore store(url);
      start.arrive_and_wait();
      written[which] = store.Write(SampleRun("run-" + std::to_string(which), "U1"), errors[which]);
    };
    std::thread first(station, 0);
    std::thread second(station, 1);
    first.join();
    second.join();
    ASSERT_TRUE(written[0]) << "attempt " << attempt << ": " << errors[0];
    ASSERT_TRUE(written[1]) << "attempt " << attempt << ": " << errors[1];
    PostgresStore reader(url, SchemaUse::Read);
    std::vector<StoredRun> runs;
    std::string error;
    ASSERT_TRUE(reader.Runs({}, runs, error)) << error;
    EXPECT_EQ(runs.size(), 2u);
  }
}

// A role with SELECT rights only reads the runs, and an empty database has none to read.
TEST(PlantDatabase, ARoleThatMayOnlyReadReadsTheRuns) {
  const std::string url = testing::FreshPostgresDatabase();
  HVT_REQUIRE_POSTGRES(url);
  std::string error;
  {
    PostgresStore reader(url, SchemaUse::Read);
    std::vector<StoredRun> runs;
    ASSERT_TRUE(reader.Runs({}, runs, error)) << error;
    EXPECT_TRUE(runs.empty());
  }
  PostgresStore writer(url);
  ASSERT_TRUE(writer.Write(SampleRun("run-1", "U1"), error)) << error;
  std::string role = "reader_" + RandomText(8);
  for (char& c : role) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const size_t name = url.find("@/") + 2;
  const std::string database = url.substr(name, url.find('?') - name);
  ASSERT_TRUE(ExecutePostgres(url,
                              "CREATE ROLE " + role + " LOGIN; GRANT CONNECT ON DATABASE " +
                                  database + " TO " + role + "; GRANT USAGE ON SCHEMA public TO " +
                                  role + "; GRANT SELECT ON ALL TABLES IN SCHEMA public TO " + role,
                              error))
      << error;
  std::string readerUrl = url;
  readerUrl.replace(readerUrl.find("postgres@"), 9, role + "@");
  PostgresStore reader(readerUrl, SchemaUse::Read);
  std::vector<StoredRun> runs;
  ASSERT_TRUE(reader.Runs({}, runs, error)) << error;
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].run.stationName, "line-2");
  Rows rows;
  ASSERT_TRUE(reader.Select("SELECT COUNT(*) FROM run_steps", {}, rows, error)) << error;
  // It cannot write, and says so.
  EXPECT_FALSE(PostgresStore(readerUrl).Write(SampleRun("run-2", "U2"), error));
  EXPECT_NE(error.find("permission denied"), std::string::npos) << error;
}

// A database as the previous schema (version 2) left it, in each store: the station opens
// it, finds every run, and each step gains its numbers.
class UpgradeTest : public ::testing::TestWithParam<testing::StoreKind> {
 protected:
  void SetUp() override {
    if (GetParam() == testing::StoreKind::Postgres) {
      url = testing::FreshPostgresDatabase();
      HVT_REQUIRE_POSTGRES(url);
    }
    path = (folder.Path() / "results.db").string();
  }
  bool Execute(const std::string& sql, std::string& error) {
    if (GetParam() == testing::StoreKind::Postgres) return ExecutePostgres(url, sql, error);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    char* message = nullptr;
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok) error = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
  }
  std::unique_ptr<RecordStore> Open(SchemaUse use) {
    if (GetParam() == testing::StoreKind::Postgres) {
      return std::make_unique<PostgresStore>(url, use);
    }
    return std::make_unique<SqliteStore>(path, false, use);
  }
  testing::TempFolder folder;
  std::string url;
  std::string path;
};

TEST_P(UpgradeTest, ADatabaseOfTheFormerSchemaKeepsEveryRun) {
  std::string error;
  for (const std::string& statement : SchemaStatements()) {
    ASSERT_TRUE(Execute(statement, error)) << error;
  }
  // The tables and rows exactly as the former station wrote them.
  const char* const former[] = {
      "CREATE TABLE schema_version (version INTEGER NOT NULL)",
      "INSERT INTO schema_version (version) VALUES (2)",
      "INSERT INTO runs VALUES ('r1', '2026-12-01T08:00:00.000Z', 'vm', '1.0', 'abc', 'Ann', "
      "'U1', 'HVT-7240', 'SN42', 'V3.05', 'motor_ProDes.txt', 'x', 'sequence', 1, "
      "'2026-12-01T08:00:09.000Z', 'completed', 'PASS')",
      "INSERT INTO runs VALUES ('r2', '2026-12-02T08:00:00.000Z', 'vm', '1.0', 'abc', 'Ann', "
      "'U2', 'HVT-7240', 'SN42', 'V3.05', 'motor_ProDes.txt', 'x', 'sequence', 1, NULL, NULL, "
      "NULL)",
      "INSERT INTO steps VALUES ('r1', 1, 1, 1, 'Hipot', 'ACW', '60 Hz', '1.500 KV', "
      "'10.00 mA', '0.000 mA', '----', '0.1 S', '1.0 S', 'Off', 'Off', 'Continue', 'Off', 'Off', "
      "'1.501 kV', '0.523 mA', '1.0 S', 'PASS', '2026-12-01T08:00:02.000Z')",
      "INSERT INTO steps VALUES ('r1', 2, 1, 2, 'Bond', 'GB', '60 Hz', '25.00 A', "
      "'100.0 m_ohm', 'Off', '----', '0.1 S', '1.0 S', 'Off', 'Off', 'Continue', 'Off', 'Off', "
      "'25.02 A', '50.0 mOhm', '1.0 S', 'FAIL(HI)', '2026-12-01T08:00:04.000Z')",
  };
  for (const char* statement : former) ASSERT_TRUE(Execute(statement, error)) << error;

  // A reader brings it up as well as a writer would.
  auto store = Open(SchemaUse::Read);
  std::vector<StoredRun> runs;
  ASSERT_TRUE(store->Runs({}, runs, error)) << error;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].run.runId, "r1");
  EXPECT_EQ(runs[1].run.stationName, "vm") << "the runs before names keep their host's";
  EXPECT_EQ(runs[1].end.verdict, "PASS");
  std::vector<StepRecord> steps;
  ASSERT_TRUE(store->Steps("r1", steps, error)) << error;
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[1].hiSet, "100.0 m_ohm") << "the texts stay as the table showed them";

  Rows rows;
  ASSERT_TRUE(
      store->Select("SELECT test_value_si, test_value_unit, hi_set_si, hi_set_unit, "
                    "second_reading_si, second_reading_unit, lo_set_si, test_time_s "
                    "FROM run_steps WHERE run_id = 'r1' ORDER BY seq",
                    {}, rows, error))
      << error;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_DOUBLE_EQ(std::stod(rows[0][0]), 1500.0);
  EXPECT_EQ(rows[0][1], "V");
  EXPECT_DOUBLE_EQ(std::stod(rows[1][2]), 0.1);
  EXPECT_EQ(rows[1][3], "Ohm");
  EXPECT_DOUBLE_EQ(std::stod(rows[1][4]), 0.05);
  EXPECT_EQ(rows[1][5], "Ohm");
  EXPECT_EQ(rows[1][6], "") << "Off has no number";
  EXPECT_DOUBLE_EQ(std::stod(rows[1][7]), 1.0);

  rows.clear();
  ASSERT_TRUE(store->Select("SELECT MAX(version), COUNT(*) FROM schema_version", {}, rows, error));
  EXPECT_EQ(rows[0][0], std::to_string(kSchemaVersion));
  // New records go in beside the old ones, numbers and all.
  auto writer = Open(SchemaUse::Write);
  ASSERT_TRUE(writer->Write(SampleRun("r3", "U3"), error)) << error;
  ASSERT_TRUE(writer->Write(SampleStep("r3", 1), error)) << error;
  rows.clear();
  ASSERT_TRUE(writer->Select("SELECT station_name, hi_set_si FROM run_steps WHERE run_id = 'r3'",
                             {}, rows, error));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "line-2");
  EXPECT_DOUBLE_EQ(std::stod(rows[0][1]), 0.1);
}

INSTANTIATE_TEST_SUITE_P(Stores, UpgradeTest,
                         ::testing::Values(testing::StoreKind::Sqlite,
                                           testing::StoreKind::Postgres),
                         testing::StoreKindName);

// A file store a reader names that does not exist is not created.
TEST(PlantDatabase, AReaderDoesNotCreateAFileStore) {
  testing::TempFolder folder;
  const std::string typo = (folder.Path() / "typo.db").string();
  auto reader = OpenReader(typo, folder.Path().string());
  std::vector<StoredRun> runs;
  std::string error;
  EXPECT_FALSE(reader->Runs({}, runs, error));
  EXPECT_EQ(error, "the file does not exist");
  EXPECT_FALSE(std::filesystem::exists(typo));
}

// A record the server will never take (a serial too long for its index) is set aside with
// the server's reason, and the next run's records arrive.
TEST(PlantDatabase, ARecordRefusedForGoodIsSetAsideAndTheRestFlowOn) {
  const std::string url = testing::FreshPostgresDatabase();
  HVT_REQUIRE_POSTGRES(url);
  testing::TempFolder folder;
  SqliteStore local((folder.Path() / "results.db").string(), true);
  PostgresStore plant(url);
  ForwardingStore forwarding(local, plant);
  std::string error;
  for (const Record& record :
       {Record{SampleRun("long", RandomText(10000))}, Record{SampleStep("long", 1)},
        Record{RunEndRecord{"long", "2026-12-12T09:00:09.000Z", "completed", "PASS"}},
        Record{SampleRun("next", "U2")}, Record{SampleStep("next", 1)}}) {
    ASSERT_TRUE(forwarding.Write(record, error)) << error;
  }
  EXPECT_TRUE(forwarding.HandOn(error)) << error;
  EXPECT_EQ(local.Forwarding(), 0) << "nothing stuck in the outbox";
  EXPECT_EQ(forwarding.SetAsideCount(), 3) << "the run and the records that need it";

  std::vector<StoredRun> runs;
  ASSERT_TRUE(plant.Runs({}, runs, error)) << error;
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].run.runId, "next");

  std::vector<SqliteStore::SetAsideRecord> aside;
  ASSERT_TRUE(local.SetAsideRecords(aside, error)) << error;
  ASSERT_EQ(aside.size(), 3u);
  EXPECT_NE(aside[0].reason.find("index row"), std::string::npos) << aside[0].reason;
  EXPECT_NE(aside[0].record.find("\"runId\":\"long\""), std::string::npos);
  std::vector<StoredRun> local_runs;
  ASSERT_TRUE(local.Runs({}, local_runs, error));
  EXPECT_EQ(local_runs.size(), 2u) << "the station's own database keeps both runs";
}

// The store and the station's name: the command line, else the environment, else the
// settings file, else the defaults (empty).
TEST(PlantDatabase, TheSettingComesFromTheCommandLineTheEnvironmentOrTheFile) {
  const RecordsSetting file{"service=plant", "line-file"};
  ::unsetenv(kStoreVariable);
  ::unsetenv(kStationVariable);
  EXPECT_EQ(ChooseRecordsSetting({"", ""}, {}).store, "");
  EXPECT_EQ(ChooseRecordsSetting({"", ""}, file).stationName, "line-file");
  ::setenv(kStoreVariable, "postgresql://db1/results", 1);
  ::setenv(kStationVariable, "line-env", 1);
  EXPECT_EQ(ChooseRecordsSetting({"", ""}, file).store, "postgresql://db1/results");
  EXPECT_EQ(ChooseRecordsSetting({"", ""}, file).stationName, "line-env");
  EXPECT_EQ(ChooseRecordsSetting({"mine.db", "line-2"}, file).store, "mine.db");
  EXPECT_EQ(ChooseRecordsSetting({"mine.db", "line-2"}, file).stationName, "line-2");
  ::unsetenv(kStoreVariable);
  ::unsetenv(kStationVariable);
}

// The connection as every message and description shows it: without its password.
TEST(PlantDatabase, APasswordIsNeverShown) {
  const struct {
    const char* setting;
    const char* shown;
  } cases[] = {
      {"postgresql://hvt:Pw4Plant!x@db1/results", "postgresql://hvt:***@db1/results"},
      {"postgres://hvt:Pw4Plant!x@db1:5433/results?sslmode=require",
       "postgres://hvt:***@db1:5433/results?sslmode=require"},
      {"postgresql://db1/results?user=hvt&password=Pw4Plant!x&sslmode=require",
       "postgresql://db1/results?user=hvt&password=***&sslmode=require"},
      {"host=db1 dbname=results password=Pw4Plant!x user=hvt",
       "host=db1 dbname=results password=*** user=hvt"},
      {"host=db1 password = 'Pw4 Plant!x' dbname=results",
       "host=db1 password = *** dbname=results"},
      {"service=plant", "service=plant"},
      {"postgresql://hvt@db1/results", "postgresql://hvt@db1/results"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(IsPostgresSetting(c.setting)) << c.setting;
    EXPECT_EQ(RedactedSetting(c.setting), c.shown);
  }
  EXPECT_FALSE(IsPostgresSetting("results.db"));
  EXPECT_FALSE(IsPostgresSetting("line=2.db")) << "not a connection libpq knows: a file";

  // A server that refuses the connection: neither its reason nor the description shows it.
  const std::string url = testing::PostgresUrl("postgres");
  HVT_REQUIRE_POSTGRES(url);
  std::string refused = url;
  refused.replace(refused.find("postgres@"), 9, "nobody:Pw4Plant!x@");
  testing::TempFolder folder;
  StationStore stations(refused, folder.Path().string(), 1000);
  EXPECT_EQ(stations.Description().find("Pw4Plant"), std::string::npos);
  std::string error;
  PostgresStore plant(refused);
  EXPECT_FALSE(plant.Write(SampleRun("r", "U"), error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.find("Pw4Plant"), std::string::npos) << error;
}

}  // namespace
}  // namespace hvt::records
