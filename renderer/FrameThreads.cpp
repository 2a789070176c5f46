#include "FrameThreads.h"

#include <algorithm>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
// oneTBB's scheduler is not built for ThreadSanitizer, so the hand-over of work to its threads
// and back is invisible to it: tell it about the two edges that TBB itself guarantees.
#define MOLVY_TSAN_RELEASE(addr) __tsan_release(addr)
#define MOLVY_TSAN_ACQUIRE(addr) __tsan_acquire(addr)
#else
#define MOLVY_TSAN_RELEASE(addr) ((void)(addr))
#define MOLVY_TSAN_ACQUIRE(addr) ((void)(addr))
#endif

struct FrameThreads::Arena {
    // Taken before the arena so that the worker threads can be waited for once it is gone.
    tbb::task_scheduler_handle lifetime{tbb::attach{}};
    tbb::task_arena arena;

    explicit Arena(int threads) : arena(threads) {}
};

FrameThreads::FrameThreads(int threads) : threads_(std::max(threads, 1))
{
    if (threads_ > 1) arena_ = std::make_unique<Arena>(threads_);
}

FrameThreads::~FrameThreads()
{
    if (!arena_) return;
    arena_->arena.terminate();
    // false when another FrameThreads still holds the scheduler: it ends the workers instead.
    tbb::finalize(arena_->lifetime, std::nothrow);
}

void FrameThreads::forRanges(std::ptrdiff_t count, std::ptrdiff_t grain,
                             const std::function<void(std::ptrdiff_t, std::ptrdiff_t)>& body) const
{
    if (count <= 0) return;
    grain = std::max<std::ptrdiff_t>(grain, 1);
    if (!arena_ || count <= grain) {
        body(0, count);
        return;
    }
    char handOut = 0, handBack = 0;
    MOLVY_TSAN_RELEASE(&handOut);
    arena_->arena.execute([&] {
        tbb::parallel_for(tbb::blocked_range<std::ptrdiff_t>(0, count, grain),
                          [&](const tbb::blocked_range<std::ptrdiff_t>& r) {
                              MOLVY_TSAN_ACQUIRE(&handOut);
                              body(r.begin(), r.end());
                              MOLVY_TSAN_RELEASE(&handBack);
                          });
    });
    MOLVY_TSAN_ACQUIRE(&handBack);
}
