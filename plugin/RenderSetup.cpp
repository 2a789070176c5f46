// The per-render setup: fetch and check the images, fill the record, encode the words, run.
#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "Atlas.h"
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

// A double narrowed to the nearest float; values beyond the float range become infinities.
float toFloat(double v) {
    if (v > FLT_MAX) return INFINITY;
    if (v < -FLT_MAX) return -INFINITY;
    return static_cast<float>(v);
}

// An RGB parameter at time t into three consecutive record floats.
void readColour(OFX::RGBParam& param, double t, float& r, float& g, float& b) {
    double dr = 0, dg = 0, db = 0;
    param.getValueAtTime(t, dr, dg, db);
    r = toFloat(dr);
    g = toFloat(dg);
    b = toFloat(db);
}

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

void OrvaneMolvyPlugin::setupAndProcess(MolvyProcessor& processor, const OFX::RenderArguments& args) {
    const double t = args.time;
    OwnedImages owned;

    OFX::Image* dst = owned.add(dstClip_->fetchImage(t));
    if (!dst) refuseRender(*this, kOfxStatFailed, "the host gave no Output image at time " + timeText(t) + ".");

    const double tPost = posterizedTime(t, posterizeTime_->getValueAtTime(t));
    const int n = echoFrameCount(echoCount_->getValueAtTime(t));

    std::vector<OFX::Image*> sources;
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
        if (k == 0) {
            checkFrame(*this, *img, *dst, "the Source image at time " + timeText(at));
        } else {
            checkReadable(*this, *img, "the Source frame at time " + timeText(at));
        }
    }
    const OfxRectI frame = sources[0]->getBounds();

    OFX::Image* mask = nullptr;
    if (maskClip_->isConnected()) {
        mask = maskClip_->fetchImage(t);
        if (mask) {
            owned.add(mask);
            checkReadable(*this, *mask, "the Mask image at time " + timeText(t));
        }
    }
    if (args.isEnabledMetalRender) checkMetalDestination(*this, *dst, frame);
    if (args.isEnabledOpenCLRender || args.isEnabledCudaRender) {
        refuseRender(*this, kOfxStatErrUnsupported,
                     std::string("the host asked for ") + (args.isEnabledOpenCLRender ? "an OpenCL" : "a CUDA") +
                         " render; the effect renders on the CPU or with Metal.");
    }

    MolvyParams p{};
    p.width = 0;
    p.height = 0;
    p.pixelSort = pixelSort_->getValueAtTime(t) ? 1 : 0;
    psAffect_->getValueAtTime(t, p.psAffect);
    p.psThreshold = toFloat(psThreshold_->getValueAtTime(t));
    p.psLength = psLength_->getValueAtTime(t);
    p.psReverse = psReverse_->getValueAtTime(t) ? 1 : 0;
    p.molvyEnable = molvyEnable_->getValueAtTime(t) ? 1 : 0;
    styleMode_->getValueAtTime(t, p.styleMode);
    p.cell = p.styleMode == 6 ? particleSpacing_->getValueAtTime(t) : cell_->getValueAtTime(t);
    p.nlevels = levels_->getValueAtTime(t);
    pack_->getValueAtTime(t, p.pack);
    p.invert = invert_->getValueAtTime(t) ? 1 : 0;
    inputMode_->getValueAtTime(t, p.inputMode);
    p.edgeGain = toFloat(edgeGain_->getValueAtTime(t));
    colorMode_->getValueAtTime(t, p.colorMode);
    p.orvane = orvane_->getValueAtTime(t);
    readColour(*fgColor_, t, p.fgR, p.fgG, p.fgB);
    readColour(*gradColor_, t, p.gradR, p.gradG, p.gradB);
    readColour(*bgColor_, t, p.bgR, p.bgG, p.bgB);
    p.levelMin = toFloat(levelMin_->getValueAtTime(t));
    p.levelMax = toFloat(levelMax_->getValueAtTime(t));
    p.connect = toFloat(connect_->getValueAtTime(t));
    p.connectThresh = toFloat(connectThresh_->getValueAtTime(t));
    p.connectWidth = toFloat(connectWidth_->getValueAtTime(t));
    p.offsetX = toFloat(offsetX_->getValueAtTime(t));
    p.offsetY = toFloat(offsetY_->getValueAtTime(t));
    p.lineSwitch = toFloat(lineSwitch_->getValueAtTime(t));
    p.jitter = toFloat(jitter_->getValueAtTime(t));
    p.flicker = toFloat(flicker_->getValueAtTime(t));
    p.echoCount = static_cast<int>(sources.size());
    p.echoDecay = toFloat(echoDecay_->getValueAtTime(t));
    p.glowIntensity = toFloat(glowIntensity_->getValueAtTime(t));
    p.glowThreshold = toFloat(glowThreshold_->getValueAtTime(t));
    p.glowRadius = toFloat(glowRadius_->getValueAtTime(t));
    p.hasMask = mask ? 1 : 0;
    p.mix = toFloat(mix_->getValueAtTime(t));
    p.atlasCell = kAtlasCharSize;
    if (p.pack >= 7 && p.pack <= 10) {
        p.atlasOffset = kAtlasOffsets[p.pack - 7];
        p.atlasCount = kAtlasCounts[p.pack - 7];
    } else {
        p.atlasOffset = 0;
        p.atlasCount = 1;
    }
    p.frame = frameNumber(tPost);
    p.seed = seed_->getValueAtTime(t);
    p.scrollSpeed = toFloat(scrollSpeed_->getValueAtTime(t));
    p.boostAmount = toFloat(boostAmount_->getValueAtTime(t));
    p.boostThresh = toFloat(boostThresh_->getValueAtTime(t));
    p.pulseRate = toFloat(pulseRate_->getValueAtTime(t));
    p.pulseAmount = toFloat(pulseAmount_->getValueAtTime(t));
    p.lineSpacing = lineSpacing_->getValueAtTime(t);
    p.lineAmp = toFloat(lineAmp_->getValueAtTime(t));
    p.lineWidth = toFloat(lineWidth_->getValueAtTime(t));
    p.sparkleAmount = toFloat(sparkleAmount_->getValueAtTime(t));
    p.sparkleSize = sparkleSize_->getValueAtTime(t);
    p.sparkleSat = toFloat(sparkleSat_->getValueAtTime(t));
    p.scanlineDark = toFloat(scanlineDark_->getValueAtTime(t));
    p.mosaicLevels = mosaicLevels_->getValueAtTime(t);
    p.mosaicThresh = toFloat(mosaicThresh_->getValueAtTime(t));
    p.mosaicGap = toFloat(mosaicGap_->getValueAtTime(t));
    p.textOffset = kAtlasOffsets[3];
    p.textCount = kAtlasCounts[3];
    particleSource_->getValueAtTime(t, p.particleSource);
    particleShape_->getValueAtTime(t, p.particleShape);
    p.particleSpacing = particleSpacing_->getValueAtTime(t);
    p.particleSize = toFloat(particleSize_->getValueAtTime(t));
    p.particleDensity = toFloat(particleDensity_->getValueAtTime(t));
    p.particleThreshold = toFloat(particleThreshold_->getValueAtTime(t));
    p.particleSoftness = toFloat(particleSoftness_->getValueAtTime(t));
    p.particleScatter = toFloat(particleScatter_->getValueAtTime(t));
    p.particleTurbulence = toFloat(particleTurbulence_->getValueAtTime(t));
    p.particleFrequency = toFloat(particleFrequency_->getValueAtTime(t));
    p.particleSpeed = toFloat(particleSpeed_->getValueAtTime(t));
    p.particleDissolve = toFloat(particleDissolve_->getValueAtTime(t));
    p.particleDissolveSoft = toFloat(particleDissolveSoft_->getValueAtTime(t));
    particleDissolveDir_->getValueAtTime(t, p.particleDissolveDir);
    p.particleOpacity = toFloat(particleOpacity_->getValueAtTime(t));
    p.particleHalo = toFloat(particleHalo_->getValueAtTime(t));

    std::vector<int32_t> words(kWordBlockInts, 0);
    p.wordCount = encodeWords(stringParamValue(words_), words.data());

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
