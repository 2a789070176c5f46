// A zero-filled float array owned by one render call and freed with it.
#ifndef MOLVY_SCRATCH_BUFFER_H
#define MOLVY_SCRATCH_BUFFER_H

#include <cstddef>
#include <initializer_list>
#include <limits>
#include <memory>
#include <stdexcept>

#include "FrameThreads.h"

class ScratchBuffer {
public:
    // a x b x c floats. A count of 0 allocates nothing; a byte size beyond what an object may
    // span (PTRDIFF_MAX, as for std::vector) throws std::length_error; a failed allocation
    // throws std::bad_alloc.
    ScratchBuffer(std::size_t a, std::size_t b, std::size_t c) : count_(elementCount(a, b, c)) {
        if (count_ > 0) data_.reset(new float[count_]());
    }

    // The same, zero-filled over the frame's threads: for a frame-sized buffer the first touch
    // of its pages is much of its cost.
    ScratchBuffer(std::size_t a, std::size_t b, std::size_t c, const FrameThreads& threads)
        : count_(elementCount(a, b, c)) {
        if (count_ == 0) return;
        data_.reset(new float[count_]);
        float* d = data_.get();
        threads.forRanges(std::ptrdiff_t(count_), kZeroGrain, [d](std::ptrdiff_t lo, std::ptrdiff_t hi) {
            for (std::ptrdiff_t i = lo; i < hi; ++i) d[i] = 0.0f;
        });
    }

    float* data() { return data_.get(); }
    const float* data() const { return data_.get(); }
    std::size_t size() const { return count_; }

    static std::size_t elementCount(std::size_t a, std::size_t b, std::size_t c) {
        const std::size_t limit = std::numeric_limits<std::ptrdiff_t>::max() / sizeof(float);
        std::size_t n = a;
        for (std::size_t k : {b, c}) {
            if (k != 0 && n > limit / k) throw std::length_error("OrvaneMolvy: scratch buffer too large");
            n *= k;
        }
        if (n > limit) throw std::length_error("OrvaneMolvy: scratch buffer too large");
        return n;
    }

private:
    static constexpr std::ptrdiff_t kZeroGrain = 65536;

    std::size_t count_;
    std::unique_ptr<float[]> data_;
};

#endif
