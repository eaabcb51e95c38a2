// Counts heap allocations at the C library's level by defining malloc and its relatives in the executable,
// which takes them over for every shared library the process loads too, and forwarding to the C library's
// own allocator (glibc exports it as __libc_malloc and the others). Linked into the test and benchmark
// executables only.
#include "tests/support/HeapCounter.h"

#include <cerrno>
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUNEDASH_HEAP_UNCOUNTED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
#define RUNEDASH_HEAP_UNCOUNTED 1
#endif

namespace {
// Per thread, so that SDL's audio thread and the test runner's own threads do not show in a frame's count.
// A trivial thread_local of the executable lives in its static TLS block: reading it allocates nothing.
thread_local long long t_allocations = 0;
}  // namespace

namespace heap {

bool CountingAvailable() {
#if defined(RUNEDASH_HEAP_UNCOUNTED)
    return false;
#else
    return true;
#endif
}

long long Allocations() {
    return t_allocations;
}

}  // namespace heap

#if !defined(RUNEDASH_HEAP_UNCOUNTED)

extern "C" {

void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);

void* malloc(size_t size) {
    ++t_allocations;
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    ++t_allocations;
    return __libc_calloc(count, size);
}

void* realloc(void* p, size_t size) {
    ++t_allocations;
    return __libc_realloc(p, size);
}

void free(void* p) {
    __libc_free(p);
}

void* memalign(size_t alignment, size_t size) {
    ++t_allocations;
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    ++t_allocations;
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    ++t_allocations;
    void* p = __libc_memalign(alignment, size);
    if (!p && size != 0) return ENOMEM;
    *out = p;
    return 0;
}

}  // extern "C"

#endif
