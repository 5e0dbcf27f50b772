#pragma once
// Counts heap allocations for the allocation benchmarks: it replaces the global
// operator new (and, through Bullet's hooks, Bullet's allocator once
// CountBulletAllocations() is called). Include it in exactly one source of a
// benchmark program. With g_trace set, each allocation also prints its stack.
#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <execinfo.h>
#include <new>
#include <unistd.h>

namespace {
std::atomic<long> g_allocations{0};
std::atomic<long> g_bulletAllocations{0};
bool g_trace = false;
void Trace() {
    if (!g_trace) return;
    g_trace = false;
    void* frames[14];
    int n = backtrace(frames, 14);
    backtrace_symbols_fd(frames, n, 2);
    write(2, "----\n", 5);
    g_trace = true;
}
// Bullet allocates through its own hooks, not operator new: count those too.
void* BulletAlloc(size_t n) {
    g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    Trace();
    return std::malloc(n);
}
void BulletFree(void* p) { std::free(p); }
/// Bullet's allocations go through BulletAlloc from now on.
[[maybe_unused]] void CountBulletAllocations() { btAlignedAllocSetCustom(&BulletAlloc, &BulletFree); }
} // namespace

// These replace the global operators, so their malloc and free do pair up; GCC cannot tell
// them from ordinary code that frees what new returned.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    Trace();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
