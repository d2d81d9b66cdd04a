#include "records/postgres_store.h"

#include <cstdlib>

#include <libpq-fe.h>

#include "records/schema.h"

namespace hvt::records {
namespace {

constexpr const char* kConnectTimeout = "3";

std::string Trimmed(const char* message) {
  std::string text = message ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

bool IsPostgresUrl(const std::string& store) {
  return store.rfind("postgresql://", 0) == 0 || store.rfind("postgres://", 0) == 0;
}

PostgresStore::PostgresStore(std::string url) : url_(std::move(url)) {}

PostgresStore::~PostgresStore() {
  if (connection_) PQfinish(connection_);
}

bool PostgresStore::Connect(std::string& error) {
  if (connection_ && PQstatus(connection_) == CONNECTION_OK) return true;
  if (connection_) PQfinish(connection_);
  const char* keys[] = {"dbname", "connect_timeout", nullptr};
  const char* values[] = {url_.c_str(), kConnectTimeout, nullptr};
  connection_ = PQconnectdbParams(keys, values, 1);  // the URL is expanded, then the timeout
  if (PQstatus(connection_) != CONNECTION_OK) {
    error = "cannot reach the store: " + Trimmed(PQerrorMessage(connection_));
    PQfinish(connection_);
    connection_ = nullptr;
    return false;
  }
  // Warnings of the server (a table that exists already) are not the operator's business.
  PQsetNoticeProcessor(
      connection_, [](void*, const char*) {}, nullptr);
  for (const std::string& statement : SchemaStatements()) {
    if (!Query(statement, {}, nullptr, error)) return false;
  }
  const SchemaAccess access{
      [this](const std::string& sql, std::string& why) { return Query(sql, {}, nullptr, why); },
      [this](std::string& why) -> std::optional<int> {
        std::vector<std::vector<std::string>> rows;
        if (!Query(kSchemaVersionQuery, {}, &rows, why)) return std::nullopt;
        return rows.empty() ? 1 : std::atoi(rows[0][0].c_str());
      }};
  return MigrateSchema(Dialect::Postgres, access, error);
}

bool PostgresStore::Query(const std::string& sql, const std::vector<Value>& values,
                          std::vector<std::vector<std::string>>* rows, std::string& error) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (const Value& value : values) texts.push_back(ValueText(value));
  std::vector<const char*> pointers;
  pointers.reserve(texts.size());
  for (const std::string& text : texts) pointers.push_back(text.c_str());
  PGresult* result = PQexecParams(connection_, sql.c_str(), static_cast<int>(pointers.size()),
                                  nullptr, pointers.data(), nullptr, nullptr, 0);
  const ExecStatusType status = PQresultStatus(result);
  const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  if (!ok) {
    error = Trimmed(PQerrorMessage(connection_));
  } else if (rows) {
    const int columns = PQnfields(result);
    for (int row = 0; row < PQntuples(result); ++row) {
      std::vector<std::string> cells;
      cells.reserve(static_cast<size_t>(columns));
      for (int column = 0; column < columns; ++column) {
        cells.emplace_back(PQgetvalue(result, row, column));
      }
      rows->push_back(std::move(cells));
    }
  }
  PQclear(result);
  return ok;
}

bool PostgresStore::Write(const Record& record, std::string& error) {
  if (!Connect(error)) return false;
  if (Query(WriteStatement(record), WriteValues(record), nullptr, error)) return true;
  if (PQstatus(connection_) != CONNECTION_OK) {
    PQfinish(connection_);
    connection_ = nullptr;
  }
  return false;
}

bool PostgresStore::Runs(const RunFilter& filter, std::vector<StoredRun>& runs,
                         std::string& error) {
  std::vector<std::vector<std::string>> rows;
  if (!Connect(error) || !Query(RunsQuery(filter), RunsQueryValues(filter), &rows, error)) {
    return false;
  }
  for (const auto& row : rows) runs.push_back(RunFromRow(row));
  return true;
}

bool PostgresStore::Steps(const std::string& runId, std::vector<StepRecord>& steps,
                          std::string& error) {
  std::vector<std::vector<std::string>> rows;
  if (!Connect(error) || !Query(kStepsQuery, {runId}, &rows, error)) return false;
  for (const auto& row : rows) steps.push_back(StepFromRow(row));
  return true;
}

bool PostgresStore::Select(const std::string& sql, const std::vector<Value>& values,
                           std::vector<std::vector<std::string>>& rows, std::string& error) {
  return Connect(error) && Query(sql, values, &rows, error);
}

}  // namespace hvt::records
