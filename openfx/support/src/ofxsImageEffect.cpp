/*
 * Wraps the host's effect, clip and image handles in C++ objects that read and write the host's
 * properties through the suites. During the describe actions, an ImageEffectDescriptor and the
 * ClipDescriptors it defines record what the plug-in supports. At run time an ImageEffect stores
 * its address in the host's instance data and hands out cached Clip objects by name, and each Clip
 * fetches Image objects with bounds-checked pixel access. Descriptors and effects own the clips
 * they return, while a fetched Image belongs to the caller and gives its handle back on
 * destruction. The suites must be loaded first.
 */
#include "ofxsImageEffect.h"

#include "ofxsSuites.h"

#include "ofxGPURender.h"

#include <cstddef>

namespace OFX {

// Clip descriptor

ClipDescriptor::ClipDescriptor(const std::string& name, OfxPropertySetHandle props) : _name(name), _props(props) {}

// Appends instead of replacing: the property's current dimension is the next free index. On an
// empty property the first call writes index 0, the dimension becomes 1, and the second call
// writes index 1. Adding the same component twice lists it twice.
void ClipDescriptor::addSupportedComponent(PixelComponentEnum v) {
    if (v == ePixelComponentCustom) return;
    _props.propSetString(kOfxImageEffectPropSupportedComponents, mapPixelComponentEnumToStr(v),
                         _props.propGetDimension(kOfxImageEffectPropSupportedComponents));
}

void ClipDescriptor::setTemporalClipAccess(bool v) { _props.propSetInt(kOfxImageEffectPropTemporalClipAccess, int(v)); }
void ClipDescriptor::setSupportsTiles(bool v) { _props.propSetInt(kOfxImageEffectPropSupportsTiles, int(v)); }
void ClipDescriptor::setOptional(bool v) { _props.propSetInt(kOfxImageClipPropOptional, int(v)); }
void ClipDescriptor::setIsMask(bool v) { _props.propSetInt(kOfxImageClipPropIsMask, int(v)); }

// Effect descriptor

namespace {
OfxPropertySetHandle effectProps(OfxImageEffectHandle h) {
    OfxPropertySetHandle props = nullptr;
    throwSuiteStatusException(Private::effectSuite().getPropertySet(h, &props));
    return props;
}

OfxParamSetHandle effectParams(OfxImageEffectHandle h) {
    OfxParamSetHandle params = nullptr;
    throwSuiteStatusException(Private::effectSuite().getParamSet(h, &params));
    return params;
}
}  // namespace

// The parameter set handle has to be in place before the plug-in defines a parameter, because the
// define calls pass it to the host. A failing suite call throws, so no half-built descriptor
// reaches a factory.
ImageEffectDescriptor::ImageEffectDescriptor(OfxImageEffectHandle handle)
    : _handle(handle), _effectProps(effectProps(handle)) {
    setParamSetHandle(effectParams(handle));
}

ImageEffectDescriptor::~ImageEffectDescriptor() = default;

void ImageEffectDescriptor::setLabel(const std::string& label) { _effectProps.propSetString(kOfxPropLabel, label); }

void ImageEffectDescriptor::setLabels(const std::string& label, const std::string& shortLabel,
                                      const std::string& longLabel) {
    setLabel(label);
    // These two pass false so that a host without the properties does not fail the call; the main
    // label has no such allowance.
    _effectProps.propSetString(kOfxPropShortLabel, shortLabel, false);
    _effectProps.propSetString(kOfxPropLongLabel, longLabel, false);
}

void ImageEffectDescriptor::setPluginGrouping(const std::string& group) {
    _effectProps.propSetString(kOfxImageEffectPluginPropGrouping, group);
}

void ImageEffectDescriptor::setPluginDescription(const std::string& description) {
    _effectProps.propSetString(kOfxPropPluginDescription, description, false);
}

// eContextNone is the key under which dispatch keeps the general descriptor, not a context to
// announce to the host, so it is dropped here.
void ImageEffectDescriptor::addSupportedContext(ContextEnum v) {
    if (v == eContextNone) return;
    _effectProps.propSetString(kOfxImageEffectPropSupportedContexts, mapContextEnumToStr(v),
                               _effectProps.propGetDimension(kOfxImageEffectPropSupportedContexts));
}

void ImageEffectDescriptor::addSupportedBitDepth(BitDepthEnum v) {
    if (v == eBitDepthCustom) return;
    _effectProps.propSetString(kOfxImageEffectPropSupportedPixelDepths, mapBitDepthEnumToStr(v),
                               _effectProps.propGetDimension(kOfxImageEffectPropSupportedPixelDepths));
}

void ImageEffectDescriptor::setSingleInstance(bool v) {
    _effectProps.propSetInt(kOfxImageEffectPluginPropSingleInstance, int(v));
}
void ImageEffectDescriptor::setHostFrameThreading(bool v) {
    _effectProps.propSetInt(kOfxImageEffectPluginPropHostFrameThreading, int(v));
}
void ImageEffectDescriptor::setSupportsMultiResolution(bool v) {
    _effectProps.propSetInt(kOfxImageEffectPropSupportsMultiResolution, int(v));
}
void ImageEffectDescriptor::setSupportsTiles(bool v) {
    _effectProps.propSetInt(kOfxImageEffectPropSupportsTiles, int(v));
}
void ImageEffectDescriptor::setTemporalClipAccess(bool v) {
    _effectProps.propSetInt(kOfxImageEffectPropTemporalClipAccess, int(v));
}
void ImageEffectDescriptor::setSupportsMultipleClipPARs(bool v) {
    _effectProps.propSetInt(kOfxImageEffectPropSupportsMultipleClipPARs, int(v));
}

// The enum value indexes the table directly, so the table has to follow the order of
// RenderSafetyEnum: 0 selects unsafe, 1 instance safe and 2 fully safe. A new enumerator needs a
// new table entry.
void ImageEffectDescriptor::setRenderThreadSafety(RenderSafetyEnum v) {
    static const char* const kSafety[] = {kOfxImageEffectRenderUnsafe, kOfxImageEffectRenderInstanceSafe,
                                          kOfxImageEffectRenderFullySafe};
    _effectProps.propSetString(kOfxImageEffectPluginRenderThreadSafety, kSafety[v]);
}

void ImageEffectDescriptor::setSupportsMetalRender(bool v) {
    _effectProps.propSetString(kOfxImageEffectPropMetalRenderSupported, v ? "true" : "false", false);
}

void ImageEffectDescriptor::setNoSpatialAwareness(bool v) {
    _effectProps.propSetString(kOfxImageEffectPropNoSpatialAwareness, v ? "true" : "false", false);
}

// Defining a name again returns the first descriptor without asking the host. The descriptor is
// owned by _clips, so callers must not delete the pointer, which lives as long as this object.
ClipDescriptor* ImageEffectDescriptor::defineClip(const std::string& name) {
    auto it = _clips.find(name);
    if (it != _clips.end()) return it->second.get();
    OfxPropertySetHandle props = nullptr;
    throwSuiteStatusException(Private::effectSuite().clipDefine(_handle, name.c_str(), &props));
    ClipDescriptor* clip = new ClipDescriptor(name, props);
    _clips[name].reset(clip);
    return clip;
}

// Image

namespace {
int bytesPerComponent(BitDepthEnum depth) {
    switch (depth) {
        case eBitDepthUByte:
            return 1;
        case eBitDepthUShort:
        case eBitDepthHalf:
            return 2;
        case eBitDepthFloat:
            return 4;
        default:
            // A size of 0 marks a depth that cannot be addressed: _pixelBytes becomes 0 and
            // getPixelAddress then returns null.
            return 0;
    }
}

PreMultiplicationEnum mapStrToPreMultiplication(const std::string& s) {
    if (s == kOfxImageOpaque) return eImageOpaque;
    if (s == kOfxImagePreMultiplied) return eImagePreMultiplied;
    if (s == kOfxImageUnPreMultiplied) return eImageUnPreMultiplied;
    throw Exception::PropertyValueIllegalToHost(s.c_str());
}

// Releases an image handle unless the Image that takes it over was built.
struct ImageHandleGuard {
    OfxPropertySetHandle handle;
    ~ImageHandleGuard() {
        if (handle) Private::effectSuite().clipReleaseImage(handle);
    }
};
}  // namespace

// If a mandatory read throws, ~Image does not run because the object was never completed; the
// guard in fetchImage releases the handle instead. Row bytes are read with false, so a failure
// there does not stop construction.
Image::Image(OfxPropertySetHandle handle) : _props(handle) {
    _rowBytes = _props.propGetInt(kOfxImagePropRowBytes, false);
    _pixelAspectRatio = _props.propGetDouble(kOfxImagePropPixelAspectRatio);
    _pixelComponents = mapStrToPixelComponentEnum(_props.propGetString(kOfxImageEffectPropComponents));
    _pixelDepth = mapStrToBitDepthEnum(_props.propGetString(kOfxImageEffectPropPixelDepth));
    _preMultiplication = mapStrToPreMultiplication(_props.propGetString(kOfxImageEffectPropPreMultiplication));
    _regionOfDefinition = {
        _props.propGetInt(kOfxImagePropRegionOfDefinition, 0), _props.propGetInt(kOfxImagePropRegionOfDefinition, 1),
        _props.propGetInt(kOfxImagePropRegionOfDefinition, 2), _props.propGetInt(kOfxImagePropRegionOfDefinition, 3)};
    _bounds = {_props.propGetInt(kOfxImagePropBounds, 0), _props.propGetInt(kOfxImagePropBounds, 1),
               _props.propGetInt(kOfxImagePropBounds, 2), _props.propGetInt(kOfxImagePropBounds, 3)};
    _field = mapStrToFieldEnum(_props.propGetString(kOfxImagePropField));
    _uniqueID = _props.propGetString(kOfxImagePropUniqueIdentifier);
    _renderScale = {_props.propGetDouble(kOfxImageEffectPropRenderScale, 0),
                    _props.propGetDouble(kOfxImageEffectPropRenderScale, 1)};
    _pixelData = _props.propGetPointer(kOfxImagePropData);
    // Has to follow the component and depth reads, since it uses both. RGBA at float gives 4 * 4 =
    // 16 bytes, RGB at half gives 3 * 2 = 6.
    _pixelBytes = getPixelComponentCount() * bytesPerComponent(_pixelDepth);
}

Image::~Image() {
    // Looks at the raw suite pointer because unloadAction sets it to null: an image deleted after
    // the last Unload then skips the release call.
    if (const OfxImageEffectSuiteV1* s = Private::suites().effect) s->clipReleaseImage(_props.propSetHandle());
}

int Image::getPixelComponentCount() const {
    switch (_pixelComponents) {
        case ePixelComponentRGBA:
            return 4;
        case ePixelComponentRGB:
            return 3;
        case ePixelComponentAlpha:
            return 1;
        default:
            return 0;
    }
}

// Coordinates are absolute and the bounds half-open: x1 and y1 are inside, x2 and y2 outside. With
// bounds starting at (10, 20), 1024 row bytes and 16 pixel bytes, pixel (12, 21) lies at 1 * 1024
// + 2 * 16 = 1056.
const void* Image::getPixelAddress(int x, int y) const {
    if (_pixelBytes == 0 || !_pixelData || x < _bounds.x1 || x >= _bounds.x2 || y < _bounds.y1 || y >= _bounds.y2)
        return nullptr;
    // Widened to ptrdiff_t before multiplying, so that a large image does not overflow int. A
    // negative row stride steps backwards through memory.
    const std::ptrdiff_t offset =
        std::ptrdiff_t(y - _bounds.y1) * _rowBytes + std::ptrdiff_t(x - _bounds.x1) * _pixelBytes;
    return static_cast<const char*>(_pixelData) + offset;
}

void* Image::getPixelAddress(int x, int y) {
    // The cast to const selects the other overload; without it this function would call itself
    // forever.
    return const_cast<void*>(static_cast<const Image*>(this)->getPixelAddress(x, y));
}

// Clip

Clip::Clip(ImageEffect* effect, const std::string& name, OfxImageClipHandle handle, OfxPropertySetHandle props)
    : _effect(effect), _name(name), _handle(handle), _props(props) {}

BitDepthEnum Clip::getPixelDepth() const {
    return mapStrToBitDepthEnum(_props.propGetString(kOfxImageEffectPropPixelDepth));
}

PixelComponentEnum Clip::getPixelComponents() const {
    return mapStrToPixelComponentEnum(_props.propGetString(kOfxImageEffectPropComponents));
}

bool Clip::isConnected() const { return _props.propGetInt(kOfxImageClipPropConnected) != 0; }

// Returns a new Image that the caller must delete, or null when the host answers kOfxStatFailed or
// gives no handle. Other error statuses throw. The null region argument leaves the region to the
// host.
Image* Clip::fetchImage(double t) {
    OfxPropertySetHandle handle = nullptr;
    const OfxStatus st = Private::effectSuite().clipGetImage(_handle, t, nullptr, &handle);
    if (st == kOfxStatFailed) return nullptr;
    throwSuiteStatusException(st);
    if (!handle) return nullptr;
    // Covers the gap in which the handle is held but no Image owns it yet. It is cleared only
    // after the constructor returns; from then on ~Image does the release, so the handle is given
    // back once.
    ImageHandleGuard guard{handle};
    Image* image = new Image(handle);
    guard.handle = nullptr;
    return image;
}

// Effect instance

ImageEffect::ImageEffect(OfxImageEffectHandle handle)
    : _effectHandle(handle), _effectProps(effectProps(handle)), _context(eContextNone) {
    _effectProps.propSetPointer(kOfxPropInstanceData, this);
    try {
        _context = mapToContextEnum(_effectProps.propGetString(kOfxImageEffectPropContext));
        setParamSetHandle(effectParams(handle));
    } catch (...) {
        // A constructor that throws does not get its destructor run, so the pointer is withdrawn
        // here; otherwise the host would keep the address of a dead object.
        _effectProps.propSetPointer(kOfxPropInstanceData, nullptr, false);
        throw;
    }
}

ImageEffect::~ImageEffect() {
    // Once cleared, a later instanceOf on this handle fails with a bad-handle status instead of
    // reaching the deleted object. With the suites already gone, nothing is written.
    if (Private::suites().property) _effectProps.propSetPointer(kOfxPropInstanceData, nullptr, false);
}

Clip* ImageEffect::fetchClip(const std::string& name) {
    auto it = _clips.find(name);
    if (it != _clips.end()) return it->second.get();
    OfxImageClipHandle clip = nullptr;
    OfxPropertySetHandle props = nullptr;
    throwSuiteStatusException(Private::effectSuite().clipGetHandle(_effectHandle, name.c_str(), &clip, &props));
    Clip* c = new Clip(this, name, clip, props);
    _clips[name].reset(c);
    return c;
}

bool ImageEffect::abort() const { return Private::effectSuite().abort(_effectHandle) != 0; }

Message::MessageReplyEnum ImageEffect::sendMessage(Message::MessageTypeEnum type, const std::string& id,
                                                   const std::string& msg) {
    const OfxMessageSuiteV1* s = Private::suites().message;
    if (!s) throwSuiteStatusException(kOfxStatErrUnsupported);
    return mapToMessageReplyEnum(s->message(_effectHandle, mapMessageTypeEnumToStr(type), id.c_str(), msg.c_str()));
}

// False makes isIdentityAction give the default reply, so a plug-in without an override is not
// treated as a pass-through.
bool ImageEffect::isIdentity(const IsIdentityArguments&, Clip*&, double&) { return false; }
void ImageEffect::getFramesNeeded(const FramesNeededArguments&, FramesNeededSetter&) {}
void ImageEffect::beginChanged(InstanceChangeReason) {}
void ImageEffect::changedParam(const InstanceChangedArgs&, const std::string&) {}
void ImageEffect::changedClip(const InstanceChangedArgs&, const std::string&) {}
void ImageEffect::endChanged(InstanceChangeReason) {}

}  // namespace OFX
