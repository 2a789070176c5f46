// How the CPU driver turns kernel text into something it can run: the text is translated into
// C++ with one extern "C" entry per kernel, compiled into a shared object and opened.
#ifndef MOLVY_PLATFORM_KERNEL_COMPILER_H
#define MOLVY_PLATFORM_KERNEL_COMPILER_H

#include <memory>
#include <string>

#include "Metal.h"

namespace mtl {

// An opened kernel module (a compiled library); closed when the last holder lets go.
class KernelModule {
public:
    static std::shared_ptr<KernelModule> open(const std::string& path, std::string* error);
    ~KernelModule();
    KernelModule(const KernelModule&) = delete;
    KernelModule& operator=(const KernelModule&) = delete;

    // The entry of the kernel of that name, or null.
    KernelEntry entry(const std::string& kernelName) const;

private:
    explicit KernelModule(void* handle) : handle_(handle) {}
    void* handle_;
};

// Rewrites every `kernel void Name(... [[buffer(n)]] ..., uint2 pos [[thread_position_in_grid]])`
// into a plain function plus an entry that takes the bound buffer table and the thread position.
// False, with a message, when a kernel's signature cannot be read.
bool translateKernelSource(const std::string& source, std::string* cpp, std::string* error);

// Floating-point rules of a compile: fast math (Metal's default) or the language's own.
enum class MathMode { Fast, Safe };

// Translates and compiles the text into a shared object at outputPath. False, with the
// translator's message or the compiler's output in log, when it does not compile.
bool compileKernelModule(const std::string& source, MathMode math, const std::string& outputPath, std::string* log);

// Compiles the text in a private temporary folder and opens the result; null, with the log,
// when it does not compile.
std::shared_ptr<KernelModule> buildKernelModule(const std::string& source, MathMode math, std::string* log);

// The compile step's command, for the record: compiler and flags as one line.
std::string kernelCompilerCommand(MathMode math);

}  // namespace mtl

#endif
