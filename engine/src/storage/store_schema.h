#pragma once

// The settings database's one table, and the mark that tells our database
// from one another program made: SQLite's application_id.

#include <cstdint>

struct sqlite3;

namespace engine::storage {

// application_id of a settings database ("Kelv").
inline constexpr std::int32_t kSettingsApplicationId = 0x4B656C76;

// Makes sure `db` is our database and holds the settings table: an empty
// database, or one of ours made before databases were marked, gets the table
// and the mark in one transaction. A database that is neither empty nor ours
// is not written. Answers why the database cannot be used, or null.
const char* prepareSettingsSchema(sqlite3* db);

}  // namespace engine::storage
