// Allocation failures for the host-driven tests: once armed, large allocations fail, optionally
// only on the host's worker threads.
#include <atomic>
#include <cstddef>

#include "FailingAllocator.h"
#include "FaultSuites.h"
#include "ThreadPool.h"

namespace {

std::atomic<size_t> g_failFrom{0};
std::atomic<bool> g_poolOnly{false};

bool failLarge(std::size_t n) {
    const size_t from = g_failFrom.load(std::memory_order_relaxed);
    return from != 0 && n >= from && (!g_poolOnly.load() || ofxhost::ThreadPool::onPoolThread());
}

}  // namespace

namespace hostfaults {

void armAllocationFailure(size_t fromBytes, bool poolOnly) {
    g_poolOnly.store(poolOnly);
    g_failFrom.store(fromBytes);
    setAllocationHook(failLarge);
}

void disarmAllocationFailure() {
    g_failFrom.store(0);
    setAllocationHook(nullptr);
}

}  // namespace hostfaults
