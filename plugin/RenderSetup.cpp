// The per-render setup: fetch the images, check them, fill the record and the words, run.
#include <memory>
#include <utility>
#include <vector>

#include "Atlas.h"
#include "DerivedFields.h"
#include "MolvyProcessor.h"
#include "OrvaneMolvyPlugin.h"
#include "RenderRefusal.h"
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

// An image the render reads: float RGBA pixels, bounds that enclose an area (or none) and rows
// that do not overlap; any layout of them is gathered into the frame.
void checkReadable(OFX::ImageEffect& effect, const OFX::Image& img, const std::string& name) {
    if (img.getPixelDepth() != OFX::eBitDepthFloat || img.getPixelComponents() != OFX::ePixelComponentRGBA) {
        refuseRender(effect, kOfxStatErrImageFormat,
                     name + " is " + pixelTypeText(img.getPixelDepth(), img.getPixelComponents()) +
                         "; the effect reads 32-bit float RGBA images only.");
    }
    if (img.getPixelData() == nullptr) refuseRender(effect, kOfxStatErrImageFormat, name + " has no pixels.");
    const OfxRectI& b = img.getBounds();
    const long long w = static_cast<long long>(b.x2) - b.x1;
    const long long h = static_cast<long long>(b.y2) - b.y1;
    if (w < 0 || h < 0) {
        refuseRender(effect, kOfxStatErrImageFormat, name + " has bounds of negative size, " + boundsText(b) + ".");
    }
    const long long rowBytes = img.getRowBytes();
    if (h > 1 && (rowBytes < 0 ? -rowBytes : rowBytes) < w * 16) {
        refuseRender(effect, kOfxStatErrImageFormat,
                     name + " is " + boundsText(b) + " but its rows are only " + std::to_string(rowBytes) +
                         " bytes apart, less than the " + std::to_string(w * 16) + " bytes of one row.");
    }
}

// Source image 0 gives the frame: pixels like the destination's, and a size whose floats a 32-bit
// index reaches.
void checkFrame(OFX::ImageEffect& effect, const OFX::Image& src0, const OFX::Image& dst, const std::string& name) {
    if (src0.getPixelDepth() != dst.getPixelDepth() || src0.getPixelComponents() != dst.getPixelComponents()) {
        refuseRender(effect, kOfxStatErrValue,
                     name + " is " + pixelTypeText(src0.getPixelDepth(), src0.getPixelComponents()) +
                         " but the Output image is " + pixelTypeText(dst.getPixelDepth(), dst.getPixelComponents()) +
                         "; they must be alike.");
    }
    checkReadable(effect, src0, name);
    const OfxRectI& b = src0.getBounds();
    const long long w = static_cast<long long>(b.x2) - b.x1;
    const long long h = static_cast<long long>(b.y2) - b.y1;
    if (w * h * 4 >= (1LL << 31)) {
        refuseRender(effect, kOfxStatErrImageFormat,
                     name + " is " + boundsText(b) + ", more than the " + std::to_string((1LL << 29) - 1) +
                         " pixels a frame may have.");
    }
}

// The GPU writes the whole frame into the destination buffer, so it must be the packed frame.
void checkMetalDestination(OFX::ImageEffect& effect, const OFX::Image& dst, const OfxRectI& frame) {
    const long long rowBytes = dst.getRowBytes();
    if (!sameRect(dst.getBounds(), frame) || rowBytes != (static_cast<long long>(frame.x2) - frame.x1) * 16) {
        refuseRender(effect, kOfxStatErrImageFormat,
                     "on Metal the Output image must be packed and match the Source image's " + boundsText(frame) +
                         "; it is " + boundsText(dst.getBounds()) + " with rows " + std::to_string(rowBytes) +
                         " bytes apart.");
    }
    if (dst.getPixelData() == nullptr) refuseRender(effect, kOfxStatErrImageFormat, "the Output image has no pixels.");
}

}  // namespace

void OrvaneMolvyPlugin::readRecordParams(MolvyParams& p, double t) const {
    for (size_t i = 0; i < kParamDefCount; ++i) {
        const ParamDef& def = kParamDefs[i];
        if (def.record.empty()) continue;
        double v[3] = {0.0, 0.0, 0.0};
        switch (def.kind) {
            case ParamKind::Double:
                v[0] = param<OFX::DoubleParam>(i)->getValueAtTime(t);
                break;
            case ParamKind::Int:
                v[0] = param<OFX::IntParam>(i)->getValueAtTime(t);
                break;
            case ParamKind::Boolean:
                v[0] = param<OFX::BooleanParam>(i)->getValueAtTime(t) ? 1.0 : 0.0;
                break;
            case ParamKind::Choice: {
                int option = 0;
                param<OFX::ChoiceParam>(i)->getValueAtTime(t, option);
                v[0] = option;
                break;
            }
            case ParamKind::RGB:
                param<OFX::RGBParam>(i)->getValueAtTime(t, v[0], v[1], v[2]);
                break;
            case ParamKind::Group:
            case ParamKind::String:
            case ParamKind::PushButton:
                continue;
        }
        storeInRecord(p, def, v);
    }
}

