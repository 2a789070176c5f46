/*
 * Splits an index range into chunks that the workers and the calling thread claim from a shared
 * atomic counter. parallelFor queues a job, works on it itself and then waits for chunks still
 * running elsewhere, so a loop finishes even without workers. The pool's mutex guards the job list
 * and the stop flag; each job has its own for its finish signal.
 */
#include "ThreadPool.h"

#include <algorithm>
#include <atomic>

namespace mtl {

struct ThreadPool::Job {
    // Borrowed from parallelFor's caller, which waits until done reaches count; a late worker
    // finds next past the end and never touches it.
    const std::function<void(ns::UInteger)>* body;
    ns::UInteger count;
    ns::UInteger chunk;
    std::atomic<ns::UInteger> next{0};
    std::atomic<ns::UInteger> done{0};
    std::mutex mutex;
    std::condition_variable finished;
};

ThreadPool::ThreadPool(unsigned workers) {
    for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
    for (std::thread& t : threads_) t.join();
}

bool ThreadPool::runChunk(Job& job) {
    const ns::UInteger begin = job.next.fetch_add(job.chunk);
    if (begin >= job.count) return false;
    const ns::UInteger end = std::min(begin + job.chunk, job.count);
    for (ns::UInteger i = begin; i < end; ++i) (*job.body)(i);
    if (job.done.fetch_add(end - begin) + (end - begin) == job.count) {
        // Without the mutex the signal could fall between the waiter's check of done and its
        // sleep, and be lost.
        std::lock_guard<std::mutex> lock(job.mutex);
        job.finished.notify_all();
    }
    return true;
}

void ThreadPool::work() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            cv_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = jobs_.front();
            if (job->next.load() >= job->count) {
                jobs_.pop_front();
                continue;
            }
        }
        while (runChunk(*job)) {}
    }
}

void ThreadPool::parallelFor(ns::UInteger count, const std::function<void(ns::UInteger)>& body) {
    if (count == 0) return;
    auto job = std::make_shared<Job>();
    job->body = &body;
    job->count = count;
    const ns::UInteger slices = ns::UInteger(threads_.size() + 1) * 4;
    // With 7 workers and a count of 1000, 32 slices give chunks of 31, the last one holding 8.
    job->chunk = std::max<ns::UInteger>(1, count / slices);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(job);
    }
    cv_.notify_all();
    while (runChunk(*job)) {}
    std::unique_lock<std::mutex> lock(job->mutex);
    job->finished.wait(lock, [&] { return job->done.load() == job->count; });
    lock.unlock();
    std::lock_guard<std::mutex> listLock(mutex_);
    jobs_.erase(std::remove(jobs_.begin(), jobs_.end(), job), jobs_.end());
}

}  // namespace mtl
