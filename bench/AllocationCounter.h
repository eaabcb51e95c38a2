#pragma once

namespace bench {

// Heap allocations (operator new calls) made by the benchmark process so far.
long long AllocationCount();

}  // namespace bench
