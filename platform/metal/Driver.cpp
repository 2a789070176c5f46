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
[[noreturn]] void driverFault(const char* what)
{
    std::fprintf(stderr, "Metal stand-in: %s\n", what);
    std::abort();
}

}  // namespace

// Private storage starts as NaN bytes, so a pass that reads what nobody wrote shows it.
Buffer::Buffer(std::shared_ptr<DeviceCounters> counters, UInteger length, ResourceOptions options)
    : m_counters(std::move(counters)), m_length(length), m_options(options), m_bytes(new unsigned char[length])
{
    std::memset(m_bytes.get(), options == ResourceStorageModePrivate ? 0xFF : 0, length);
    m_counters->liveBuffers.fetch_add(1);
}

Buffer::~Buffer() { m_counters->liveBuffers.fetch_sub(1); }

Function* Library::newFunctionWithName(const ns::String& name)
{
    KernelEntry entry = m_module->entry(name.UTF8String());
    return entry ? new Function(m_module, name.UTF8String(), entry) : nullptr;
}

void ComputeCommandEncoder::setBuffer(Buffer* buffer, UInteger offset, UInteger index)
{
    if (m_ended) driverFault("setBuffer after endEncoding");
    if (index >= UInteger(kBufferSlots)) driverFault("buffer index out of range");
    if (buffer && offset > buffer->length()) driverFault("buffer offset beyond its length");
    m_bindings[index] = Binding{Ref<Buffer>(buffer), offset, nullptr};
}

void ComputeCommandEncoder::setBytes(const void* bytes, UInteger length, UInteger index)
{
    if (m_ended) driverFault("setBytes after endEncoding");
    if (index >= UInteger(kBufferSlots)) driverFault("buffer index out of range");
    if (length > 4096) driverFault("setBytes takes at most 4 KB");
    const auto* first = static_cast<const unsigned char*>(bytes);
    m_bindings[index] = Binding{Ref<Buffer>(), 0, std::make_shared<std::vector<unsigned char>>(first, first + length)};
}

void ComputeCommandEncoder::setComputePipelineState(ComputePipelineState* state)
{
    if (m_ended) driverFault("setComputePipelineState after endEncoding");
    m_state = Ref<ComputePipelineState>(state);
}

void ComputeCommandEncoder::dispatchThreadgroups(Size threadgroups, Size threadsPerThreadgroup)
{
    if (m_ended) driverFault("dispatch after endEncoding");
    if (!m_state.get()) driverFault("dispatch without a pipeline state");
    if (threadsPerThreadgroup.width * threadsPerThreadgroup.height * threadsPerThreadgroup.depth > 1024)
        driverFault("more than 1024 threads per threadgroup");
    m_owner.m_dispatches.push_back(CommandBuffer::Dispatch{m_state, m_bindings, threadgroups, threadsPerThreadgroup});
}

void ComputeCommandEncoder::endEncoding()
{
    if (m_ended) driverFault("endEncoding twice");
    m_ended = true;
    m_bindings = {};
    m_state = Ref<ComputePipelineState>();
}

CommandBuffer::CommandBuffer(CommandQueue& queue, std::shared_ptr<DeviceCounters> counters)
    : m_queue(queue), m_counters(std::move(counters))
{
    m_counters->liveCommandBuffers.fetch_add(1);
}

CommandBuffer::~CommandBuffer() { m_counters->liveCommandBuffers.fetch_sub(1); }

ComputeCommandEncoder* CommandBuffer::computeCommandEncoder()
{
    if (m_committed) driverFault("encoder on a committed command buffer");
    if (m_encoder && !m_encoder->m_ended) driverFault("a second encoder while one is open");
    m_encoder.reset(new ComputeCommandEncoder(*this));
    return m_encoder.get();
}

void CommandBuffer::addCompletedHandler(Handler handler)
{
    if (m_committed) driverFault("completion handler added after commit");
    m_handlers.push_back(std::move(handler));
}

void CommandBuffer::commit()
{
    if (m_committed) driverFault("commit twice");
    if (m_encoder && !m_encoder->m_ended) driverFault("commit with an open encoder");
    m_committed = true;
    m_queue.enqueue(this);
}