// The images of one render, all released when the render ends.
struct RenderImages {
    OwnedImages owned;
    OFX::Image* dst = nullptr;
    // The echo frames, frame 0 first; a frame the host did not give repeats the one before.
    std::vector<OFX::Image*> sources;
    // The echo frames the host gave, each with the time it was read at, frame 0 first.
    std::vector<std::pair<OFX::Image*, double>> fetchedSources;
    OFX::Image* mask = nullptr;
    // The time the source frames are read at, posterizeTime applied.
    double tPost = 0.0;
};

void OrvaneMolvyPlugin::fetchImages(RenderImages& images, double t) {
    OwnedImages& owned = images.owned;
    std::vector<OFX::Image*>& sources = images.sources;

    images.dst = owned.add(dstClip_->fetchImage(t));
    if (!images.dst) refuseRender(*this, kOfxStatFailed, "the host gave no Output image at time " + timeText(t) + ".");

    const double tPost = sourceTime(t);
    const int n = echoFramesAt(t);
    images.tPost = tPost;

    for (int k = 0; k < n; ++k) {
        double at = tPost - k;
        OFX::Image* img = srcClip_->fetchImage(at);
        if (!img && k == 0) {
            img = srcClip_->fetchImage(t);
            if (!img) {
                refuseRender(*this, kOfxStatFailed,
                             "the host gave no Source image at time " + timeText(tPost) +
                                 (tPost != t ? " nor at time " + timeText(t) : std::string()) + ".");
            }
            at = t;
        }
        if (!img) {
            sources.push_back(sources.back());
            continue;
        }
        sources.push_back(owned.add(img));
        images.fetchedSources.emplace_back(img, at);
    }

    if (maskClip_->isConnected()) {
        images.mask = maskClip_->fetchImage(t);
        if (images.mask) owned.add(images.mask);
    }
}

namespace {

// Refuses a render whose images the effect cannot read or whose host asks for a GPU the effect
// does not drive.
void checkImages(OFX::ImageEffect& effect, const RenderImages& images, const OFX::RenderArguments& args) {
    const double t = args.time;
    for (size_t k = 0; k < images.fetchedSources.size(); ++k) {
        const OFX::Image& img = *images.fetchedSources[k].first;
        const double at = images.fetchedSources[k].second;
        if (k == 0) {
            checkFrame(effect, img, *images.dst, "the Source image at time " + timeText(at));
        } else {
            checkReadable(effect, img, "the Source frame at time " + timeText(at));
        }
    }
    if (images.mask) checkReadable(effect, *images.mask, "the Mask image at time " + timeText(t));
    if (args.isEnabledMetalRender) checkMetalDestination(effect, *images.dst, images.sources[0]->getBounds());
    if (args.isEnabledOpenCLRender || args.isEnabledCudaRender) {
        refuseRender(effect, kOfxStatErrUnsupported,
                     std::string("the host asked for ") + (args.isEnabledOpenCLRender ? "an OpenCL" : "a CUDA") +
                         " render; the effect renders on the CPU or with Metal.");
    }
}

}  // namespace

void OrvaneMolvyPlugin::fillRecord(MolvyParams& p, std::vector<int32_t>& words, const RenderImages& images,
                                   double t) const {
    readRecordParams(p, t);
    p.echoCount = static_cast<int>(images.sources.size());
    p.hasMask = images.mask ? 1 : 0;
    p.frame = frameNumber(images.tPost);
    deriveRecordFields(p);

    words.assign(kWordBlockInts, 0);
    p.wordCount = encodeWords(stringParamValue(param<OFX::StringParam>(kRowWords)), words.data());
}

void OrvaneMolvyPlugin::setupAndProcess(MolvyProcessor& processor, const OFX::RenderArguments& args) {
    RenderImages images;
    fetchImages(images, args.time);
    checkImages(*this, images, args);
    MolvyParams p{};
    std::vector<int32_t> words;
    fillRecord(p, words, images, args.time);

    const OfxRectI frame = images.sources[0]->getBounds();
    processor.setDstImg(images.dst);
    processor.setSrcImgs(images.sources);
    processor.setMaskImg(images.mask);
    processor.setGPURenderArgs(args);
    // The copies never leave the destination or the frame: the window is clipped to both.
    processor.setRenderWindow(intersect(intersect(args.renderWindow, images.dst->getBounds()), frame));
    processor.setParams(p);
    processor.setWords(words);
    processor.process();
    processor.rethrowFrameFailure();
}
