// Carries one render from the setup to a renderer: the whole frame once, then each band's rows.
#ifndef MOLVY_MOLVY_PROCESSOR_H
#define MOLVY_MOLVY_PROCESSOR_H

#include <cstdint>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "FrameThreads.h"
#include "MolvyParams.h"
#include "ofxsImageEffect.h"
#include "ofxsProcessing.h"

class MolvyProcessor : public OFX::ImageProcessor {
public:
    explicit MolvyProcessor(OFX::ImageEffect& effect);

    void setSrcImgs(const std::vector<OFX::Image*>& images) { srcImgs_ = images; }
    void setMaskImg(OFX::Image* image) { maskImg_ = image; }
    void setParams(const MolvyParams& params) { params_ = params; }
    void setWords(const std::vector<int32_t>& words) { words_ = words; }

    void processImagesMetal() override;
    void multiThreadProcessImages(OfxRectI window) override;

    // A frame job that failed on a worker thread is re-raised here, on the render thread,
    // once process() has returned.
    void rethrowFrameFailure();

private:
    enum class JobState { NotRun, Running, Done, Failed };

    // The once-flag: true once the frame is ready for this band's rows.
    bool frameReady(const MolvyParams& p);
    void renderFullFrame(const MolvyParams& p, const FrameThreads& threads);

    std::vector<OFX::Image*> srcImgs_;
    OFX::Image* maskImg_ = nullptr;
    MolvyParams params_{};
    std::vector<int32_t> words_;
    // W x H x 4 floats, every one written by the renderer, so it is never zero-filled.
    std::unique_ptr<float[]> frame_;

    // The once-flag: the first band starts the job on the threads of the bands, each band that
    // comes while it runs lends its thread to it, and a band after it finds the frame ready.
    std::mutex jobMutex_;
    JobState jobState_ = JobState::NotRun;
    std::unique_ptr<FrameThreads> jobThreads_;  // alive until the last band has left it
    std::exception_ptr failure_;
};

#endif
