#pragma once

namespace heap {

// Whether allocations are counted in this build. Under AddressSanitizer its own allocator takes malloc and
// nothing is counted.
[[nodiscard]] bool CountingAvailable();

// Heap allocations made by the calling thread so far: every call of malloc, calloc, realloc and the aligned
// allocation functions, whoever makes it (operator new, the C++ library, SDL and the other shared
// libraries all allocate through them).
[[nodiscard]] long long Allocations();

}  // namespace heap
