/*
 * Runs numbered calls of a task on a fixed set of workers, and provides a mutex its owner may lock
 * repeatedly. run publishes the task under mutex_, the workers draw indices from next_ until
 * count_ is reached, and the last to finish wakes the caller. A thread-local flag marks the
 * workers, which is how a nested run is refused.
 */
#include "ThreadPool.h"

#include <algorithm>

namespace ofxhost {

namespace {
thread_local bool t_onPool = false;
thread_local unsigned t_index = 0;
}  // namespace

ThreadPool::ThreadPool(unsigned threads) {
    if (threads == 0) threads = 1;
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

bool ThreadPool::onPoolThread() { return t_onPool; }

unsigned ThreadPool::currentIndex() { return t_onPool ? t_index : 0; }

bool ThreadPool::run(unsigned n, const std::function<void(unsigned, unsigned)>& task) {
    if (t_onPool) return false;
    if (n == 0) return true;
    // One run at a time, since task_, count_, next_ and finished_ describe a single run.
    std::lock_guard<std::mutex> serial(runMutex_);
    std::unique_lock<std::mutex> lock(mutex_);
    task_ = &task;
    count_ = n;
    next_ = 0;
    finished_ = 0;
    ++generation_;
    wake_.notify_all();
    // task_ points at the caller's object, which stays alive because this wait lasts until every
    // call has finished.
    done_.wait(lock, [this] { return finished_ == count_; });
    task_ = nullptr;
    return true;
}

void ThreadPool::forBands(size_t count, const std::function<void(size_t, size_t)>& body) {
    if (count == 0) return;
    const unsigned n = static_cast<unsigned>(std::min<size_t>(size(), count));
    // The bands meet without gaps: 10 items in 4 bands give 0-2, 2-5, 5-7 and 7-10, ends excluded.
    // On a worker thread run returns false and the whole range is done in place.
    if (n <= 1 || !run(n, [&](unsigned i, unsigned bands) { body(count * i / bands, count * (i + 1) / bands); }))
        body(0, count);
}

void ThreadPool::work() {
    t_onPool = true;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || (task_ && next_ < count_); });
        if (stop_) return;
        const unsigned i = next_++;
        const unsigned n = count_;
        const auto* task = task_;
        // Released so that other workers can draw indices while this call runs.
        lock.unlock();
        t_index = i;
        (*task)(i, n);
        t_index = 0;
        lock.lock();
        if (++finished_ == count_) done_.notify_all();
    }
}

HostMutex::HostMutex(int lockCount) {
    if (lockCount > 0) {
        owner_ = std::this_thread::get_id();
        count_ = lockCount;
    }
}

void HostMutex::lock() {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto self = std::this_thread::get_id();
    free_.wait(lock, [&] { return count_ == 0 || owner_ == self; });
    owner_ = self;
    ++count_;
}

bool HostMutex::tryLock() {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto self = std::this_thread::get_id();
    if (count_ != 0 && owner_ != self) return false;
    owner_ = self;
    ++count_;
    return true;
}

bool HostMutex::unlock() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (count_ == 0 || owner_ != std::this_thread::get_id()) return false;
    // After two locks the first unlock leaves count_ at 1 and wakes nobody; only the second frees
    // the mutex.
    if (--count_ == 0) {
        owner_ = std::thread::id();
        free_.notify_all();
    }
    return true;
}

}  // namespace ofxhost
