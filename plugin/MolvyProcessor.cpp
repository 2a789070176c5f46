#include "MolvyProcessor.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "FrameBlends.h"
#include "MetalInputs.h"
#include "MetalKernel.h"
#include "PackedInputs.h"
#include "Renderer.h"
#include "passes/EchoBlend.h"

MolvyProcessor::MolvyProcessor(OFX::ImageEffect& effect) : OFX::ImageProcessor(effect) {}

// The whole frame goes to the GPU, whatever the window; the host's queue orders the work. The
// gathered copies may go once the kernels are encoded: the command buffer holds what it binds.
void MolvyProcessor::processImagesMetal() {
    const OfxRectI& b = srcImgs_[0]->getBounds();
    params_.width = b.x2 - b.x1;
    params_.height = b.y2 - b.y1;
    const PackedInputs in(
        srcImgs_, params_.hasMask != 0 ? maskImg_ : nullptr, b,
        [&](const OFX::Image& img, const char* role) { return gatherOnMetal(_effect, _pMetalCmdQ, img, b, role); });
    std::vector<const float*> srcs;
    for (const void* s : in.sources()) srcs.push_back(static_cast<const float*>(s));
    RunMetalKernel(_pMetalCmdQ, params_, srcs.data(), static_cast<int32_t>(srcs.size()),
                   static_cast<const float*>(in.mask()), words_.empty() ? nullptr : words_.data(),
                   static_cast<float*>(_dstImg->getPixelData()));
}

void MolvyProcessor::multiThreadProcessImages(OfxRectI window) {
    const OfxRectI& b = srcImgs_[0]->getBounds();
    const int W = b.x2 - b.x1;
    MolvyParams p = params_;
    p.width = W;
    p.height = b.y2 - b.y1;
    if (!frameReady(p)) return;
    const size_t rowFloats = static_cast<size_t>(window.x2 - window.x1) * 4;
    for (int y = window.y1; y < window.y2; ++y) {
        if (_effect.abort()) return;
        const size_t start = (static_cast<size_t>(y - b.y1) * W + static_cast<size_t>(window.x1 - b.x1)) * 4;
        void* dst = _dstImg->getPixelAddress(window.x1, y);
        if (dst) std::memcpy(dst, frame_.get() + start, rowFloats * sizeof(float));
    }
}

void MolvyProcessor::rethrowFrameFailure() {
    if (failure_) std::rethrow_exception(failure_);
}

// The job's work is split over the CPUs the host reports, never more, and runs on the threads
// the host gives the bands: a band that comes while it runs helps to make the frame instead of
// waiting for it.
bool MolvyProcessor::frameReady(const MolvyParams& p) {
    std::unique_lock<std::mutex> lock(jobMutex_);
    if (jobState_ == JobState::Running) {
        const FrameThreads* threads = jobThreads_.get();
        lock.unlock();
        try {
            threads->finish();  // returns once the job has run
            return true;
        } catch (...) {
            return false;  // the band that started the job keeps the failure
        }
    }
    if (jobState_ == JobState::NotRun) {
        jobState_ = JobState::Running;
        try {
            jobThreads_ = std::make_unique<FrameThreads>(
                static_cast<int>(std::min(OFX::MultiThread::getNumCPUs(), static_cast<unsigned>(INT_MAX))),
                FrameThreads::Workers::Callers);
            const FrameThreads& threads = *jobThreads_;
            jobThreads_->start([this, p, &threads] { renderFullFrame(p, threads); });
            lock.unlock();
            jobThreads_->finish();
            lock.lock();
            jobState_ = JobState::Done;
        } catch (...) {
            // Never let it leave a worker thread; the render thread re-raises it.
            if (!lock.owns_lock()) lock.lock();
            failure_ = std::current_exception();
            jobState_ = JobState::Failed;
        }
    }
    return jobState_ == JobState::Done;
}

void MolvyProcessor::renderFullFrame(const MolvyParams& p, const FrameThreads& threads) {
    const size_t n = static_cast<size_t>(p.width) * static_cast<size_t>(p.height);
    const size_t floats = n * 4;
    const int e = molvy::echoFrames(p.echoCount, static_cast<int>(std::min<size_t>(srcImgs_.size(), ECHO_MAX)));

    const bool masked = maskImg_ && p.hasMask != 0 && n > 0;
    const std::vector<OFX::Image*> used(srcImgs_.begin(), srcImgs_.begin() + e);
    const OfxRectI& frame = srcImgs_[0]->getBounds();
    const PackedInputs in(used, masked ? maskImg_ : nullptr, frame,
                          [&](const OFX::Image& img, const char*) { return gatherOnCpu(img, frame); });
    const float* cur = static_cast<const float*>(in.source(0));
    const float* input = cur;
    std::unique_ptr<float[]> echo;  // the blend writes every float
    if (e >= 2) {
        const float* frames[ECHO_MAX];
        for (int k = 0; k < e; ++k) frames[k] = static_cast<const float*>(in.source(k));
        echo.reset(new float[floats]);
        echoBlendFrames(frames, e, p.echoDecay, floats, echo.get(), threads);
        input = echo.get();
    }

    frame_.reset(new float[floats]);
    OrvaneMolvy_RenderCPU(p, input, words_.empty() ? nullptr : words_.data(), frame_.get(), threads);

    if (masked) {
        maskBlendFrame(cur, static_cast<const float*>(in.mask()), floats, frame_.get(), threads);
    }
}
