// The Metal object model as far as the back end uses it, rendered in C++ and run by a CPU driver:
// buffers live in host memory, and a command buffer's dispatches run on the device's thread pool.
// Objects are reference counted as in Metal: new... and create... hand out one reference, which
// the caller gives back with release(); objects that Metal hands out without ownership (a queue's
// command buffer, a command buffer's encoder) belong to their parent.
#ifndef MOLVY_PLATFORM_METAL_H
#define MOLVY_PLATFORM_METAL_H

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Foundation.h"

namespace mtl {

using ns::UInteger;

enum ResourceOptions : UInteger {
    ResourceStorageModeShared = 0,
    ResourceStorageModePrivate = 0x20,
};

struct Size {
    UInteger width, height, depth;
};

// The number of buffer argument slots of a kernel.
constexpr int kBufferSlots = 31;

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    void retain() { refs_.fetch_add(1, std::memory_order_relaxed); }
    void release() {
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    int retainCount() const { return refs_.load(std::memory_order_relaxed); }

protected:
    Object() = default;
    virtual ~Object() = default;

private:
    std::atomic<int> refs_{1};
};

// Tells Ref to take over a reference its caller already holds, as a new... or create call hands
// one back, instead of taking one of its own.
struct AdoptRef {
    explicit AdoptRef() = default;
};
inline constexpr AdoptRef kAdopt{};

// One counted reference, taken on construction or copy and given back on destruction: what a
// block does with the objects it captures.
template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* object) : object_(object) {
        if (object_) object_->retain();
    }
    Ref(T* object, AdoptRef) : object_(object) {}
    Ref(const Ref& other) : Ref(other.object_) {}
    Ref(Ref&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    Ref& operator=(Ref other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Ref() {
        if (object_) object_->release();
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // Hands the reference to the caller, who gives it back (or keeps it for good).
    T* detach() {
        T* object = object_;
        object_ = nullptr;
        return object;
    }

private:
    T* object_ = nullptr;
};

// What the driver counts per device, for hosts and tests to observe.
struct DeviceCounters {
    std::atomic<long> liveBuffers{0};
    // Made by a queue and not yet let go of: uncommitted, or committed and not yet completed.
    std::atomic<long> liveCommandBuffers{0};
    std::atomic<long> buffersMadeWithBytes{0};
    std::atomic<long> librariesOpened{0};
    std::atomic<long> librariesCompiled{0};
    std::atomic<long> pipelineStatesMade{0};
};

class Device;
class CommandQueue;
class KernelModule;
class ThreadPool;

// A kernel's CPU entry: the bound buffer table and the thread's position in the grid.
using KernelEntry = void (*)(void* const* buffers, unsigned x, unsigned y);

class Buffer : public Object {
public:
    // Null for private storage: the CPU never touches it, as on a GPU.
    void* contents() { return options_ == ResourceStorageModePrivate ? nullptr : bytes_.get(); }
    UInteger length() const { return length_; }
    ResourceOptions resourceOptions() const { return options_; }

    // The driver's view of the memory, whatever the storage.
    unsigned char* driverStorage() { return bytes_.get(); }

private:
    friend class Device;
    Buffer(std::shared_ptr<DeviceCounters> counters, UInteger length, ResourceOptions options);
    ~Buffer() override;

    std::shared_ptr<DeviceCounters> counters_;
    UInteger length_;
    ResourceOptions options_;
    std::unique_ptr<unsigned char[]> bytes_;
};

class Function : public Object {
public:
    ns::String name() const { return ns::String::stringWithUTF8String(name_.c_str()); }

private:
    friend class Library;
    friend class Device;
    Function(std::shared_ptr<KernelModule> module, std::string name, KernelEntry entry)
        : module_(std::move(module)), name_(std::move(name)), entry_(entry) {}

    std::shared_ptr<KernelModule> module_;
    std::string name_;
    KernelEntry entry_;
};

class Library : public Object {
public:
    // The kernel of that name, or null.
    Function* newFunctionWithName(const ns::String& name);

private:
    friend class Device;
    explicit Library(std::shared_ptr<KernelModule> module) : module_(std::move(module)) {}

    std::shared_ptr<KernelModule> module_;
};

class ComputePipelineState : public Object {
public:
    UInteger threadExecutionWidth() const { return 32; }
    KernelEntry driverEntry() const { return entry_; }

private:
    friend class Device;
    ComputePipelineState(std::shared_ptr<KernelModule> module, KernelEntry entry)
        : module_(std::move(module)), entry_(entry) {}

    std::shared_ptr<KernelModule> module_;
    KernelEntry entry_;
};

// Compile options. As in Metal, fresh options (and null options) compile with fast math, which
// lets the compiler assume no NaN or infinity, reassociate sums and replace divisions by
// reciprocals; code whose results depend on those rules turns it off.
class CompileOptions : public Object {
public:
    static CompileOptions* create() { return new CompileOptions; }

    bool fastMathEnabled() const { return fastMath_; }
    void setFastMathEnabled(bool enabled) { fastMath_ = enabled; }

private:
    CompileOptions() = default;
    bool fastMath_ = true;
};

class CommandBuffer;

class ComputeCommandEncoder {
public:
    void setBuffer(Buffer* buffer, UInteger offset, UInteger index);
    void setBytes(const void* bytes, UInteger length, UInteger index);
    void setComputePipelineState(ComputePipelineState* state);
    void dispatchThreadgroups(Size threadgroups, Size threadsPerThreadgroup);
    void endEncoding();

private:
    friend class CommandBuffer;
    explicit ComputeCommandEncoder(CommandBuffer& owner) : owner_(owner) {}

    struct Binding {
        Ref<Buffer> buffer;
        UInteger offset = 0;
        std::shared_ptr<std::vector<unsigned char>> bytes;
    };

    CommandBuffer& owner_;
    std::array<Binding, kBufferSlots> bindings_;
    Ref<ComputePipelineState> state_;
    bool ended_ = false;
};

class CommandBuffer : public Object {
public:
    using Handler = std::function<void(CommandBuffer*)>;

    void setLabel(const ns::String& label) { label_ = label; }
    ns::String label() const { return label_; }

    // One encoder per command buffer is all the back end needs; it belongs to the command buffer.
    ComputeCommandEncoder* computeCommandEncoder();
    void addCompletedHandler(Handler handler);
    void commit();
    // For hosts and tests: blocks until the work and the completion handlers have run.
    void waitUntilCompleted();

private:
    friend class CommandQueue;
    friend class ComputeCommandEncoder;
    CommandBuffer(CommandQueue& queue, std::shared_ptr<DeviceCounters> counters);
    ~CommandBuffer() override;

    struct Dispatch {
        Ref<ComputePipelineState> state;
        std::array<ComputeCommandEncoder::Binding, kBufferSlots> bindings;
        Size threadgroups, threadsPerThreadgroup;
    };

    void execute(ThreadPool& pool);
    void complete();

    CommandQueue& queue_;
    std::shared_ptr<DeviceCounters> counters_;
    ns::String label_;
    std::unique_ptr<ComputeCommandEncoder> encoder_;
    std::vector<Dispatch> dispatches_;
    std::vector<Handler> handlers_;
    bool committed_ = false;
    std::mutex doneMutex_;
    std::condition_variable doneCv_;
    bool done_ = false;
};

class CommandQueue : public Object {
public:
    // Borrowed: the queue holds its device.
    Device* device() const { return device_; }
    // Belongs to the queue until it has completed; retain it to keep it longer.
    CommandBuffer* commandBuffer();
    // For hosts and tests: blocks until every committed command buffer has completed.
    void waitUntilIdle();

private:
    friend class Device;
    friend class CommandBuffer;
    explicit CommandQueue(Device* device);
    ~CommandQueue() override;

    void enqueue(CommandBuffer* buffer);
    void run();

    Device* device_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<CommandBuffer*> open_;
    std::deque<CommandBuffer*> pending_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

class Device : public Object {
public:
    ns::String name() const { return ns::String::stringWithUTF8String("Orvane CPU Metal driver"); }

    CommandQueue* newCommandQueue();
    // Null for a length of 0 or when the memory cannot be had.
    Buffer* newBufferWithLength(UInteger length, ResourceOptions options);
    Buffer* newBufferWithBytes(const void* bytes, UInteger length, ResourceOptions options);

    // A compiled kernel module from a file; null (and the error filled) when it cannot be opened.
    Library* newLibraryWithURL(const ns::URL& url, ns::Error* error);
    // Translates the kernel text and compiles it; null and the compiler's output as the error's
    // description when it does not compile.
    Library* newLibraryWithSource(const ns::String& source, CompileOptions* options, ns::Error* error);
    ComputePipelineState* newComputePipelineStateWithFunction(Function* function, ns::Error* error);

    const DeviceCounters& counters() const { return *counters_; }
    ThreadPool& driverPool() { return *pool_; }

private:
    friend class CommandQueue;
    friend Device* createDevice(unsigned workerThreads);
    explicit Device(unsigned workerThreads);
    ~Device() override;

    std::shared_ptr<DeviceCounters> counters_;
    std::unique_ptr<ThreadPool> pool_;
};

// A device whose threadgroups run on that many worker threads (at least one).
Device* createDevice(unsigned workerThreads);
// A device with one worker per CPU, at most eight.
Device* createSystemDefaultDevice();

}  // namespace mtl

#endif
