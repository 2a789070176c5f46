#ifndef OFXS_IMAGEEFFECT_H
#define OFXS_IMAGEEFFECT_H

// Effect and clip descriptors, the effect instance with its clips and images, the action arguments and the
// factories behind the binary's two entry points.

#include "ofxsCore.h"
#include "ofxsParam.h"

#include "ofxImageEffect.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace OFX {

class ClipDescriptor {
public:
    PropertySet& getPropertySet() { return _props; }
    const std::string& getName() const { return _name; }

    void addSupportedComponent(PixelComponentEnum v);  // ePixelComponentCustom is ignored
    void setTemporalClipAccess(bool v);
    void setSupportsTiles(bool v);
    void setOptional(bool v);
    void setIsMask(bool v);

protected:
    ClipDescriptor(const std::string& name, OfxPropertySetHandle props);

    std::string _name;
    PropertySet _props;

    friend class ImageEffectDescriptor;
};

class ImageEffectDescriptor : public ParamSetDescriptor {
public:
    explicit ImageEffectDescriptor(OfxImageEffectHandle handle);
    ~ImageEffectDescriptor() override;

    PropertySet& getPropertySet() { return _effectProps; }
    OfxImageEffectHandle getImageEffectHandle() const { return _handle; }

    void setLabel(const std::string& label);
    void setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel);
    void setPluginGrouping(const std::string& group);
    void setPluginDescription(const std::string& description);
    void addSupportedContext(ContextEnum v);    // eContextNone is ignored
    void addSupportedBitDepth(BitDepthEnum v);  // eBitDepthCustom is ignored
    void setSingleInstance(bool v);
    void setHostFrameThreading(bool v);
    void setSupportsMultiResolution(bool v);
    void setSupportsTiles(bool v);
    void setTemporalClipAccess(bool v);
    void setSupportsMultipleClipPARs(bool v);
    void setRenderThreadSafety(RenderSafetyEnum v);
    // Written as "true" / "false"; a host that does not know these properties only loses the capability.
    void setSupportsMetalRender(bool v);
    void setNoSpatialAwareness(bool v);

    // The clip's descriptor, owned by this descriptor; the same one for the same name.
    ClipDescriptor* defineClip(const std::string& name);

private:
    OfxImageEffectHandle _handle;
    PropertySet _effectProps;
    std::map<std::string, std::unique_ptr<ClipDescriptor>> _clips;
};

class ImageEffect;

class Image {
public:
    // Takes over the image handle; deleting the Image releases it to the host.
    explicit Image(OfxPropertySetHandle handle);
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    PropertySet& getPropertySet() { return _props; }
    BitDepthEnum getPixelDepth() const { return _pixelDepth; }
    PixelComponentEnum getPixelComponents() const { return _pixelComponents; }
    int getPixelComponentCount() const;
    PreMultiplicationEnum getPreMultiplication() const { return _preMultiplication; }
    const OfxPointD& getRenderScale() const { return _renderScale; }
    double getPixelAspectRatio() const { return _pixelAspectRatio; }
    const OfxRectI& getRegionOfDefinition() const { return _regionOfDefinition; }
    const OfxRectI& getBounds() const { return _bounds; }
    int getRowBytes() const { return _rowBytes; }
    FieldEnum getField() const { return _field; }
    const std::string& getUniqueIdentifier() const { return _uniqueID; }
    void* getPixelData() { return _pixelData; }
    const void* getPixelData() const { return _pixelData; }

    // The address of pixel (x, y), or NULL outside the bounds or for a pixel type of unknown size.
    void* getPixelAddress(int x, int y);
    const void* getPixelAddress(int x, int y) const;

private:
    PropertySet _props;
    void* _pixelData = nullptr;
    int _rowBytes = 0;
    double _pixelAspectRatio = 1.0;
    PixelComponentEnum _pixelComponents = ePixelComponentNone;
    BitDepthEnum _pixelDepth = eBitDepthNone;
    PreMultiplicationEnum _preMultiplication = eImageOpaque;
    OfxRectI _regionOfDefinition = {0, 0, 0, 0};
    OfxRectI _bounds = {0, 0, 0, 0};
    FieldEnum _field = eFieldNone;
    std::string _uniqueID;
    OfxPointD _renderScale = {1.0, 1.0};
    int _pixelBytes = 0;
};

class Clip {
public:
    const std::string& name() const { return _name; }
    OfxImageClipHandle getHandle() const { return _handle; }
    PropertySet& getPropertySet() { return _props; }

    BitDepthEnum getPixelDepth() const;
    PixelComponentEnum getPixelComponents() const;
    bool isConnected() const;

    // The image at time t, owned by the caller; NULL when the host has none there.
    Image* fetchImage(double t);

protected:
    Clip(ImageEffect* effect, const std::string& name, OfxImageClipHandle handle, OfxPropertySetHandle props);

    ImageEffect* _effect;
    std::string _name;
    OfxImageClipHandle _handle;
    PropertySet _props;

    friend class ImageEffect;
};

struct RenderArguments {
    double time;
    OfxPointD renderScale;
    OfxRectI renderWindow;
    FieldEnum fieldToRender;
    bool isEnabledOpenCLRender;
    bool isEnabledCudaRender;
    bool isEnabledMetalRender;
    void* pOpenCLCmdQ;
    void* pCudaStream;
    void* pMetalCmdQ;
    bool sequentialRenderStatus;
    bool interactiveRenderStatus;
    bool renderQualityDraft;
};

