#include "FrameThreads.h"

#include <algorithm>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>
#include <oneapi/tbb/task_scheduler_observer.h>

namespace {

#if defined(__SANITIZE_THREAD__)
}  // namespace
#include <sanitizer/tsan_interface.h>
// The runtime's switch for one thread's memory accesses, which its public header leaves out.
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
namespace {

// oneTBB's library is not built for ThreadSanitizer: the scheduler's hand-over of work between
// its threads, half inlined from its headers, is invisible to it and would show as races. So
// while a thread is in the arena ThreadSanitizer ignores its accesses except inside a range's
// body, and is told of the two edges that oneTBB guarantees: everything before forRanges
// happens before every body, and every body before forRanges returns.
struct SanitizerIgnore {
    SanitizerIgnore() { __tsan_ignore_thread_begin(); }
    ~SanitizerIgnore() { __tsan_ignore_thread_end(); }
};
struct SanitizerWatch {
    SanitizerWatch() { __tsan_ignore_thread_end(); }
    ~SanitizerWatch() { __tsan_ignore_thread_begin(); }
};
// A worker's ignore from when it joins an arena until it leaves it or ends, whichever is first;
// thread-local, and only in this build.
struct WorkerIgnore {
    bool on = false;
    void begin() {
        if (!on) __tsan_ignore_thread_begin();
        on = true;
    }
    void end() {
        if (on) __tsan_ignore_thread_end();
        on = false;
    }
    ~WorkerIgnore() { end(); }
};
thread_local WorkerIgnore t_workerIgnore;

class IgnoreWorkers : public tbb::task_scheduler_observer {
public:
    explicit IgnoreWorkers(tbb::task_arena& arena) : tbb::task_scheduler_observer(arena) { observe(true); }
    ~IgnoreWorkers() override { observe(false); }
    void on_scheduler_entry(bool worker) override {
        if (worker) t_workerIgnore.begin();
    }
    void on_scheduler_exit(bool worker) override {
        if (worker) t_workerIgnore.end();
    }
};
void release(void* addr) { __tsan_release(addr); }
void acquire(void* addr) { __tsan_acquire(addr); }
#else
struct SanitizerIgnore {
    SanitizerIgnore() {}
};
struct SanitizerWatch {
    SanitizerWatch() {}
};
struct IgnoreWorkers {
    explicit IgnoreWorkers(tbb::task_arena&) {}
};
void release(void*) {}
void acquire(void*) {}
#endif

struct AcquireOnExit {
    void* addr;
    ~AcquireOnExit() { acquire(addr); }
};
struct ReleaseOnExit {
    void* addr;
    ~ReleaseOnExit() { release(addr); }
};

}  // namespace

struct FrameThreads::Arena {
    // Taken before the arena so that its own worker threads can be waited for once it is gone;
    // empty when it has none.
    tbb::task_scheduler_handle lifetime;
    // With every slot kept for calling threads, oneTBB starts no worker for the arena.
    tbb::task_arena arena;
    IgnoreWorkers workers;
    // The started job; waited on by every thread that finishes it.
    mutable tbb::task_group job;
    bool started = false;
    char handOut = 0, handBack = 0;

    Arena(int threads, Workers from)
        : lifetime(from == Workers::Own ? tbb::task_scheduler_handle{tbb::attach{}} : tbb::task_scheduler_handle{}),
          arena(threads, from == Workers::Own ? 1 : static_cast<unsigned>(threads)),
          workers((arena.initialize(), arena)) {}
};

FrameThreads::FrameThreads(int threads, Workers workers) : threads_(std::max(threads, 1)) {
    if (threads_ > 1) arena_ = std::make_unique<Arena>(threads_, workers);
}

FrameThreads::~FrameThreads() {
    if (!arena_) return;
    if (arena_->started) {
        try {
            finish();
        } catch (...) {
            // Its threads have seen it; the job has run either way.
        }
    }
    arena_->arena.terminate();
    // false when another FrameThreads still holds the scheduler: it ends the workers instead.
    if (arena_->lifetime) tbb::finalize(arena_->lifetime, std::nothrow);
}

void FrameThreads::start(std::function<void()> job) {
    job_ = std::move(job);
    auto run = [this] {
        try {
            job_();
        } catch (...) {
            failure_ = std::current_exception();
        }
    };
    if (!arena_) {
        run();
        return;
    }
    arena_->started = true;
    release(&arena_->handOut);
    const SanitizerIgnore scheduler;
    arena_->arena.execute([&] {
        arena_->job.run([this, run] {
            const SanitizerWatch task;
            acquire(&arena_->handOut);
            const ReleaseOnExit done{&arena_->handBack};
            run();
        });
    });
}

void FrameThreads::finish() const {
    if (arena_ && arena_->started) {
        const AcquireOnExit back{&arena_->handBack};
        const SanitizerIgnore scheduler;
        arena_->arena.execute([&] { arena_->job.wait(); });
    }
    if (failure_) std::rethrow_exception(failure_);
}

void FrameThreads::forRanges(std::ptrdiff_t count, std::ptrdiff_t grain,
                             const std::function<void(std::ptrdiff_t, std::ptrdiff_t)>& body) const {
    if (count <= 0) return;
    grain = std::max<std::ptrdiff_t>(grain, 1);
    if (!arena_ || count <= grain) {
        body(0, count);
        return;
    }
    char handOut = 0, handBack = 0;
    release(&handOut);
    {
        // The edges hold when a body throws, too: oneTBB waits for every running body first.
        const AcquireOnExit back{&handBack};
        const SanitizerIgnore scheduler;
        arena_->arena.execute([&] {
            tbb::parallel_for(tbb::blocked_range<std::ptrdiff_t>(0, count, grain),
                              [&](const tbb::blocked_range<std::ptrdiff_t>& r) {
                                  const SanitizerWatch task;
                                  acquire(&handOut);
                                  const ReleaseOnExit done{&handBack};
                                  body(r.begin(), r.end());
                              });
        });
    }
}
