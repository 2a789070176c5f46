// The test program's own global operator new, which asks a hook whether an allocation should
// fail, as it would on a machine that is out of memory. A program links it to observe how code
// behaves when memory runs out; a loaded bundle binds to it as well.
#ifndef MOLVY_FAILING_ALLOCATOR_H
#define MOLVY_FAILING_ALLOCATOR_H

#include <cstddef>

// Called for every allocation, on any thread, before the memory is taken: true makes it throw
// std::bad_alloc. It must not allocate itself.
using AllocationHook = bool (*)(std::size_t bytes);

// Null (the start) lets every allocation through.
void setAllocationHook(AllocationHook hook);

#endif
