#pragma once

// A libFuzzer mutator for the record container. Plain byte mutation almost
// never gets past zlib's checksum, so this one opens the container (undoes
// the exchange and the marker, inflates), mutates the plain bytes and, now and
// then, the list count, and closes it again (deflates, marks, exchanges).
// Inputs that are no container are mutated as raw bytes.

#include <cstddef>
#include <cstdint>

// `hasTrailer`: the list form, whose last four bytes are the record count.
std::size_t mutateContainer(uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed,
                            bool hasTrailer);
