#ifndef OFXS_PROCESSING_H
#define OFXS_PROCESSING_H

// The image processor: one render, sent to a GPU path when the host enabled one, else split into bands of
// rows on the CPU.

#include "ofxsImageEffect.h"
#include "ofxsMultiThread.h"

namespace OFX {

class ImageProcessor : public MultiThread::Processor {
public:
    explicit ImageProcessor(ImageEffect& effect);

    void setDstImg(Image* v) { _dstImg = v; }
    // Copies the enable flags, and each queue or stream only when its flag is set.
    void setGPURenderArgs(const RenderArguments& args);
    void setRenderWindow(OfxRectI rect) { _renderWindow = rect; }

    // Band i of n gets ceil(height / n) rows (at least 1) from y1 + i * that, up to the window's end.
    void multiThreadFunction(unsigned int threadID, unsigned int nThreads) override;

    virtual void preProcess() {}
    // The GPU paths and the band work throw Exception::Suite(kOfxStatErrUnsupported) unless overridden.
    virtual void processImagesOpenCL();
    virtual void processImagesCUDA();
    virtual void processImagesMetal();
    virtual void multiThreadProcessImages(OfxRectI window);
    virtual void postProcess() {}

    // Does nothing when a destination is set and the window is empty or not inside its bounds. Otherwise
    // preProcess, then exactly one of OpenCL, CUDA, Metal (the first enabled) or the CPU bands, then postProcess.
    // The CPU band count: one per CPU, but at most one per 4,096 pixels of the window with at most 4,096 of
    // each row counted, and at least one.
    virtual void process();

protected:
    ImageEffect& _effect;
    Image* _dstImg = nullptr;
    OfxRectI _renderWindow = {0, 0, 0, 0};
    bool _isEnabledOpenCLRender = false;
    bool _isEnabledCudaRender = false;
    bool _isEnabledMetalRender = false;
    void* _pOpenCLCmdQ = nullptr;
    void* _pCudaStream = nullptr;
    void* _pMetalCmdQ = nullptr;
};

namespace Private {
// The CPU band count of process() for a window of this size with this many CPUs.
unsigned int bandCount(int windowWidth, int windowHeight, unsigned int nCPUs);
}  // namespace Private

}  // namespace OFX

#endif
