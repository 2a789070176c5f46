// The multithread, mutex and memory suites as a plug-in sees them.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <sstream>
#include <thread>

#include "Host.h"
#include "ofxMemory.h"
#include "ofxMultiThread.h"
#include "Suites.h"

using namespace ofxhost;

namespace {

// The tests call the suites through their C function tables while the fixture keeps a Host with
// four threads alive. For the multithread suite, record is the callback: it runs on the pool,
// calls back into the same suite and leaves its findings in a shared Calls, which the test reads
// after multiThread has returned. The mutex test needs helper threads because ownership is per
// thread, and the memory test ends by asking the host how many blocks are still live.
class ServiceSuitesTest : public ::testing::Test {
protected:
    ServiceSuitesTest() : host(options()) {}
    static HostOptions options() {
        HostOptions o;
        o.threads = 4;
        return o;
    }
    Host host;
    const OfxMultiThreadSuiteV1& mt = *static_cast<const OfxMultiThreadSuiteV1*>(multiThreadSuite());
    const OfxMemorySuiteV1& mem = *static_cast<const OfxMemorySuiteV1*>(memorySuite());
};

struct Calls {
    const OfxMultiThreadSuiteV1* mt;
    std::mutex m;
    // A multiset keeps repeats, so an index that ran twice would show up as an extra element.
    // Calls arrive from several threads at once, hence the mutex around it.
    std::multiset<unsigned> indexes;
    std::atomic<int> spawned{0}, nested{0};
};

void record(unsigned index, unsigned max, void* arg) {
    auto* c = static_cast<Calls*>(arg);
    // Outside the range 0 to 5, so a multiThreadIndex call that wrote nothing could not pass for a
    // match.
    unsigned mine = 99;
    c->mt->multiThreadIndex(&mine);
    if (c->mt->multiThreadIsSpawnedThread() && mine == index && max == 6) ++c->spawned;
    // Tries to start a second round from inside the first. It has to be refused; if it ran, record
    // would call itself again without end.
    if (c->mt->multiThread(record, 2, arg) == kOfxStatErrExists) ++c->nested;
    std::lock_guard<std::mutex> lock(c->m);
    c->indexes.insert(index);
}

TEST_F(ServiceSuitesTest, MultiThreadRunsEveryIndexOnceOnSpawnedThreads) {
    Calls calls;
    calls.mt = &mt;
    unsigned cpus = 0;
    ASSERT_EQ(mt.multiThreadNumCPUs(&cpus), kOfxStatOK);
    EXPECT_EQ(cpus, 4u);
    ASSERT_EQ(mt.multiThread(record, 6, &calls), kOfxStatOK);  // more calls than threads
    EXPECT_EQ(calls.indexes, (std::multiset<unsigned>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(calls.spawned.load(), 6);
    EXPECT_EQ(calls.nested.load(), 6) << "multiThread is not recursive";
    EXPECT_EQ(mt.multiThreadIsSpawnedThread(), 0);
}

TEST_F(ServiceSuitesTest, MutexesAreRecursiveAndStartWithTheirLockCount) {
    OfxMutexHandle m = nullptr;
    ASSERT_EQ(mt.mutexCreate(&m, 1), kOfxStatOK);
    OfxStatus other = kOfxStatOK;
    // The attempt is made on another thread because the mutex is recursive: its creator could take
    // it again and would learn nothing.
    std::thread([&] { other = mt.mutexTryLock(m); }).join();
    EXPECT_EQ(other, kOfxStatFailed) << "held by its creator";
    // The count goes from 1 at creation to 2 here, so two unlocks are needed before another thread
    // can take the mutex.
    EXPECT_EQ(mt.mutexLock(m), kOfxStatOK);
    EXPECT_EQ(mt.mutexUnLock(m), kOfxStatOK);
    EXPECT_EQ(mt.mutexUnLock(m), kOfxStatOK);
    std::thread([&] {
        other = mt.mutexTryLock(m);
        mt.mutexUnLock(m);
    }).join();
    EXPECT_EQ(other, kOfxStatOK) << "free once every lock is undone";
    EXPECT_EQ(mt.mutexUnLock(m), kOfxStatFailed) << "not held";
    EXPECT_EQ(mt.mutexDestroy(m), kOfxStatOK);
    EXPECT_EQ(mt.mutexDestroy(nullptr), kOfxStatErrBadHandle);
}

TEST_F(ServiceSuitesTest, MemoryIsAlignedAndOnlyItsOwnBlocksAreFreed) {
    void* p = nullptr;
    ASSERT_EQ(mem.memoryAlloc(nullptr, 100, &p), kOfxStatOK);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    int local = 0;
    EXPECT_EQ(mem.memoryFree(&local), kOfxStatErrBadHandle);
    EXPECT_EQ(mem.memoryFree(p), kOfxStatOK);
    // The same address was accepted one call earlier; once freed, it counts as unknown, just like
    // the address of a local variable.
    EXPECT_EQ(mem.memoryFree(p), kOfxStatErrBadHandle);
    EXPECT_EQ(host.liveAllocations(), 0u);
}

}  // namespace
