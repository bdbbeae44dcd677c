#pragma once

// Reading what is still intact out of a damaged settings database.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine::storage {

using StoredValue = std::pair<std::string, std::vector<std::uint8_t>>;

// Every key and value of the settings table that can still be read from the
// database at `path`, opened read-only: each row reached through the table,
// and each key of the key index whose row can be read. Rows on damaged pages
// are lost; a damaged page never stops the rows after it from being read.
std::vector<StoredValue> readIntactValues(const std::string& path);

}  // namespace engine::storage
