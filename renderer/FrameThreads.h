// The threads one frame's work is split over: at most a given number, through a oneTBB arena of
// that size. With one thread everything runs on the calling thread and no arena is made.
#ifndef MOLVY_FRAME_THREADS_H
#define MOLVY_FRAME_THREADS_H

#include <cstddef>
#include <functional>
#include <memory>

class FrameThreads {
public:
    // threads below 1 act as 1.
    explicit FrameThreads(int threads = 1);
    // Waits until the arena's worker threads have ended, unless another FrameThreads still
    // uses them; the last one to go ends them.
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

private:
    struct Arena;
    int threads_;
    std::unique_ptr<Arena> arena_;
};

#endif
