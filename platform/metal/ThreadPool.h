// The CPU driver's worker threads: one parallel loop at a time per caller, many callers at once.
#ifndef MOLVY_PLATFORM_THREAD_POOL_H
#define MOLVY_PLATFORM_THREAD_POOL_H

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Foundation.h"

namespace mtl {

class ThreadPool {
public:
    explicit ThreadPool(unsigned workers);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Runs body(i) for every i below count on the workers and the calling thread; returns once
    // every call has returned.
    void parallelFor(ns::UInteger count, const std::function<void(ns::UInteger)>& body);

private:
    struct Job;

    static bool runChunk(Job& job);
    void work();

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::shared_ptr<Job>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace mtl

#endif
