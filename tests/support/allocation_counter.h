#pragma once

// Counts heap allocations made through operator new, for tests and benchmarks
// that prove a steady-state frame allocates nothing. Link the object library
// `kelvara_allocation_counter` into the program: it replaces the global
// operator new/delete for that whole program.
//
// AddressSanitizer supplies operator new itself (and checks new/delete pairs
// through it), so under it nothing is replaced and counting is unavailable.

namespace allocation_counter {

// False when the program could not replace operator new (AddressSanitizer).
bool available();

// Allocations made so far by every thread of the program.
long count();

}  // namespace allocation_counter
