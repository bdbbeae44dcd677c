#pragma once

// Values of the settings store that cannot be decoded are kept aside before
// anything can overwrite them: the game then starts on initial values and its
// next save replaces the value, but the bytes the player may want back stay
// under a key of their own, "<key>.undecodable.<UTC time>". Bounded: the
// kMaxKeptCopies newest copies per key, and of a value larger than any the
// game writes only its first kKeptPrefixBytes (the log line gives its length).

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr std::size_t kMaxKeptCopies = 8;
// No record the game stores comes near this (the longest, 999 level records,
// is 12 kB before compression): a larger value is never read whole.
inline constexpr std::size_t kLargestValueBytes = 1 << 20;
inline constexpr std::size_t kKeptPrefixBytes = 4096;

// Keeps `value`, read under `key` and not decodable, unless an identical copy
// is kept already, drops the oldest copies beyond kMaxKeptCopies, and logs
// one line saying where it is. `storedSize` is the length of the stored value:
// larger than `value` when only its first bytes were read. Takes Save::_mutex.
// An empty value (nothing stored) is not kept.
void keepUndecodableValue(const char* key, const std::vector<std::uint8_t>& value, std::size_t storedSize);
