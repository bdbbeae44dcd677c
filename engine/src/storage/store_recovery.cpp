#include "store_recovery.h"

#include <sqlite3.h>

#include <map>
#include <optional>

namespace engine::storage {
namespace {

// Rows are walked by rowid; past the last one read, this many rowids that
// cannot be reached end the walk when the largest rowid is unknown (its
// page is damaged). Saves replace rows, so rowids grow by one per save.
constexpr sqlite3_int64 kRowidsPastTheLast = 10000;

std::optional<sqlite3_int64> largestRowid(sqlite3* db) {
    sqlite3_stmt* query = nullptr;
    std::optional<sqlite3_int64> largest;
    if (sqlite3_prepare_v2(db, "SELECT max(rowid) FROM settings", -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW) {
        largest = sqlite3_column_int64(query, 0);
    }
    sqlite3_finalize(query);
    return largest;
}

std::string keyOf(sqlite3_stmt* query, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(query, column))) : "";
}

std::vector<std::uint8_t> valueOf(sqlite3_stmt* query, int column) {
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(query, column));
    return bytes ? std::vector<std::uint8_t>(bytes, bytes + sqlite3_column_bytes(query, column))
                 : std::vector<std::uint8_t>();
}

// The rows reachable through the table, one rowid after the other, so that a
// damaged page costs only the rows on it.
void walkRows(sqlite3* db, std::map<std::string, std::vector<std::uint8_t>>& found) {
    sqlite3_stmt* next = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT rowid, key, value FROM settings WHERE rowid > ?1 ORDER BY rowid LIMIT 1",
                           -1, &next, nullptr) != SQLITE_OK) {
        return;
    }
    const std::optional<sqlite3_int64> largest = largestRowid(db);
    sqlite3_int64 after = 0;
    sqlite3_int64 lastRead = 0;
    while (largest ? after < *largest : after - lastRead < kRowidsPastTheLast) {
        sqlite3_bind_int64(next, 1, after);
        const int rc = sqlite3_step(next);
        if (rc == SQLITE_ROW) {
            after = sqlite3_column_int64(next, 0);
            lastRead = after;
            std::vector<std::uint8_t> value = valueOf(next, 2);
            // A value whose overflow pages are damaged reads short or fails: it is lost.
            if (sqlite3_errcode(db) == SQLITE_ROW || sqlite3_errcode(db) == SQLITE_OK) {
                found[keyOf(next, 1)] = std::move(value);
            }
        } else if (rc == SQLITE_DONE) {
            break;
        } else {
            ++after;  // a damaged page: try the rowids after it
        }
        sqlite3_reset(next);
    }
    sqlite3_finalize(next);
}

// Keys of the key index whose rows the walk did not reach (a damaged
// interior page of the table hides rows that the index still leads to).
void readIndexedKeys(sqlite3* db, std::map<std::string, std::vector<std::uint8_t>>& found) {
    std::vector<std::string> keys;
    sqlite3_stmt* list = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key FROM settings INDEXED BY sqlite_autoindex_settings_1", -1, &list,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(list) == SQLITE_ROW) {
            keys.push_back(keyOf(list, 0));
        }
    }
    sqlite3_finalize(list);
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &read, nullptr) !=
        SQLITE_OK) {
        return;
    }
    for (const std::string& key : keys) {
        if (found.contains(key)) {
            continue;
        }
        sqlite3_bind_text(read, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (sqlite3_step(read) == SQLITE_ROW) {
            found[key] = valueOf(read, 0);
        }
        sqlite3_reset(read);
    }
    sqlite3_finalize(read);
}

}  // namespace

std::vector<StoredValue> readIntactValues(const std::string& path) {
    std::map<std::string, std::vector<std::uint8_t>> found;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        walkRows(db, found);
        readIndexedKeys(db, found);
    }
    sqlite3_close(db);
    return {std::make_move_iterator(found.begin()), std::make_move_iterator(found.end())};
}

}  // namespace engine::storage
