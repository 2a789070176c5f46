// The per-render setup: fetch and check the images, fill the record, encode the words, run.
#include <memory>
#include <vector>

#include "Atlas.h"
#include "DerivedFields.h"
#include "MolvyProcessor.h"
#include "OrvaneMolvyPlugin.h"
#include "RenderTime.h"
#include "WordEncoding.h"

namespace {

// Every image fetched for one render; released when the render ends, the last fetched first.
class OwnedImages {
public:
    OwnedImages() = default;
    OwnedImages(const OwnedImages&) = delete;
    OwnedImages& operator=(const OwnedImages&) = delete;
    ~OwnedImages() {
        while (!images_.empty()) images_.pop_back();
    }
    OFX::Image* add(OFX::Image* image) {
        images_.emplace_back(image);
        return image;
    }

private:
    std::vector<std::unique_ptr<OFX::Image>> images_;
};

constexpr size_t kRowWords = paramRow(kParamWords);
constexpr size_t kRowPosterizeTime = paramRow(kParamPosterizeTime);
constexpr size_t kRowEchoCount = paramRow(kParamEchoCount);

bool sameRect(const OfxRectI& a, const OfxRectI& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

OfxRectI intersect(const OfxRectI& a, const OfxRectI& b) {
    OfxRectI r;
    r.x1 = a.x1 > b.x1 ? a.x1 : b.x1;
    r.y1 = a.y1 > b.y1 ? a.y1 : b.y1;
    r.x2 = a.x2 < b.x2 ? a.x2 : b.x2;
    r.y2 = a.y2 < b.y2 ? a.y2 : b.y2;
    if (r.x2 < r.x1) r.x2 = r.x1;
    if (r.y2 < r.y1) r.y2 = r.y1;
    return r;
}

// Every buffer of a render is read as a packed float RGBA frame of source 0's size, with 32-bit
// index arithmetic; an image that does not fit that is refused rather than read out of bounds.
void checkFrameLayout(const OFX::Image& img, const OfxRectI& frame) {
    const long long w = static_cast<long long>(frame.x2) - frame.x1;
    if (img.getPixelDepth() != OFX::eBitDepthFloat || img.getPixelComponents() != OFX::ePixelComponentRGBA ||
        !sameRect(img.getBounds(), frame) || static_cast<long long>(img.getRowBytes()) != w * 16 ||
        img.getPixelData() == nullptr) {
        OFX::throwSuiteStatusException(kOfxStatErrImageFormat);
    }
}

}  // namespace

void OrvaneMolvyPlugin::readRecordParams(MolvyParams& p, double t) const {
    for (size_t i = 0; i < kParamDefCount; ++i) {
        const ParamDef& def = kParamDefs[i];
        if (def.record.empty()) continue;
        double v[3] = {0.0, 0.0, 0.0};
        switch (def.kind) {
        case ParamKind::Double: v[0] = param<OFX::DoubleParam>(i)->getValueAtTime(t); break;
        case ParamKind::Int: v[0] = param<OFX::IntParam>(i)->getValueAtTime(t); break;
        case ParamKind::Boolean: v[0] = param<OFX::BooleanParam>(i)->getValueAtTime(t) ? 1.0 : 0.0; break;
        case ParamKind::Choice: {
            int option = 0;
            param<OFX::ChoiceParam>(i)->getValueAtTime(t, option);
            v[0] = option;
            break;
        }
        case ParamKind::RGB: param<OFX::RGBParam>(i)->getValueAtTime(t, v[0], v[1], v[2]); break;
        case ParamKind::Group:
        case ParamKind::String:
        case ParamKind::PushButton: continue;
        }
        storeInRecord(p, def, v);
    }
}

void OrvaneMolvyPlugin::setupAndProcess(MolvyProcessor& processor, const OFX::RenderArguments& args) {
    const double t = args.time;
    OwnedImages owned;

    OFX::Image* dst = owned.add(dstClip_->fetchImage(t));
    if (!dst) OFX::throwSuiteStatusException(kOfxStatFailed);

    const double tPost = posterizedTime(t, param<OFX::IntParam>(kRowPosterizeTime)->getValueAtTime(t));
    const int n = echoFrameCount(param<OFX::IntParam>(kRowEchoCount)->getValueAtTime(t));

    std::vector<OFX::Image*> sources;
    for (int k = 0; k < n; ++k) {
        OFX::Image* img = srcClip_->fetchImage(tPost - k);
        if (img) {
            sources.push_back(owned.add(img));
        } else if (sources.empty()) {
            img = srcClip_->fetchImage(t);
            if (!img) OFX::throwSuiteStatusException(kOfxStatFailed);
            sources.push_back(owned.add(img));
        } else {
            sources.push_back(sources.back());
        }
    }

    OFX::Image* src0 = sources[0];
    if (src0->getPixelDepth() != dst->getPixelDepth() || src0->getPixelComponents() != dst->getPixelComponents()) {
        OFX::throwSuiteStatusException(kOfxStatErrValue);
    }
    const OfxRectI frame = src0->getBounds();
    const long long frameW = static_cast<long long>(frame.x2) - frame.x1;
    const long long frameH = static_cast<long long>(frame.y2) - frame.y1;
    if (frameW < 0 || frameH < 0 || frameW * frameH * 4 >= (1LL << 31)) {
        OFX::throwSuiteStatusException(kOfxStatErrImageFormat);
    }
    for (OFX::Image* img : sources) checkFrameLayout(*img, frame);

    OFX::Image* mask = nullptr;
    if (maskClip_->isConnected()) {
        mask = maskClip_->fetchImage(t);
        if (mask) {
            owned.add(mask);
            checkFrameLayout(*mask, frame);
        }
    }
    // The GPU writes the whole frame into the destination buffer, so it must be one too.
    if (args.isEnabledMetalRender) checkFrameLayout(*dst, frame);

    MolvyParams p{};
    readRecordParams(p, t);
    p.echoCount = static_cast<int>(sources.size());
    p.hasMask = mask ? 1 : 0;
    p.frame = frameNumber(tPost);
    deriveRecordFields(p);

    std::vector<int32_t> words(kWordBlockInts, 0);
    p.wordCount = encodeWords(stringParamValue(param<OFX::StringParam>(kRowWords)), words.data());

    processor.setDstImg(dst);
    processor.setSrcImgs(sources);
    processor.setMaskImg(mask);
    processor.setGPURenderArgs(args);
    // The copies never leave the destination or the frame: the window is clipped to both.
    processor.setRenderWindow(intersect(intersect(args.renderWindow, dst->getBounds()), frame));
    processor.setParams(p);
    processor.setWords(words);
    processor.process();
    processor.rethrowFrameFailure();
}
