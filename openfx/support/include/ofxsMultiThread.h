#ifndef OFXS_MULTITHREAD_H
#define OFXS_MULTITHREAD_H

// Running work on the host's threads.

#include "ofxsCore.h"

#include <exception>
#include <mutex>

namespace OFX {
namespace MultiThread {

// Work split over threads: multiThread(n) runs multiThreadFunction(i, n) for i in 0..n-1, on the calling thread
// when n is 1, otherwise on the host's threads through the multithread suite.
class Processor {
public:
    Processor() = default;
    virtual ~Processor();

    virtual void multiThreadFunction(unsigned int threadID, unsigned int nThreads) = 0;

    // n = 0 means one per CPU. A failure status of the suite is thrown as with throwSuiteStatusException; an
    // exception thrown on a host thread is caught there and rethrown here once all threads have returned.
    virtual void multiThread(unsigned int nCPUs = 0);

private:
    static void staticMultiThreadFunction(unsigned int threadIndex, unsigned int threadMax, void* customArg);

    std::mutex _errorLock;
    std::exception_ptr _error;
};

// The number of CPUs the host offers; 1 without a multithread suite or on failure.
unsigned int getNumCPUs();

}  // namespace MultiThread
}  // namespace OFX

#endif
