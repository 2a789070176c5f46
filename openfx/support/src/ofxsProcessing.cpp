/*
 * Runs a subclass's pixel code over a render window, either in horizontal bands on host threads or
 * as one call to a GPU path. process() checks the window against the destination image, calls
 * preProcess(), takes one path and ends with postProcess(). On the CPU path bandCount() sets the
 * number of bands, multiThread() starts the threads, and multiThreadFunction() derives each band
 * from the thread index. The render window and GPU arguments must be set before process().
 */
#include "ofxsProcessing.h"

#include "ofxsSuites.h"

#include <algorithm>

namespace OFX {
namespace MultiThread {

Processor::~Processor() = default;

unsigned int getNumCPUs() {
    const OfxMultiThreadSuiteV1* s = Private::suites().thread;
    unsigned int n = 1;
    // With no suite, a failing call or a count of 0 the answer is 1, which makes multiThread() run
    // the work on the calling thread.
    if (!s || s->multiThreadNumCPUs(&n) != kOfxStatOK || n == 0) return 1;
    return n;
}

void Processor::staticMultiThreadFunction(unsigned int threadIndex, unsigned int threadMax, void* customArg) {
    Processor* me = static_cast<Processor*>(customArg);
    // The host's thread function is C: keep the first exception for the calling thread instead.
    try {
        me->multiThreadFunction(threadIndex, threadMax);
    } catch (...) {
        std::lock_guard<std::mutex> lock(me->_errorLock);
        if (!me->_error) me->_error = std::current_exception();
    }
}

void Processor::multiThread(unsigned int nCPUs) {
    if (nCPUs == 0) nCPUs = getNumCPUs();
    if (nCPUs == 1) {
        multiThreadFunction(0, 1);
        return;
    }
    const OfxMultiThreadSuiteV1* s = Private::suites().thread;
    const OfxStatus st = s ? s->multiThread(&staticMultiThreadFunction, nCPUs, this) : kOfxStatFailed;
    std::exception_ptr error;
    {
        std::lock_guard<std::mutex> lock(_errorLock);
        // The swap also empties _error, so a failure from this run cannot resurface in the next
        // one on the same object.
        std::swap(error, _error);
    }
    // A worker's own exception goes before the host's status, as it says more about the cause.
    if (error) std::rethrow_exception(error);
    throwSuiteStatusException(st);
}

}  // namespace MultiThread

namespace Private {

unsigned int bandCount(int windowWidth, int windowHeight, unsigned int nCPUs) {
    // Counting at most 4096 pixels per row keeps the result from exceeding the number of rows:
    // 10000 x 2 gives 8192 / 4096 = 2 bands, not 4. A 100 x 100 window gives 10000 / 4096 = 2,
    // even with 8 CPUs.
    const long long pixels = (long long)std::min(windowWidth, 4096) * windowHeight;
    long long n = pixels / 4096;
    n = std::min(n, (long long)nCPUs);
    return (unsigned int)std::max(n, 1LL);
}

}  // namespace Private

ImageProcessor::ImageProcessor(ImageEffect& effect) : _effect(effect) {}

void ImageProcessor::setGPURenderArgs(const RenderArguments& args) {
    _isEnabledOpenCLRender = args.isEnabledOpenCLRender;
    _isEnabledCudaRender = args.isEnabledCudaRender;
    _isEnabledMetalRender = args.isEnabledMetalRender;
    _pOpenCLCmdQ = _isEnabledOpenCLRender ? args.pOpenCLCmdQ : nullptr;
    _pCudaStream = _isEnabledCudaRender ? args.pCudaStream : nullptr;
    _pMetalCmdQ = _isEnabledMetalRender ? args.pMetalCmdQ : nullptr;
}

void ImageProcessor::multiThreadFunction(unsigned int threadID, unsigned int nThreads) {
    const long long dy = (long long)_renderWindow.y2 - _renderWindow.y1;
    if (nThreads == 0 || dy <= 0) return;
    // Rows per band, rounded up so that no row is left over. With 5 rows and 4 threads h is 2: the
    // bands are 0-2, 2-4 and 4-5, and the fourth thread starts at 6 and returns.
    const long long h = std::max((dy + nThreads - 1) / nThreads, 1LL);
    const long long start = (long long)threadID * h;
    if (start >= dy) return;
    OfxRectI band = _renderWindow;
    band.y1 = int(_renderWindow.y1 + start);
    band.y2 = int(_renderWindow.y1 + std::min(start + h, dy));
    multiThreadProcessImages(band);
}

void ImageProcessor::processImagesOpenCL() { throw Exception::Suite(kOfxStatErrUnsupported); }
void ImageProcessor::processImagesCUDA() { throw Exception::Suite(kOfxStatErrUnsupported); }
void ImageProcessor::processImagesMetal() { throw Exception::Suite(kOfxStatErrUnsupported); }
void ImageProcessor::multiThreadProcessImages(OfxRectI) { throw Exception::Suite(kOfxStatErrUnsupported); }

void ImageProcessor::process() {
    if (_dstImg) {
        const OfxRectI& b = _dstImg->getBounds();
        const OfxRectI& w = _renderWindow;
        const bool empty = w.x1 >= w.x2 || w.y1 >= w.y2;
        const bool inside = w.x1 >= b.x1 && w.y1 >= b.y1 && w.x2 <= b.x2 && w.y2 <= b.y2;
        // Neither preProcess() nor postProcess() runs for such a window. Without a destination
        // image this check is skipped.
        if (empty || !inside) return;
    }
    preProcess();
    if (_isEnabledOpenCLRender)
        processImagesOpenCL();
    else if (_isEnabledCudaRender)
        processImagesCUDA();
    else if (_isEnabledMetalRender)
        processImagesMetal();
    else
        multiThread(Private::bandCount(_renderWindow.x2 - _renderWindow.x1, _renderWindow.y2 - _renderWindow.y1,
                                       MultiThread::getNumCPUs()));
    postProcess();
}

}  // namespace OFX