struct IsIdentityArguments {
    double time;
    OfxPointD renderScale;
    OfxRectI renderWindow;
    FieldEnum fieldToRender;
};

struct FramesNeededArguments {
    double time;
};

class FramesNeededSetter {
public:
    // May be called more than once per clip; each range is one (min, max) pair.
    virtual void setFramesNeeded(const Clip& clip, const OfxRangeD& range) = 0;

protected:
    ~FramesNeededSetter() = default;
};

struct InstanceChangedArgs {
    InstanceChangeReason reason;
    double time;
    OfxPointD renderScale;
};

// The effect instance. Its constructor links it to the host's instance through kOfxPropInstanceData, the
// destructor undoes the link and frees the clip and parameter wrappers.
class ImageEffect : public ParamSet {
public:
    explicit ImageEffect(OfxImageEffectHandle handle);
    ~ImageEffect() override;
    ImageEffect(const ImageEffect&) = delete;
    ImageEffect& operator=(const ImageEffect&) = delete;

    PropertySet& getPropertySet() { return _effectProps; }
    OfxImageEffectHandle getHandle() const { return _effectHandle; }
    ContextEnum getContext() const { return _context; }

    // The clip of that name, owned by the effect.
    Clip* fetchClip(const std::string& name);

    // True when the host wants the current render stopped.
    bool abort() const;

    // Posts a message through the host's message suite; msg is handed over as the format text.
    Message::MessageReplyEnum sendMessage(Message::MessageTypeEnum type, const std::string& id, const std::string& msg);

    virtual void render(const RenderArguments& args) = 0;
    virtual bool isIdentity(const IsIdentityArguments& args, Clip*& identityClip, double& identityTime);
    virtual void getFramesNeeded(const FramesNeededArguments& args, FramesNeededSetter& frames);
    virtual void beginChanged(InstanceChangeReason reason);
    virtual void changedParam(const InstanceChangedArgs& args, const std::string& paramName);
    virtual void changedClip(const InstanceChangedArgs& args, const std::string& clipName);
    virtual void endChanged(InstanceChangeReason reason);

private:
    OfxImageEffectHandle _effectHandle;
    PropertySet _effectProps;
    ContextEnum _context;
    std::map<std::string, std::unique_ptr<Clip>> _clips;
};

// The factory of one plug-in in the binary. Factories are static objects that live as long as the binary.
class PluginFactory {
public:
    virtual void load() {}
    virtual void unload() {}
    virtual void describe(ImageEffectDescriptor& desc) = 0;
    virtual void describeInContext(ImageEffectDescriptor& desc, ContextEnum context) = 0;
    virtual ImageEffect* createInstance(OfxImageEffectHandle handle, ContextEnum context) = 0;
    virtual const std::string& getID() const = 0;
    virtual const std::string& getUID() const = 0;
    virtual unsigned int getMajorVersion() const = 0;
    virtual unsigned int getMinorVersion() const = 0;
    virtual OfxPluginEntryPoint* getMainEntry() = 0;

protected:
    ~PluginFactory() = default;
};

typedef std::vector<PluginFactory*> PluginFactoryArray;

namespace Private {
OfxStatus mainEntryStr(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                       OfxPropertySetHandle outArgs, const char* uid);
}

// Holds the identifier and version and gives FACTORY its own main entry, which knows the plug-in by its unique
// identifier (identifier, major and minor version run together). One factory object per FACTORY class.
template <class FACTORY>
class FactoryMainEntryHelper {
protected:
    FactoryMainEntryHelper(const std::string& id, unsigned int maj, unsigned int min) : _id(id), _maj(maj), _min(min) {
        _uid = id + std::to_string(maj) + std::to_string(min);
    }

    const std::string& getHelperID() const { return _id; }
    const std::string& getHelperUID() const { return _uid; }
    unsigned int getHelperMajorVersion() const { return _maj; }
    unsigned int getHelperMinorVersion() const { return _min; }

    static OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                               OfxPropertySetHandle outArgs) {
        return Private::mainEntryStr(action, handle, inArgs, outArgs, _uid.c_str());
    }

    std::string _id;
    unsigned int _maj;
    unsigned int _min;
    static inline std::string _uid;
};

template <class FACTORY>
class PluginFactoryHelper : public FactoryMainEntryHelper<FACTORY>, public PluginFactory {
public:
    PluginFactoryHelper(const std::string& id, unsigned int maj, unsigned int min)
        : FactoryMainEntryHelper<FACTORY>(id, maj, min) {}

    OfxPluginEntryPoint* getMainEntry() override { return &FactoryMainEntryHelper<FACTORY>::mainEntry; }
    const std::string& getID() const override { return this->getHelperID(); }
    const std::string& getUID() const override { return this->getHelperUID(); }
    unsigned int getMajorVersion() const override { return this->getHelperMajorVersion(); }
    unsigned int getMinorVersion() const override { return this->getHelperMinorVersion(); }
};

namespace Plugin {
// Defined by the plug-in: appends one factory per plug-in in the binary. Called once, by the first call of
// OfxGetNumberOfPlugins or OfxGetPlugin.
void getPluginIDs(PluginFactoryArray& ids);
}  // namespace Plugin

}  // namespace OFX

#endif
