// The test program's own operator new, which the loaded bundle binds to as well: once armed,
// large allocations fail with std::bad_alloc, as they would on a host that is out of memory.
#include <atomic>
#include <cstdlib>
#include <new>

#include "FaultSuites.h"
#include "ThreadPool.h"

namespace {

std::atomic<size_t> g_failFrom{0};
std::atomic<bool> g_poolOnly{false};

void* allocate(size_t n) {
    const size_t from = g_failFrom.load(std::memory_order_relaxed);
    if (from != 0 && n >= from && (!g_poolOnly.load() || ofxhost::ThreadPool::onPoolThread())) throw std::bad_alloc();
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

namespace hostfaults {

void armAllocationFailure(size_t fromBytes, bool poolOnly) {
    g_poolOnly.store(poolOnly);
    g_failFrom.store(fromBytes);
}

void disarmAllocationFailure() { g_failFrom.store(0); }

}  // namespace hostfaults

void* operator new(size_t n) { return allocate(n); }
void* operator new[](size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
