#pragma once

// Values of the settings store that cannot be decoded are kept aside before
// anything can overwrite them: the game then starts on initial values and its
// next save replaces the value, but the bytes the player may want back stay
// under a key of their own, "<key>.undecodable.<UTC time>".

#include <cstdint>
#include <vector>

// Keeps `value`, read under `key` and not decodable, unless an identical copy
// is kept already, and logs one line saying where it is. Takes Save::_mutex.
// An empty value (nothing stored) is not kept.
void keepUndecodableValue(const char* key, const std::vector<std::uint8_t>& value);
