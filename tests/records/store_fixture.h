// The stores a records test runs against: the station's SQLite store in a temporary
// folder, and the PostgreSQL server that the test command starts (HVT_TEST_PG_URL), each
// test on a database of its own.
#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "form_fixture.h"
#include "records/postgres_store.h"
#include "records/sqlite_store.h"

namespace hvt::testing {

enum class StoreKind { Sqlite, Postgres };

inline std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

// The URL of database `name` on the test server (empty: the test command started none).
inline std::string PostgresUrl(const std::string& name) {
  const char* socketFolder = std::getenv("HVT_TEST_PG_HOST");
  const char* port = std::getenv("HVT_TEST_PG_PORT");
  if (!socketFolder || !*socketFolder || !port || !*port) return {};
  return "postgresql://postgres@/" + name + "?host=" + socketFolder + "&port=" + port;
}

// The test command started a server: its tests may not be skipped.
inline bool PostgresRequired() {
  const char* required = std::getenv("HVT_TEST_PG_REQUIRED");
  return required && std::string(required) == "1";
}

// Creates a fresh database on the test server; its URL, or empty without a server.
inline std::string FreshPostgresDatabase() {
  const std::string admin = PostgresUrl("postgres");
  if (admin.empty()) return {};
  std::random_device random;
  const std::string name = "hvt_test_" + std::to_string(random()) + std::to_string(random());
  PGconn* connection = PQconnectdb(admin.c_str());
  if (PQstatus(connection) != CONNECTION_OK) {
    PQfinish(connection);
    return {};
  }
  PQclear(PQexec(connection, ("CREATE DATABASE " + name).c_str()));
  PQfinish(connection);
  return PostgresUrl(name);
}

// Skips the test when `url` is empty because the test command started no PostgreSQL server;
// fails it when the test command did start one.
#define HVT_REQUIRE_POSTGRES(url)                                                            \
  if ((url).empty()) {                                                                       \
    ASSERT_FALSE(::hvt::testing::PostgresRequired()) << "the test server cannot be reached"; \
    GTEST_SKIP() << "no PostgreSQL server of the tests' own (scripts/test.sh starts one)";   \
  }

class StoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    if (GetParam() == StoreKind::Sqlite) {
      store_ = std::make_unique<records::SqliteStore>((folder.Path() / "results.db").string());
      return;
    }
    url = FreshPostgresDatabase();
    HVT_REQUIRE_POSTGRES(url);
    store_ = std::make_unique<records::PostgresStore>(url);
  }
  records::RecordStore& Store() { return *store_; }

  TempFolder folder;
  std::string url;

 private:
  std::unique_ptr<records::RecordStore> store_;
};

}  // namespace hvt::testing
