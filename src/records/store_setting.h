// What names a store: a PostgreSQL connection (a URL, "postgresql://user@host/db", or any
// libpq connection string, "service=plant", "host=db1 dbname=results") or else an SQLite
// file. And the setting as messages show it: never with its password.
#pragma once

#include <string>

namespace hvt::records {

bool IsPostgresSetting(const std::string& store);

// The setting with any password replaced by "***" ("postgresql://hvt:***@db/results",
// "host=db password=***"), for every message, title and trace.
std::string RedactedSetting(const std::string& store);

// `text` (a message that may quote the setting) with the setting's password replaced.
std::string WithoutPassword(std::string text, const std::string& store);

}  // namespace hvt::records
