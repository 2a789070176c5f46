// The CPU driver behind the Metal object model.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "KernelCompiler.h"
#include "Metal.h"
#include "ThreadPool.h"

namespace mtl {

namespace {

// A misuse that a GPU driver would refuse (a validation error) ends the process loudly.
[[noreturn]] void driverFault(const char* what) {
    // Does not return, so the checks that call this need no error path of their own.
    std::fprintf(stderr, "Metal stand-in: %s\n", what);
    std::abort();
}

}  // namespace

// Private storage starts as NaN bytes, so a pass that reads what nobody wrote shows it.
Buffer::Buffer(std::shared_ptr<DeviceCounters> counters, UInteger length, ResourceOptions options)
    : counters_(std::move(counters)), length_(length), options_(options), bytes_(new unsigned char[length]) {
    std::memset(bytes_.get(), options == ResourceStorageModePrivate ? 0xFF : 0, length);
    // Counted last: if the allocation throws, the destructor does not run and the count stays
    // right.
    counters_->liveBuffers.fetch_add(1);
}

Buffer::~Buffer() { counters_->liveBuffers.fetch_sub(1); }

Function* Library::newFunctionWithName(const ns::String& name) {
    KernelEntry entry = module_->entry(name.UTF8String());
    // The entry is an address inside the loaded module, so the module is passed along with it. An
    // unknown kernel name gives null.
    return entry ? new Function(module_, name.UTF8String(), entry) : nullptr;
}

void ComputeCommandEncoder::setBuffer(Buffer* buffer, UInteger offset, UInteger index) {
    if (ended_) driverFault("setBuffer after endEncoding");
    if (index >= UInteger(kBufferSlots)) driverFault("buffer index out of range");
    // An offset equal to the length is accepted: for 256 bytes, 256 passes and 257 faults.
    if (buffer && offset > buffer->length()) driverFault("buffer offset beyond its length");
    // The whole binding is replaced, so bytes set earlier in this slot are dropped. setBytes()
    // drops an earlier buffer in the same way.
    bindings_[index] = Binding{Ref<Buffer>(buffer), offset, nullptr};
}

void ComputeCommandEncoder::setBytes(const void* bytes, UInteger length, UInteger index) {
    if (ended_) driverFault("setBytes after endEncoding");
    if (index >= UInteger(kBufferSlots)) driverFault("buffer index out of range");
    if (length > 4096) driverFault("setBytes takes at most 4 KB");
    const auto* first = static_cast<const unsigned char*>(bytes);
    // The bytes are copied here, so the caller may reuse its memory at once, although the kernel
    // runs after commit.
    bindings_[index] = Binding{Ref<Buffer>(), 0, std::make_shared<std::vector<unsigned char>>(first, first + length)};
}

void ComputeCommandEncoder::setComputePipelineState(ComputePipelineState* state) {
    if (ended_) driverFault("setComputePipelineState after endEncoding");
    state_ = Ref<ComputePipelineState>(state);
}

void ComputeCommandEncoder::dispatchThreadgroups(Size threadgroups, Size threadsPerThreadgroup) {
    if (ended_) driverFault("dispatch after endEncoding");
    if (!state_.get()) driverFault("dispatch without a pipeline state");
    if (threadsPerThreadgroup.width * threadsPerThreadgroup.height * threadsPerThreadgroup.depth > 1024)
        driverFault("more than 1024 threads per threadgroup");
    // Only records the work; execute() runs it after commit. State and bindings are stored with
    // the dispatch, so later set calls affect later dispatches only, and a slot that is not set
    // again keeps its value for the next dispatch.
    owner_.dispatches_.push_back(CommandBuffer::Dispatch{state_, bindings_, threadgroups, threadsPerThreadgroup});
}

void ComputeCommandEncoder::endEncoding() {
    if (ended_) driverFault("endEncoding twice");
    ended_ = true;
    // The recorded dispatches hold their own bindings and state, so clearing the encoder's does
    // not disturb them.
    bindings_ = {};
    state_ = Ref<ComputePipelineState>();
}

CommandBuffer::CommandBuffer(CommandQueue& queue, std::shared_ptr<DeviceCounters> counters)
    : queue_(queue), counters_(std::move(counters)) {
    counters_->liveCommandBuffers.fetch_add(1);
}

CommandBuffer::~CommandBuffer() { counters_->liveCommandBuffers.fetch_sub(1); }

ComputeCommandEncoder* CommandBuffer::computeCommandEncoder() {
    if (committed_) driverFault("encoder on a committed command buffer");
    if (encoder_ && !encoder_->ended_) driverFault("a second encoder while one is open");
    // The command buffer owns the encoder, and making a new one destroys the previous, ended one.
    // Dispatches from successive encoders collect in one list, in call order.
    encoder_.reset(new ComputeCommandEncoder(*this));
    return encoder_.get();
}

void CommandBuffer::addCompletedHandler(Handler handler) {
    if (committed_) driverFault("completion handler added after commit");
    handlers_.push_back(std::move(handler));
}

void CommandBuffer::commit() {
    if (committed_) driverFault("commit twice");
    if (encoder_ && !encoder_->ended_) driverFault("commit with an open encoder");
    // From here on new encoders, handlers and a second commit are refused, because the queue
    // thread may already be reading the lists.
    committed_ = true;
    queue_.enqueue(this);
}

void CommandBuffer::waitUntilCompleted() {
    // Blocks until complete() sets done_, so the buffer must have been committed. A completion
    // handler must not wait on its own buffer: done_ is set only after the handlers return.
    std::unique_lock<std::mutex> lock(doneMutex_);
    doneCv_.wait(lock, [this] { return done_; });
}

// Dispatches in order, each finished before the next starts; threadgroups spread over the pool.
void CommandBuffer::execute(ThreadPool& pool) {
    for (const Dispatch& d : dispatches_) {
        // One pointer per slot, rebuilt for each dispatch and shared by its threads. Slots with
        // nothing bound stay null.
        void* table[kBufferSlots] = {};
        for (int i = 0; i < kBufferSlots; ++i) {
            const ComputeCommandEncoder::Binding& b = d.bindings[i];
            if (b.buffer.get()) table[i] = b.buffer.get()->driverStorage() + b.offset;
            if (b.bytes) table[i] = b.bytes->data();
        }
        const KernelEntry entry = d.state.get()->driverEntry();
        const Size g = d.threadgroups;
        const Size t = d.threadsPerThreadgroup;
        pool.parallelFor(g.width * g.height * g.depth, [&](UInteger group) {
            // Turns the flat group number into a grid position. With 4 groups per row, group 6 is
            // gx = 2, gy = 1; with 8 x 8 threads per group it covers x 16 to 23 and y 8 to 15.
            const UInteger gx = group % g.width;
            const UInteger gy = (group / g.width) % g.height;
            for (UInteger tz = 0; tz < t.depth; ++tz)
                for (UInteger ty = 0; ty < t.height; ++ty)
                    for (UInteger tx = 0; tx < t.width; ++tx)
                        entry(table, unsigned(gx * t.width + tx), unsigned(gy * t.height + ty));
        });
    }
}

// The handlers run, then the command buffer lets go of everything it referenced.
void CommandBuffer::complete() {
    for (Handler& h : handlers_) h(this);
    handlers_.clear();
    dispatches_.clear();
    encoder_.reset();
    // done_ is set last, so a thread woken by it finds the handlers finished and the recorded work
    // released. The queue drops its reference only after this returns, which keeps the mutex and
    // condition variable alive here.
    std::lock_guard<std::mutex> lock(doneMutex_);
    done_ = true;
    doneCv_.notify_all();
}

CommandQueue::CommandQueue(Device* device) : device_(device) {
    // The queue thread uses the device's pool, so the device is retained before the thread starts
    // and released after it has been joined.
    device_->retain();
    thread_ = std::thread([this] { run(); });
}

CommandQueue::~CommandQueue() {
    waitUntilIdle();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
    thread_.join();
    // What is left in open_ was created but not committed, so run() will not release it.
    for (CommandBuffer* b : open_) b->release();
    device_->release();
}

CommandBuffer* CommandQueue::commandBuffer() {
    auto* buffer = new CommandBuffer(*this, device_->counters_);
    std::lock_guard<std::mutex> lock(mutex_);
    open_.push_back(buffer);
    return buffer;
}

void CommandQueue::enqueue(CommandBuffer* buffer) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The buffer moves from open_ to pending_ under one lock, so it stays in exactly one list
        // and is released once, by run() or by the destructor.
        open_.erase(std::remove(open_.begin(), open_.end(), buffer), open_.end());
        pending_.push_back(buffer);
    }
    // The queue thread and the callers of waitUntilIdle() share cv_, so waking just one could wake
    // the wrong one.
    cv_.notify_all();
}

