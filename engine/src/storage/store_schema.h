#pragma once

// The settings database's one table, and the mark that tells our database
// from one another program made: SQLite's application_id.

#include <cstdint>
#include <string>

struct sqlite3;

namespace engine::storage {

// application_id of a settings database ("Kelv").
inline constexpr std::int32_t kSettingsApplicationId = 0x4B656C76;

// Whose a database is: marked as ours; empty; unmarked but holding exactly
// our table (written before databases were marked); another program's; or
// not readable.
enum class Owner { Us, Nobody, Unmarked, Other, Unknown };
Owner ownerOf(sqlite3* db);

// Whose the file at `path` is, told without letting SQLite open it for
// writing (which could change another program's files, its WAL included):
// the header's mark and journal mode first, and for an unmarked database its
// schema, read through a read-only, immutable connection. Nobody: absent or
// empty. Unknown: not a database file (or unreadable).
Owner fileOwner(const std::string& path);

// Makes sure `db` is our database and holds the settings table: an empty
// database, or one of ours made before databases were marked, gets the table
// and the mark in one transaction. A database that is neither empty nor ours
// is not written. Answers why the database cannot be used (with SQLite's
// own message when a write failed), or "" when it can.
std::string prepareSettingsSchema(sqlite3* db);

}  // namespace engine::storage
