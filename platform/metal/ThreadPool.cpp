#include "ThreadPool.h"

#include <algorithm>
#include <atomic>

namespace mtl {

struct ThreadPool::Job {
    const std::function<void(ns::UInteger)>* body;
    ns::UInteger count;
    ns::UInteger chunk;
    std::atomic<ns::UInteger> next{0};
    std::atomic<ns::UInteger> done{0};
    std::mutex mutex;
    std::condition_variable finished;
};

ThreadPool::ThreadPool(unsigned workers)
{
    for (unsigned i = 0; i < workers; ++i) m_threads.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_cv.notify_all();
    for (std::thread& t : m_threads) t.join();
}

bool ThreadPool::runChunk(Job& job)
{
    const ns::UInteger begin = job.next.fetch_add(job.chunk);
    if (begin >= job.count) return false;
    const ns::UInteger end = std::min(begin + job.chunk, job.count);
    for (ns::UInteger i = begin; i < end; ++i) (*job.body)(i);
    if (job.done.fetch_add(end - begin) + (end - begin) == job.count) {
        std::lock_guard<std::mutex> lock(job.mutex);
        job.finished.notify_all();
    }
    return true;
}

void ThreadPool::work()
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cv.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping) return;
            job = m_jobs.front();
            if (job->next.load() >= job->count) {
                m_jobs.pop_front();
                continue;
            }
        }
        while (runChunk(*job)) {
        }
    }
}

void ThreadPool::parallelFor(ns::UInteger count, const std::function<void(ns::UInteger)>& body)
{
    if (count == 0) return;
    auto job = std::make_shared<Job>();
    job->body = &body;
    job->count = count;
    const ns::UInteger slices = ns::UInteger(m_threads.size() + 1) * 4;
    job->chunk = std::max<ns::UInteger>(1, count / slices);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(job);
    }
    m_cv.notify_all();
    while (runChunk(*job)) {
    }
    std::unique_lock<std::mutex> lock(job->mutex);
    job->finished.wait(lock, [&] { return job->done.load() == job->count; });
    lock.unlock();
    std::lock_guard<std::mutex> listLock(m_mutex);
    m_jobs.erase(std::remove(m_jobs.begin(), m_jobs.end(), job), m_jobs.end());
}

}  // namespace mtl
