// The threads one frame's work is split over: at most a given number, through a oneTBB arena of
// that size. With one thread everything runs on the calling thread and no arena is made.
//
// The arena's threads are either oneTBB's own workers, which it starts when work comes and ends
// when the FrameThreads goes, or only the threads that call in: a host that already gives a
// render one thread a CPU lends them to the frame's job (start, then finish on each), and no
// other thread is made at all.
#ifndef MOLVY_FRAME_THREADS_H
#define MOLVY_FRAME_THREADS_H

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

class FrameThreads {
public:
    enum class Workers { Own, Callers };

    // threads below 1 act as 1.
    explicit FrameThreads(int threads = 1, Workers workers = Workers::Own);
    // Waits for a started job, then until the arena's own worker threads have ended, unless
    // another FrameThreads still uses them; the last one to go ends them.
    ~FrameThreads();
    FrameThreads(const FrameThreads&) = delete;
    FrameThreads& operator=(const FrameThreads&) = delete;

    int threads() const { return threads_; }

    // Runs body(begin, end) over disjoint ranges that cover [0, count), and returns when all
    // have run. A range is split only while it is longer than `grain` items; which thread runs
    // which range is not fixed, so a body must give each item the same result whatever its
    // range. An exception from a body reaches the caller.
    void forRanges(std::ptrdiff_t count, std::ptrdiff_t grain,
                   const std::function<void(std::ptrdiff_t, std::ptrdiff_t)>& body) const;

    // Starts job in the arena and returns; with one thread it runs job first. At most one job
    // per FrameThreads.
    void start(std::function<void()> job);
    // Lends the calling thread to the started job until the job has run, from any number of
    // threads at once; returns at once when no job was started or it has run. An exception
    // from the job reaches every thread that finishes it.
    void finish() const;

private:
    struct Arena;
    int threads_;
    std::unique_ptr<Arena> arena_;
    std::function<void()> job_;
    std::exception_ptr failure_;
};

#endif