void CommandQueue::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty list is not enough: the buffer being run has already left pending_, and busy_
    // stands for it.
    cv_.wait(lock, [this] { return pending_.empty() && !busy_; });
}

// Command buffers run one after another in the order they were committed.
void CommandQueue::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        cv_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        // Reached with nothing pending only when stopping, so work committed earlier is still
        // finished first.
        if (pending_.empty()) return;
        CommandBuffer* buffer = pending_.front();
        pending_.pop_front();
        busy_ = true;
        // Unlocked while the buffer runs, so other threads and completion handlers can create and
        // commit buffers on this queue. A handler must not call waitUntilIdle(), as busy_ is still
        // set.
        lock.unlock();
        buffer->execute(device_->driverPool());
        buffer->complete();
        // Released before busy_ is cleared, so once the queue is idle it holds no reference to the
        // buffers it ran.
        buffer->release();
        lock.lock();
        busy_ = false;
        cv_.notify_all();
    }
}

Device::Device(unsigned workerThreads)
    : counters_(std::make_shared<DeviceCounters>()), pool_(new ThreadPool(std::max(workerThreads, 1u))) {}

Device::~Device() = default;

CommandQueue* Device::newCommandQueue() { return new CommandQueue(this); }

Buffer* Device::newBufferWithLength(UInteger length, ResourceOptions options) {
    if (length == 0) return nullptr;
    try {
        // Running out of memory is reported as null, like a length of 0, and not as an exception.
        return new Buffer(counters_, length, options);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

Buffer* Device::newBufferWithBytes(const void* bytes, UInteger length, ResourceOptions options) {
    Buffer* buffer = newBufferWithLength(length, options);
    if (!buffer) return nullptr;
    std::memcpy(buffer->driverStorage(), bytes, length);
    counters_->buffersMadeWithBytes.fetch_add(1);
    return buffer;
}

Library* Device::newLibraryWithURL(const ns::URL& url, ns::Error* error) {
    std::string why;
    std::shared_ptr<KernelModule> module = KernelModule::open(url.path().UTF8String(), &why);
    if (!module) {
        if (error) *error = ns::Error(why);
        return nullptr;
    }
    counters_->librariesOpened.fetch_add(1);
    return new Library(std::move(module));
}

Library* Device::newLibraryWithSource(const ns::String& source, CompileOptions* options, ns::Error* error) {
    // Fast math is the default: it applies with null options and is turned off only by options
    // that disable it.
    const MathMode math = !options || options->fastMathEnabled() ? MathMode::Fast : MathMode::Safe;
    std::string log;
    std::shared_ptr<KernelModule> module = buildKernelModule(source.UTF8String(), math, &log);
    if (!module) {
        if (error) *error = ns::Error(log);
        return nullptr;
    }
    counters_->librariesCompiled.fetch_add(1);
    return new Library(std::move(module));
}

ComputePipelineState* Device::newComputePipelineStateWithFunction(Function* function, ns::Error* error) {
    if (!function) {
        if (error) *error = ns::Error("no function");
        return nullptr;
    }
    counters_->pipelineStatesMade.fetch_add(1);
    return new ComputePipelineState(function->module_, function->entry_);
}

Device* createDevice(unsigned workerThreads) { return new Device(workerThreads); }

Device* createSystemDefaultDevice() {
    // hardware_concurrency() may return 0, which becomes 1 worker; 16 is cut to 8.
    return createDevice(std::min(std::max(std::thread::hardware_concurrency(), 1u), 8u));
}

}  // namespace mtl