void CommandBuffer::waitUntilCompleted()
{
    std::unique_lock<std::mutex> lock(m_doneMutex);
    m_doneCv.wait(lock, [this] { return m_done; });
}

// Dispatches in order, each finished before the next starts; threadgroups spread over the pool.
void CommandBuffer::execute(ThreadPool& pool)
{
    for (const Dispatch& d : m_dispatches) {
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
void CommandBuffer::complete()
{
    for (Handler& h : m_handlers) h(this);
    m_handlers.clear();
    m_dispatches.clear();
    m_encoder.reset();
    std::lock_guard<std::mutex> lock(m_doneMutex);
    m_done = true;
    m_doneCv.notify_all();
}

CommandQueue::CommandQueue(Device* device) : m_device(device)
{
    m_device->retain();
    m_thread = std::thread([this] { run(); });
}

CommandQueue::~CommandQueue()
{
    waitUntilIdle();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_cv.notify_all();
    m_thread.join();
    for (CommandBuffer* b : m_open) b->release();
    m_device->release();
}

CommandBuffer* CommandQueue::commandBuffer()
{
    auto* buffer = new CommandBuffer(*this, m_device->m_counters);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open.push_back(buffer);
    return buffer;
}

void CommandQueue::enqueue(CommandBuffer* buffer)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open.erase(std::remove(m_open.begin(), m_open.end(), buffer), m_open.end());
        m_pending.push_back(buffer);
    }
    m_cv.notify_all();
}

void CommandQueue::waitUntilIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait(lock, [this] { return m_pending.empty() && !m_busy; });
}

// Command buffers run one after another in the order they were committed.
void CommandQueue::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
        if (m_pending.empty()) return;
        CommandBuffer* buffer = m_pending.front();
        m_pending.pop_front();
        m_busy = true;
        lock.unlock();
        buffer->execute(m_device->driverPool());
        buffer->complete();
        buffer->release();
        lock.lock();
        m_busy = false;
        m_cv.notify_all();
    }
}

Device::Device(unsigned workerThreads)
    : m_counters(std::make_shared<DeviceCounters>()), m_pool(new ThreadPool(std::max(workerThreads, 1u)))
{
}

Device::~Device() = default;

CommandQueue* Device::newCommandQueue() { return new CommandQueue(this); }

Buffer* Device::newBufferWithLength(UInteger length, ResourceOptions options)
{
    if (length == 0) return nullptr;
    try {
        return new Buffer(m_counters, length, options);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

Buffer* Device::newBufferWithBytes(const void* bytes, UInteger length, ResourceOptions options)
{
    Buffer* buffer = newBufferWithLength(length, options);
    if (!buffer) return nullptr;
    std::memcpy(buffer->driverStorage(), bytes, length);
    m_counters->buffersMadeWithBytes.fetch_add(1);
    return buffer;
}

Library* Device::newLibraryWithURL(const ns::URL& url, ns::Error* error)
{
    std::string why;
    std::shared_ptr<KernelModule> module = KernelModule::open(url.path().UTF8String(), &why);
    if (!module) {
        if (error) *error = ns::Error(why);
        return nullptr;
    }
    m_counters->librariesOpened.fetch_add(1);
    return new Library(std::move(module));
}

Library* Device::newLibraryWithSource(const ns::String& source, CompileOptions* options, ns::Error* error)
{
    const MathMode math = !options || options->fastMathEnabled() ? MathMode::Fast : MathMode::Safe;
    std::string log;
    std::shared_ptr<KernelModule> module = buildKernelModule(source.UTF8String(), math, &log);
    if (!module) {
        if (error) *error = ns::Error(log);
        return nullptr;
    }
    m_counters->librariesCompiled.fetch_add(1);
    return new Library(std::move(module));
}

ComputePipelineState* Device::newComputePipelineStateWithFunction(Function* function, ns::Error* error)
{
    if (!function) {
        if (error) *error = ns::Error("no function");
        return nullptr;
    }
    m_counters->pipelineStatesMade.fetch_add(1);
    return new ComputePipelineState(function->m_module, function->m_entry);
}

Device* createDevice(unsigned workerThreads) { return new Device(workerThreads); }

Device* createSystemDefaultDevice()
{
    return createDevice(std::min(std::max(std::thread::hardware_concurrency(), 1u), 8u));
}

}  // namespace mtl
