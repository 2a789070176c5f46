/*
 * Holds the state that the suite functions share. The constructor claims the process-wide slot
 * before it fills in the OfxHost that plug-ins are given, and the destructor clears the slot last;
 * in between, suite calls find the host through current(). One mutex guards the reports, messages,
 * image owners and allocations, while the abort limit is atomic and can be read without it.
 */
#include "Host.h"

#include <cstdlib>
#include <iostream>

#include "ofxGPURender.h"

#include "Metal.h"
#include "PropertyTables.h"
#include "Status.h"
#include "Suites.h"

namespace ofxhost {

namespace {
std::atomic<Host*> g_current{nullptr};
}  // namespace

Host::Host(const HostOptions& options)
    : options_(options), props_("host descriptor", this), pool_(options.threads ? options.threads : 1) {
    Host* expected = nullptr;
    // An atomic exchange, so two hosts built at once cannot both claim the slot.
    if (!g_current.compare_exchange_strong(expected, this)) throw HostError("another host is already running");
    props_.declare(hostDescriptorProps());
    ofxHost_.host = reinterpret_cast<OfxPropertySetHandle>(&props_);
    ofxHost_.fetchSuite = &ofxhost::fetchSuite;
    if (options_.metal) {
        if (options_.rowPadding != 0) {
            // The destructor does not run when a constructor throws, so the slot is given back
            // here.
            g_current.store(nullptr);
            throw HostError("Metal images are packed: no row padding");
        }
        props_.setString(kOfxImageEffectPropMetalRenderSupported, "true");
        metalDevice_ = mtl::createSystemDefaultDevice();
        metalQueue_ = metalDevice_->newCommandQueue();
    }
}

Host::~Host() {
    if (metalQueue_) metalQueue_->release();
    if (metalDevice_) metalDevice_->release();
    // Blocks that were never released are freed with the host.
    for (void* p : allocations_) std::free(p);
    g_current.store(nullptr);
}

Host* Host::current() { return g_current.load(); }

std::ostream& Host::err() const { return options_.err ? *options_.err : std::cerr; }

void Host::printError(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    err() << "ofxrender: " << line << "\n";
}

void Host::strictReport(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    reports_.push_back(line);
    if (options_.strict) err() << "ofxrender: strict: " + line + "\n" << std::flush;
}

std::vector<std::string> Host::reports() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reports_;
}

void Host::clearReports() {
    std::lock_guard<std::mutex> lock(mutex_);
    reports_.clear();
}

void Host::message(const std::string& type, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(type + ": " + text);
    if (options_.printMessages) err() << "ofxrender: " + messages_.back() + "\n" << std::flush;
}

std::vector<std::string> Host::messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

void Host::setAbortAfter(long calls) { abortAfter_.store(calls); }

bool Host::abortRequested(std::atomic<long>& asked) const {
    if (options_.stop && options_.stop->load()) return true;
    const long limit = abortAfter_.load();
    // With a limit of 2, the counter reads 0 and 1 for two answers of continue, and the third
    // question reads 2 and stops. A negative limit ends the test before anything is counted.
    return limit >= 0 && asked.fetch_add(1) >= limit;
}

void Host::registerImage(const void* image, ImageSet* owner) {
    std::lock_guard<std::mutex> lock(mutex_);
    imageOwners_[image] = owner;
}

void Host::unregisterImage(const void* image) {
    std::lock_guard<std::mutex> lock(mutex_);
    imageOwners_.erase(image);
}

ImageSet* Host::imageOwner(const void* image) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = imageOwners_.find(image);
    return it == imageOwners_.end() ? nullptr : it->second;
}

void* Host::allocate(size_t bytes) {
    // Aligned for any use, and for images at 16 bytes, as the suites promise.
    const size_t rounded = (bytes + 15) / 16 * 16;
    // aligned_alloc wants a multiple of the alignment: 20 bytes became (20 + 15) / 16 * 16 = 32,
    // and 0 is raised to 16.
    void* p = std::aligned_alloc(16, rounded ? rounded : 16);
    if (!p) return nullptr;
    try {
        std::lock_guard<std::mutex> lock(mutex_);
        allocations_.insert(p);
    } catch (...) {
        // Without its entry in the set, release() would refuse the block, so it is freed here.
        std::free(p);
        throw;
    }
    return p;
}

bool Host::release(void* p) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The erase comes before the free: once freed, the address may be handed out again by
        // another thread's allocate(), and a late erase would drop that new entry.
        if (allocations_.erase(p) == 0) return false;
    }
    std::free(p);
    return true;
}

size_t Host::liveAllocations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return allocations_.size();
}

}  // namespace ofxhost
