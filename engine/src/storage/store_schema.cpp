/*
 * Decides whether a database may be used for settings, and creates or marks the table where that
 * is allowed. prepareSettingsSchema() asks ownerOf() first, which only reads: the application_id,
 * then, if that is 0, the list of objects in the file. Writing happens only for an empty or
 * unmarked database, in one transaction.
 */
#include "store_schema.h"

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

namespace engine::storage {
namespace {

// Used both to create the table and to recognize an unmarked one by its stored text. Even a
// changed space here would make older unmarked databases count as another program's.
constexpr std::string_view kTable = "settings(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)";

// Unknown means that a query failed, which keeps a read error from passing as an empty or foreign
// database.
enum class Owner { Us, Nobody, Unmarked, Other, Unknown };

std::optional<std::int64_t> applicationId(sqlite3* db) {
    sqlite3_stmt* query = nullptr;
    std::optional<std::int64_t> id;
    if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW) {
        id = sqlite3_column_int64(query, 0);
    }
    sqlite3_finalize(query);
    return id;
}

// Whose database it is: marked as ours; empty; unmarked but holding exactly
// our table (written before databases were marked); anything else.
Owner ownerOf(sqlite3* db) {
    const std::optional<std::int64_t> id = applicationId(db);
    if (!id) {
        return Owner::Unknown;
    }
    // 0 is SQLite's default for a database that nobody has marked, so only then do the contents
    // decide.
    if (*id != 0) {
        return *id == kSettingsApplicationId ? Owner::Us : Owner::Other;
    }
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master", -1, &query, nullptr) !=
        SQLITE_OK) {
        return Owner::Unknown;
    }
    // SQLite stores the statement without IF NOT EXISTS, so the text matches although the table is
    // created with that clause.
    const std::string ourTable = "CREATE TABLE " + std::string(kTable);  // as SQLite keeps it
    int objects = 0;
    bool onlyOurs = true;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
        ++objects;
        auto text = [query](int column) {
            // The sql column is NULL for an automatic index, and a string_view must not be built
            // from a null pointer.
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(query, column));
            return std::string_view(value ? value : "");
        };
        const bool table = text(0) == "table" && text(1) == "settings" && text(2) == ourTable;
        // SQLite makes this index itself for the TEXT primary key, so it does not count as a
        // foreign object.
        const bool keyIndex = text(0) == "index" && text(1) == "sqlite_autoindex_settings_1";
        onlyOurs = onlyOurs && (table || keyIndex);
    }
    sqlite3_finalize(query);
    if (rc != SQLITE_DONE) {
        return Owner::Unknown;
    }
    if (objects == 0) {
        return Owner::Nobody;
    }
    return onlyOurs ? Owner::Unmarked : Owner::Other;
}

}  // namespace

const char* prepareSettingsSchema(sqlite3* db) {
    switch (ownerOf(db)) {
        case Owner::Us:
            break;
        case Owner::Nobody:
        case Owner::Unmarked: {
            // An unmarked database keeps its table and rows, since IF NOT EXISTS skips the
            // creation, and gains only the mark. IMMEDIATE takes the write lock at the start,
            // before anything is changed.
            const std::string sql = "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS " + std::string(kTable) +
                                    "; PRAGMA application_id = " + std::to_string(kSettingsApplicationId) +
                                    "; COMMIT";
            if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
                // A statement that fails after BEGIN leaves the transaction open. If BEGIN itself
                // failed, this does nothing, and its result is ignored.
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                return "cannot be written";
            }
            break;
        }
        case Owner::Other:
            return "was made by another program and is left as it is";
        case Owner::Unknown:
            return "cannot be read";
    }
    return nullptr;
}

}  // namespace engine::storage
