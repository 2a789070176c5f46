// The memory, multithread and message suites, and the host's fetchSuite.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ActionScope.h"
#include "Host.h"
#include "ofxImageEffect.h"
#include "ofxMemory.h"
#include "ofxMessage.h"
#include "ofxMultiThread.h"
#include "ofxParam.h"
#include "ofxProperty.h"
#include "Status.h"
#include "Suites.h"
#include "SuiteGuard.h"
#include "ThreadPool.h"

namespace ofxhost {

namespace {

// A null block from allocate becomes kOfxStatErrMemory, the same status guard gives when
// std::bad_alloc is thrown.
OfxStatus memoryAlloc(void*, size_t bytes, void** data) {
    return guard("memoryAlloc", [&] {
        Host* host = Host::current();
        if (!host || !data) return kOfxStatErrBadHandle;
        *data = host->allocate(bytes);
        return *data ? kOfxStatOK : kOfxStatErrMemory;
    });
}

// The result of release tells whether the block was this host's. The refusal is reported only when
// there is a host to report through.
OfxStatus memoryFree(void* data) {
    return guard("memoryFree", [&] {
        Host* host = Host::current();
        if (!host || !host->release(data)) {
            if (host) host->strictReport("memoryFree of a block this host did not allocate: kOfxStatErrBadHandle");
            return kOfxStatErrBadHandle;
        }
        return kOfxStatOK;
    });
}

// Filled by position, so the order must match the members of the suite struct.
const OfxMemorySuiteV1 kMemorySuite = {memoryAlloc, memoryFree};

// Calls func once for each index from 0 to nThreads - 1 and returns when all calls have finished.
// nThreads may exceed the number of workers, which then take further indices; 0 calls nothing and
// gives kOfxStatOK.
OfxStatus multiThread(OfxThreadFunctionV1 func, unsigned int nThreads, void* arg) {
    return guard("multiThread", [&] {
        Host* host = Host::current();
        if (!host || !func) return kOfxStatErrBadHandle;
        // ThreadPool::run refuses a nested call, so it is turned away here with a status of its
        // own.
        if (ThreadPool::onPoolThread()) {
            host->strictReport("multiThread called from a spawned thread: kOfxStatErrExists");
            return kOfxStatErrExists;
        }
        bool threw = false;
        std::mutex threwMutex;
        // The workers serve the caller's action: its images and its output.
        ActionScope* scope = ActionScope::current();
        host->pool().run(nThreads, [&](unsigned i, unsigned n) {
            ActionScope::Lend lend(scope);
            // An exception leaving a pool thread would end the process, and guard covers only the
            // calling thread. It is caught here and carried back as a flag.
            try {
                func(i, n, arg);
            } catch (...) {
                std::lock_guard<std::mutex> lock(threwMutex);
                threw = true;
            }
        });
        // No lock is needed for this read: run has returned, so every worker is past its write.
        if (threw) {
            host->strictReport("a thread function let an exception escape: kOfxStatFailed");
            return kOfxStatFailed;
        }
        return kOfxStatOK;
    });
}

OfxStatus multiThreadNumCPUs(unsigned int* n) {
    return guard("multiThreadNumCPUs", [&] {
        Host* host = Host::current();
        if (!host || !n) return kOfxStatErrBadHandle;
        *n = host->pool().size();
        return kOfxStatOK;
    });
}

// Outside the pool the index is 0, the same as for the first spawned call;
// multiThreadIsSpawnedThread tells the two apart.
OfxStatus multiThreadIndex(unsigned int* index) {
    return guard("multiThreadIndex", [&] {
        if (!index) return kOfxStatErrBadHandle;
        *index = ThreadPool::currentIndex();
        return kOfxStatOK;
    });
}

int multiThreadIsSpawnedThread() {
    return guardValue("multiThreadIsSpawnedThread", 0, [] { return ThreadPool::onPoolThread() ? 1 : 0; });
}

// Null, or an object whose tag differs from kMagic, gives nullptr, which the callers answer with
// kOfxStatErrBadHandle.
HostMutex* mutexFrom(OfxMutexHandle h) {
    auto* m = reinterpret_cast<HostMutex*>(h);
    return m && m->magic() == HostMutex::kMagic ? m : nullptr;
}

// A positive lockCount hands the mutex over already locked that many times by the calling thread.
// It lives until mutexDestroy.
OfxStatus mutexCreate(OfxMutexHandle* mutex, int lockCount) {
    return guard("mutexCreate", [&] {
        if (!mutex) return kOfxStatErrBadHandle;
        *mutex = reinterpret_cast<OfxMutexHandle>(new HostMutex(lockCount));
        return kOfxStatOK;
    });
}

OfxStatus mutexDestroy(const OfxMutexHandle h) {
    return guard("mutexDestroy", [&] {
        HostMutex* m = mutexFrom(h);
        if (!m) return kOfxStatErrBadHandle;
        delete m;
        return kOfxStatOK;
    });
}

// Blocks while another thread holds the mutex. The owner may lock again, and must then unlock as
// many times.
OfxStatus mutexLock(const OfxMutexHandle h) {
    return guard("mutexLock", [&] {
        HostMutex* m = mutexFrom(h);
        if (!m) return kOfxStatErrBadHandle;
        m->lock();
        return kOfxStatOK;
    });
}

// kOfxStatFailed means the mutex was free or held by another thread; its state is then unchanged.
OfxStatus mutexUnLock(const OfxMutexHandle h) {
    return guard("mutexUnLock", [&] {
        HostMutex* m = mutexFrom(h);
        if (!m) return kOfxStatErrBadHandle;
        return m->unlock() ? kOfxStatOK : kOfxStatFailed;
    });
}

// kOfxStatFailed means another thread holds the mutex. A success counts as one more lock, to be
// undone by mutexUnLock.
OfxStatus mutexTryLock(const OfxMutexHandle h) {
    return guard("mutexTryLock", [&] {
        HostMutex* m = mutexFrom(h);
        if (!m) return kOfxStatErrBadHandle;
        return m->tryLock() ? kOfxStatOK : kOfxStatFailed;
    });
}

const OfxMultiThreadSuiteV1 kMultiThreadSuite = {
    multiThread, multiThreadNumCPUs, multiThreadIndex, multiThreadIsSpawnedThread, mutexCreate, mutexDestroy,
    mutexLock,   mutexUnLock,        mutexTryLock,
};

// A type outside the table is passed on as it stands, and null becomes "message".
std::string typeWord(const char* type) {
    struct Entry {
        const char* type;
        const char* word;
    };
    static const Entry kWords[] = {
        {kOfxMessageFatal, "fatal"},     {kOfxMessageError, "error"}, {kOfxMessageWarning, "warning"},
        {kOfxMessageMessage, "message"}, {kOfxMessageLog, "log"},     {kOfxMessageQuestion, "question"},
    };
    for (const Entry& e : kWords)
        if (type && std::strcmp(type, e.type) == 0) return e.word;
    return type ? type : "message";
}

// Formats in two passes, one to measure and one to write. vsnprintf uses up the list it is given,
// so the measuring works on a copy; after the second pass args is spent and must not be read
// again.
std::string formatText(const char* format, va_list args) {
    if (!format) return "";
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Covers both an empty result and a formatting error, which is negative.
    if (n <= 0) return "";
    // One more than n for the terminating zero: "abc" gives n = 3, a buffer of 4 and a string of
    // 3.
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    return std::string(buf.data(), static_cast<size_t>(n));
}

// The argument list is opened outside the guard, so that it is always closed.
OfxStatus message(void*, const char* type, const char*, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const OfxStatus st = guard("message", [&] {
        Host* host = Host::current();
        if (!host) return kOfxStatFailed;
        host->message(typeWord(type), formatText(format, args));
        // A background host asks no questions; the safe answer is no.
        return type && std::strcmp(type, kOfxMessageQuestion) == 0 ? kOfxStatReplyNo : kOfxStatOK;
    });
    va_end(args);
    return st;
}

// Takes the same path as a passing message and is marked only by its prefix: an error is announced
// as "persistent error".
OfxStatus setPersistentMessage(void* handle, const char* type, const char*, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const OfxStatus st = guard("setPersistentMessage", [&] {
        Host* host = Host::current();
        if (!host) return kOfxStatFailed;
        if (!handle) return kOfxStatErrBadHandle;
        host->message("persistent " + typeWord(type), formatText(format, args));
        return kOfxStatOK;
    });
    va_end(args);
    return st;
}

// Only checks that the handle is not null; the host is not called.
OfxStatus clearPersistentMessage(void* handle) {
    return guard("clearPersistentMessage", [&] { return handle ? kOfxStatOK : kOfxStatErrBadHandle; });
}

const OfxMessageSuiteV2 kMessageSuite = {message, setPersistentMessage, clearPersistentMessage};

}  // namespace

const void* memorySuite() { return &kMemorySuite; }
const void* multiThreadSuite() { return &kMultiThreadSuite; }
const void* messageSuite() { return &kMessageSuite; }

// Name and version must both match an entry exactly: version 3 of the message suite gives nullptr,
// not the V2 table. A refusal is also reported through strictReport.
const void* fetchSuite(OfxPropertySetHandle hostHandle, const char* name, int version) {
    struct Entry {
        const char* name;
        int version;
        const void* (*suite)();
    };
    static const Entry kSuites[] = {
        {kOfxPropertySuite, 1, propertySuite},       {kOfxImageEffectSuite, 1, imageEffectSuite},
        {kOfxParameterSuite, 1, parameterSuite},     {kOfxMemorySuite, 1, memorySuite},
        {kOfxMultiThreadSuite, 1, multiThreadSuite}, {kOfxMessageSuite, 1, messageSuite},
        {kOfxMessageSuite, 2, messageSuite},
    };
    return guardValue<const void*>("fetchSuite", nullptr, [&]() -> const void* {
        Host* host = Host::current();
        if (!host || hostHandle != host->ofxHost()->host) {
            if (host)
                host->strictReport(std::string("fetchSuite(\"") + (name ? name : "(null)") +
                                   "\") with a handle that is not the host's");
            return nullptr;
        }
        for (const Entry& e : kSuites)
            if (name && std::strcmp(name, e.name) == 0 && version == e.version) return e.suite();
        host->strictReport(std::string("fetchSuite(\"") + (name ? name : "(null)") + "\", " + std::to_string(version) +
                           "): this host does not offer it");
        return nullptr;
    });
}

}  // namespace ofxhost
