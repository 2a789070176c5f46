// The worker threads behind the multithread suite, and the suite's mutexes.
#ifndef OFXHOST_THREADPOOL_H
#define OFXHOST_THREADPOOL_H

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ofxhost {

class ThreadPool {
public:
    explicit ThreadPool(unsigned threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    unsigned size() const { return static_cast<unsigned>(workers_.size()); }

    // Calls task(i, n) for i in 0..n-1 on the workers and returns when all have returned.
    // Returns false, running nothing, when called from one of the pool's own threads.
    bool run(unsigned n, const std::function<void(unsigned, unsigned)>& task);

    // Calls body(begin, end) over bands of [0, count) that cover it, one band a worker, and
    // returns when all have run; on the calling thread alone when it is one of the pool's.
    void forBands(size_t count, const std::function<void(size_t, size_t)>& body);

    // On a pool thread inside run: true and the index of the call it is making.
    static bool onPoolThread();
    static unsigned currentIndex();

private:
    void work();

    std::vector<std::thread> workers_;
    std::mutex runMutex_;  // one run at a time
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(unsigned, unsigned)>* task_ = nullptr;
    unsigned count_ = 0;
    unsigned next_ = 0;
    unsigned finished_ = 0;
    unsigned generation_ = 0;
    bool stop_ = false;
};

// A recursive lock with an initial lock count, owned by the creating thread while positive.
class HostMutex {
public:
    explicit HostMutex(int lockCount);
    void lock();
    bool tryLock();
    bool unlock();  // false when the calling thread does not hold it

    static constexpr unsigned kMagic = 0x4d555458u;
    unsigned magic() const { return magic_; }

private:
    unsigned magic_ = kMagic;
    std::mutex mutex_;
    std::condition_variable free_;
    std::thread::id owner_;
    int count_ = 0;
};

}  // namespace ofxhost

#endif
