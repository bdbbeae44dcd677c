/*
 * Tells whose a SQLite database is and readies one that is empty or ours. ownerOf judges an open
 * connection by its application_id and, when that is zero, by its schema. fileOwner judges a path
 * from the first 100 bytes and goes on to ownerOf only for a zero id without WAL.
 * prepareSettingsSchema asks ownerOf before it writes, and writes only for Nobody and Unmarked.
 */
#include "store_schema.h"

#include <sqlite3.h>

#include <array>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace engine::storage {
namespace {

// Used both to create the table and to recognise it by exact text, so a change of even one space
// here would turn existing unmarked databases into Other.
constexpr std::string_view kTable = "settings(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)";

std::optional<std::int64_t> applicationId(sqlite3* db) {
    sqlite3_stmt* query = nullptr;
    std::optional<std::int64_t> id;
    if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW) {
        id = sqlite3_column_int64(query, 0);
    }
    // Also reached when the prepare failed: the statement is then null, and finalizing null does
    // nothing.
    sqlite3_finalize(query);
    return id;
}

}  // namespace

Owner ownerOf(sqlite3* db) {
    const std::optional<std::int64_t> id = applicationId(db);
    if (!id) {
        return Owner::Unknown;
    }
    if (*id != 0) {
        return *id == kSettingsApplicationId ? Owner::Us : Owner::Other;
    }
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master", -1, &query, nullptr) !=
        SQLITE_OK) {
        return Owner::Unknown;
    }
    const std::string ourTable = "CREATE TABLE " + std::string(kTable);  // as SQLite keeps it
    int objects = 0;
    bool onlyOurs = true;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
        ++objects;
        // The sql column of an automatic index is NULL, hence the empty view. The views point into
        // SQLite's current row and are good only until the next step.
        auto text = [query](int column) {
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(query, column));
            return std::string_view(value ? value : "");
        };
        const bool table = text(0) == "table" && text(1) == "settings" && text(2) == ourTable;
        // The index SQLite makes by itself for the TEXT primary key.
        const bool keyIndex = text(0) == "index" && text(1) == "sqlite_autoindex_settings_1";
        onlyOurs = onlyOurs && (table || keyIndex);
    }
    sqlite3_finalize(query);
    // The loop ended on an error, so the rows seen so far prove nothing about the rest.
    if (rc != SQLITE_DONE) {
        return Owner::Unknown;
    }
    if (objects == 0) {
        return Owner::Nobody;
    }
    return onlyOurs ? Owner::Unmarked : Owner::Other;
}

Owner fileOwner(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return Owner::Nobody;
    }
    std::array<char, 100> header{};
    file.read(header.data(), header.size());
    const auto length = static_cast<std::size_t>(file.gcount());
    if (length == 0) {
        return Owner::Nobody;
    }
    // The explicit length keeps the closing zero byte in the comparison.
    constexpr std::string_view kMagic("SQLite format 3\0", 16);
    if (length < header.size() || std::string_view(header.data(), kMagic.size()) != kMagic) {
        return Owner::Unknown;
    }
    auto byte = [&header](std::size_t at) { return static_cast<std::uint8_t>(header[at]); };
    // The id is stored big-endian at offset 68: bytes 4B 65 6C 76 give 0x4B656C76. Widening to
    // unsigned first keeps a high top byte from overflowing the shift.
    const std::int64_t id = std::int32_t(std::uint32_t(byte(68)) << 24 | std::uint32_t(byte(69)) << 16 |
                                         std::uint32_t(byte(70)) << 8 | byte(71));
    if (id == kSettingsApplicationId) {
        return Owner::Us;
    }
    // A mark of another program, or WAL (file format versions 2): ours never use it.
    if (id != 0 || byte(18) == 2 || byte(19) == 2) {
        return Owner::Other;
    }
    sqlite3* db = nullptr;
    std::string uri = "file:";
    // For example, a#1.db becomes file:a%231.db, where a bare # would end the path.
    for (const char c : path) {
        // The characters that mean something in a URI, escaped.
        uri += c == '%' ? "%25" : c == '?' ? "%3f" : c == '#' ? "%23" : std::string(1, c);
    }
    uri += "?immutable=1";
    Owner owner = Owner::Unknown;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        owner = ownerOf(db);
    }
    // A failed open can still hand back a connection, which has to be closed too.
    sqlite3_close(db);
    return owner;
}

std::string prepareSettingsSchema(sqlite3* db) {
    switch (ownerOf(db)) {
        case Owner::Us:
            break;
        case Owner::Nobody:
        case Owner::Unmarked: {
            // IF NOT EXISTS lets an unmarked database take the same path: its table and rows stay,
            // and only the mark is added.
            const std::string sql = "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS " + std::string(kTable) +
                                    "; PRAGMA application_id = " + std::to_string(kSettingsApplicationId) +
                                    "; COMMIT";
            if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
                // The cause, before the rollback's own message replaces it.
                std::string problem = std::string("cannot be written (") + sqlite3_errmsg(db) + ")";
                // The statements stop at the first failure, which can leave the transaction open.
                // If BEGIN itself failed there is nothing to roll back, and that error is ignored.
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                return problem;
            }
            break;
        }
        case Owner::Other:
            return "was made by another program and is left as it is";
        case Owner::Unknown:
            return "cannot be read";
    }
    return "";
}

}  // namespace engine::storage
