/*
 * Replaces the program's global operator new and delete with versions built on malloc and free.
 * Each allocation first asks the installed hook, held in an atomic because threads may allocate
 * while it changes.
 */
#include "FailingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<AllocationHook> g_hook{nullptr};

void* allocate(std::size_t n) {
    const AllocationHook hook = g_hook.load(std::memory_order_acquire);
    if (hook && hook(n)) throw std::bad_alloc();
    // A request for zero bytes must still give a non-null pointer, which malloc(0) does not
    // promise.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

void setAllocationHook(AllocationHook hook) { g_hook.store(hook, std::memory_order_release); }

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
