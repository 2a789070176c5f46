// The host's own state: its descriptor, suites, worker threads, strict reports, messages and
// the abort trigger. The OFX suites carry no host pointer, so one Host is current per process.
#ifndef OFXHOST_HOST_H
#define OFXHOST_HOST_H

#include <atomic>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ofxCore.h"
#include "PropertySet.h"
#include "ThreadPool.h"

namespace mtl {
class CommandQueue;
class Device;
}  // namespace mtl

namespace ofxhost {

struct HostOptions {
    unsigned threads = 1;                     // CPUs reported to plug-ins, and the pool's size
    bool strict = false;                      // also print strict reports on the error stream
    std::ostream* err = nullptr;              // messages and reports; nullptr = std::cerr
    int rowPadding = 0;                       // extra pixels at the end of every image row (row bytes > width)
    bool metal = false;                       // enable Metal for renders, on the CPU Metal driver
    bool printMessages = true;                // print messages as they come; otherwise only keep them
    const std::atomic<bool>* stop = nullptr;  // when set, every abort question is answered "stop"
};

class ImageSet;

class Host : public Reporter {
public:
    explicit Host(const HostOptions& options);  // throws HostError when another Host is current
    ~Host() override;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    static Host* current();

    OfxHost* ofxHost() { return &ofxHost_; }
    PropertySet& props() { return props_; }
    ThreadPool& pool() { return pool_; }
    const HostOptions& options() const { return options_; }
    std::ostream& err() const;
    // One line of the host's own on the error stream ("ofxrender: " first), from any thread.
    void printError(const std::string& line);

    // Strict reports: every error status answered to a plug-in, with what it asked for.
    void strictReport(const std::string& line) override;
    std::vector<std::string> reports() const;
    void clearReports();

    // Messages of the message suite, kept as "type: text", and printed on the error stream
    // unless the options say otherwise.
    void message(const std::string& type, const std::string& text);
    std::vector<std::string> messages() const;

    // Abort: after `calls` answers of "continue" within a render, every further question is
    // answered "stop". A negative count never stops.
    void setAbortAfter(long calls);
    // `asked` counts the questions of one render; each render keeps its own.
    bool abortRequested(std::atomic<long>& asked) const;

    // Which set holds a live image, for the release call that names only the image.
    void registerImage(const void* image, ImageSet* owner);
    void unregisterImage(const void* image);
    ImageSet* imageOwner(const void* image) const;

    // Memory of the memory suite, tracked so that a bad pointer is answered with an error.
    void* allocate(size_t bytes);
    bool release(void* p);
    size_t liveAllocations() const;

    // The Metal driver's command queue that renders get when Metal is on, else null.
    mtl::CommandQueue* metalQueue() const { return metalQueue_; }

private:
    HostOptions options_;
    PropertySet props_;
    OfxHost ofxHost_;
    ThreadPool pool_;
    mutable std::mutex mutex_;
    std::vector<std::string> reports_;
    std::vector<std::string> messages_;
    std::atomic<long> abortAfter_{-1};
    std::set<void*> allocations_;
    std::map<const void*, ImageSet*> imageOwners_;
    mtl::Device* metalDevice_ = nullptr;
    mtl::CommandQueue* metalQueue_ = nullptr;
};

}  // namespace ofxhost

#endif
