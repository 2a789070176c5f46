// The binary's entry points, the plug-in list behind them and the dispatch of the host's actions to the
// factories and instances.

#include "ofxsImageEffect.h"

#include "ofxsSuites.h"

#include "ofxGPURender.h"

#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

namespace OFX {
namespace {

void setHost(OfxHost* host) { Private::suites().host = host; }

// One record per factory, made once from OFX::Plugin::getPluginIDs; descriptors live from their describe action
// until the plug-in's Unload.
struct PluginEntry {
    PluginFactory* factory;
    // The struct keeps the bare c_str() of the factory's ID, so that string must outlive the
    // entry.
    OfxPlugin plugin;
    // The general describe action is kept under eContextNone, beside one descriptor for each
    // context described.
    std::map<ContextEnum, std::unique_ptr<ImageEffectDescriptor>> descriptors;
};

class PluginList {
public:
    // Built on first use, from whichever entry point the host calls first. C++ makes this
    // initialisation thread-safe, and if the constructor throws, the next call tries again.
    static PluginList& get() {
        static PluginList list;
        return list;
    }

    int count() const { return int(_entries.size()); }

    OfxPlugin* plugin(int nth) {
        if (nth < 0 || nth >= count()) return nullptr;
        return &_entries[size_t(nth)]->plugin;
    }

    PluginEntry* find(const char* uid) {
        // A null uid is looked up as an empty key, because a std::string cannot be built from a
        // null pointer.
        auto it = _byUID.find(uid ? uid : "");
        return it == _byUID.end() ? nullptr : it->second;
    }

    // Replacing a context's descriptor destroys the earlier one, and references to it die with it.
    // The lock covers the descriptor maps only; the entry list and the UID map do not change after
    // construction.
    void keepDescriptor(PluginEntry& entry, ContextEnum context, std::unique_ptr<ImageEffectDescriptor> desc) {
        std::lock_guard<std::mutex> lock(_descriptorLock);
        entry.descriptors[context] = std::move(desc);
    }

    void dropDescriptors(PluginEntry& entry) {
        std::lock_guard<std::mutex> lock(_descriptorLock);
        entry.descriptors.clear();
    }

private:
    PluginList() {
        PluginFactoryArray factories;
        Plugin::getPluginIDs(factories);
        for (PluginFactory* f : factories) {
            auto entry = std::make_unique<PluginEntry>();
            entry->factory = f;
            entry->plugin = {kOfxImageEffectPluginApi, kOfxImageEffectPluginApiVersion,
                             f->getID().c_str(),       f->getMajorVersion(),
                             f->getMinorVersion(),     &setHost,
                             f->getMainEntry()};
            // The raw pointer has to be taken before the move empties entry. The record itself
            // stays at its heap address, so the map and the host may keep pointing at it.
            _byUID[f->getUID()] = entry.get();
            _entries.push_back(std::move(entry));
        }
    }

    std::vector<std::unique_ptr<PluginEntry>> _entries;
    std::map<std::string, PluginEntry*> _byUID;
    std::mutex _descriptorLock;
};

// Load and Unload may nest over the plug-ins of one binary: the suites are fetched at the first Load and
// forgotten at the last Unload.
void loadAction() {
    Private::HostSuites& s = Private::suites();
    // With two plug-ins, the Loads take the count from 0 to 1 (fetch) and 1 to 2 (return at once);
    // the Unloads take it from 2 to 1 (return) and 1 to 0 (clear).
    if (s.loadCount++ > 0) return;
    try {
        s.effect = static_cast<const OfxImageEffectSuiteV1*>(fetchSuite(kOfxImageEffectSuite, 1));
        s.property = static_cast<const OfxPropertySuiteV1*>(fetchSuite(kOfxPropertySuite, 1));
        s.param = static_cast<const OfxParameterSuiteV1*>(fetchSuite(kOfxParameterSuite, 1));
        s.memory = static_cast<const OfxMemorySuiteV1*>(fetchSuite(kOfxMemorySuite, 1));
        s.thread = static_cast<const OfxMultiThreadSuiteV1*>(fetchSuite(kOfxMultiThreadSuite, 1));
        s.message = static_cast<const OfxMessageSuiteV1*>(fetchSuite(kOfxMessageSuite, 1));
    } catch (...) {
        // Resetting the count lets the next Load fetch again instead of taking the suites for
        // loaded, and clearing the pointers leaves no half-filled set behind.
        s.loadCount = 0;
        s.effect = nullptr;
        s.property = nullptr;
        s.param = nullptr;
        s.memory = nullptr;
        s.thread = nullptr;
        s.message = nullptr;
        throw;
    }
}

void unloadAction() {
    Private::HostSuites& s = Private::suites();
    // The zero test comes first so that an unmatched Unload cannot take the count below zero.
    if (s.loadCount == 0 || --s.loadCount > 0) return;
    s.effect = nullptr;
    s.property = nullptr;
    s.param = nullptr;
    s.memory = nullptr;
    s.thread = nullptr;
    s.message = nullptr;
}

void needHandle(const void* h) {
    if (!h) throw Exception::Suite(kOfxStatErrBadHandle);
}

PropertySet effectProps(OfxImageEffectHandle handle) {
    OfxPropertySetHandle props = nullptr;
    throwSuiteStatusException(Private::effectSuite().getPropertySet(handle, &props));
    return PropertySet(props);
}

// The pointer is the one that ImageEffect's constructor stored in the instance data, and the cast
// must match the type stored there. A null pointer, as left by the destructor, becomes a
// bad-handle status.
ImageEffect& instanceOf(OfxImageEffectHandle handle) {
    void* p = effectProps(handle).propGetPointer(kOfxPropInstanceData);
    if (!p) throw Exception::Suite(kOfxStatErrBadHandle);
    return *static_cast<ImageEffect*>(p);
}

OfxPointD renderScale(const PropertySet& args) {
    return {args.propGetDouble(kOfxImageEffectPropRenderScale, 0),
            args.propGetDouble(kOfxImageEffectPropRenderScale, 1)};
}

OfxRectI renderWindow(const PropertySet& args) {
    return {args.propGetInt(kOfxImageEffectPropRenderWindow, 0), args.propGetInt(kOfxImageEffectPropRenderWindow, 1),
            args.propGetInt(kOfxImageEffectPropRenderWindow, 2), args.propGetInt(kOfxImageEffectPropRenderWindow, 3)};
}

RenderArguments renderArguments(const PropertySet& args) {
    RenderArguments a;
    a.time = args.propGetDouble(kOfxPropTime);
    a.renderScale = renderScale(args);
    a.renderWindow = renderWindow(args);
    a.fieldToRender = mapStrToFieldEnum(args.propGetString(kOfxImageEffectPropFieldToRender));
    // A host without GPU rendering or render status properties simply does not set them.
    a.isEnabledOpenCLRender = args.propGetInt(kOfxImageEffectPropOpenCLEnabled, false) != 0;
    a.isEnabledCudaRender = args.propGetInt(kOfxImageEffectPropCudaEnabled, false) != 0;
    a.isEnabledMetalRender = args.propGetInt(kOfxImageEffectPropMetalEnabled, false) != 0;
    a.pOpenCLCmdQ = args.propGetPointer(kOfxImageEffectPropOpenCLCommandQueue, false);
    a.pCudaStream = args.propGetPointer(kOfxImageEffectPropCudaStream, false);
    a.pMetalCmdQ = args.propGetPointer(kOfxImageEffectPropMetalCommandQueue, false);
    a.sequentialRenderStatus = args.propGetInt(kOfxImageEffectPropSequentialRenderStatus, false) != 0;
    a.interactiveRenderStatus = args.propGetInt(kOfxImageEffectPropInteractiveRenderStatus, false) != 0;
    a.renderQualityDraft = args.propGetInt(kOfxImageEffectPropRenderQualityDraft, false) != 0;
    return a;
}

OfxStatus isIdentityAction(ImageEffect& effect, const PropertySet& in, PropertySet& out) {
    IsIdentityArguments a;
    a.time = in.propGetDouble(kOfxPropTime);
    a.renderScale = renderScale(in);
    a.renderWindow = renderWindow(in);
    a.fieldToRender = mapStrToFieldEnum(in.propGetString(kOfxImageEffectPropFieldToRender));
    Clip* clip = nullptr;
    // Starting from the requested time lets an override set just the clip: at time 10 an untouched
    // value passes on frame 10, while an override that sets 9 passes on frame 9.
    double time = a.time;
    // Both a true result and a clip are needed. Otherwise the host gets the default reply and out
    // is not written.
    if (!effect.isIdentity(a, clip, time) || !clip) return kOfxStatReplyDefault;
    out.propSetString(kOfxPropName, clip->name());
    out.propSetDouble(kOfxPropTime, time);
    return kOfxStatOK;
}

// Collects the ranges per clip and writes them as (min, max) pairs; the output clip has no frames needed.
class FramesNeededCollector : public FramesNeededSetter {
public:
    void setFramesNeeded(const Clip& clip, const OfxRangeD& range) override {
        // Returns before the map creates an entry, so a plug-in that names just the output clip
        // still ends in the default reply.
        if (clip.name() == kOfxImageEffectOutputClipName) return;
        std::vector<double>& r = _ranges[clip.name()];
        r.push_back(range.min);
        r.push_back(range.max);
    }

    OfxStatus write(PropertySet& out) const {
        for (const auto& [clip, values] : _ranges) {
            const std::string prop = "OfxImageClipPropFrameRange_" + clip;
            // The ranges of one clip are laid end to end: (1, 3) and (7, 7) become 1, 3, 7, 7 at
            // indices 0 to 3.
            for (size_t i = 0; i < values.size(); ++i) out.propSetDouble(prop.c_str(), values[i], int(i));
        }
        return _ranges.empty() ? kOfxStatReplyDefault : kOfxStatOK;
    }

private:
    std::map<std::string, std::vector<double>> _ranges;
};

OfxStatus framesNeededAction(ImageEffect& effect, const PropertySet& in, PropertySet& out) {
    FramesNeededArguments a;
    a.time = in.propGetDouble(kOfxPropTime);
    // The collector lives only for this action, so the effect must not keep a reference to it.
    // Writing waits until the effect has finished, so an exception from it leaves out untouched.
    FramesNeededCollector frames;
    effect.getFramesNeeded(a, frames);
    return frames.write(out);
}

void instanceChangedAction(ImageEffect& effect, const PropertySet& in) {
    InstanceChangedArgs a;
    a.reason = mapToInstanceChangedReason(in.propGetString(kOfxPropChangeReason));
    a.time = in.propGetDouble(kOfxPropTime);
    a.renderScale = renderScale(in);
    const std::string type = in.propGetString(kOfxPropType);
    const std::string name = in.propGetString(kOfxPropName);
    if (type == kOfxTypeParameter)
        effect.changedParam(a, name);
    else if (type == kOfxTypeClip)
        effect.changedClip(a, name);
}

OfxStatus dispatch(PluginEntry& entry, const std::string& action, const void* handle, OfxPropertySetHandle inArgs,
                   OfxPropertySetHandle outArgs) {
    PluginFactory& factory = *entry.factory;
    OfxImageEffectHandle effect = static_cast<OfxImageEffectHandle>(const_cast<void*>(handle));
    // Either may wrap a null handle, since actions such as Load do not read their arguments; each
    // branch that does read them calls needHandle first.
    PropertySet in(inArgs), out(outArgs);

    if (action == kOfxActionLoad) {
        // The suites come first so that the factory's own load code can already use them.
        loadAction();
        factory.load();
        return kOfxStatOK;
    }
    if (action == kOfxActionUnload) {
        // Runs in the reverse order of Load: the factory and the descriptors are finished while
        // the suites are still there, and the suite count drops last.
        factory.unload();
        PluginList::get().dropDescriptors(entry);
        unloadAction();
        return kOfxStatOK;
    }
    if (action == kOfxActionDescribe) {
        needHandle(handle);
        auto desc = std::make_unique<ImageEffectDescriptor>(effect);
        // The reference is taken before desc is moved from; the object keeps its address. Storing
        // it before calling the factory keeps the descriptor alive after this action, until a new
        // describe replaces it or Unload drops it.
        ImageEffectDescriptor& d = *desc;
        PluginList::get().keepDescriptor(entry, eContextNone, std::move(desc));
        factory.describe(d);
        return kOfxStatOK;
    }
    if (action == kOfxImageEffectActionDescribeInContext) {
        needHandle(handle);
        needHandle(inArgs);
        const ContextEnum context = mapToContextEnum(in.propGetString(kOfxImageEffectPropContext));
        auto desc = std::make_unique<ImageEffectDescriptor>(effect);
        ImageEffectDescriptor& d = *desc;
        PluginList::get().keepDescriptor(entry, context, std::move(desc));
        factory.describeInContext(d, context);
        return kOfxStatOK;
    }
    if (action == kOfxActionCreateInstance) {
        needHandle(handle);
        const PropertySet props = effectProps(effect);
        // The new instance is not stored here: ImageEffect's constructor registers it with the
        // host, and later actions find it through instanceOf.
        factory.createInstance(effect, mapToContextEnum(props.propGetString(kOfxImageEffectPropContext)));
        return kOfxStatOK;
    }
    if (action == kOfxActionDestroyInstance) {
        needHandle(handle);
        // Needs an instance that was created with new. Its destructor also clears the host's
        // instance data.
        delete &instanceOf(effect);
        return kOfxStatOK;
    }
    if (action == kOfxImageEffectActionRender) {
        needHandle(handle);
        needHandle(inArgs);
        instanceOf(effect).render(renderArguments(in));
        return kOfxStatOK;
    }
    if (action == kOfxImageEffectActionIsIdentity) {
        needHandle(handle);
        needHandle(inArgs);
        needHandle(outArgs);
        return isIdentityAction(instanceOf(effect), in, out);
    }
    if (action == kOfxImageEffectActionGetFramesNeeded) {
        needHandle(handle);
        needHandle(inArgs);
        needHandle(outArgs);
        return framesNeededAction(instanceOf(effect), in, out);
    }
    if (action == kOfxActionInstanceChanged) {
        needHandle(handle);
        needHandle(inArgs);
        instanceChangedAction(instanceOf(effect), in);
        return kOfxStatReplyDefault;
    }
    if (action == kOfxActionBeginInstanceChanged || action == kOfxActionEndInstanceChanged) {
        needHandle(handle);
        needHandle(inArgs);
        const InstanceChangeReason reason = mapToInstanceChangedReason(in.propGetString(kOfxPropChangeReason));
        if (action == kOfxActionBeginInstanceChanged)
            instanceOf(effect).beginChanged(reason);
        else
            instanceOf(effect).endChanged(reason);
        return kOfxStatReplyDefault;
    }
    // Every other action gets the host's default behaviour.
    return kOfxStatReplyDefault;
}

}  // namespace

namespace Private {

// Picks the plug-in by uid and turns exceptions into OFX status codes, so that none crosses into
// the host. Building the plug-in list on first use also happens inside the try block.
OfxStatus mainEntryStr(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                       OfxPropertySetHandle outArgs, const char* uid) {
    try {
        PluginEntry* entry = PluginList::get().find(uid);
        // Tested before dispatch, because its std::string parameter cannot be built from a null
        // action.
        if (!entry || !action) return kOfxStatFailed;
        return dispatch(*entry, action, handle, inArgs, outArgs);
    } catch (const Exception::Suite& e) {
        return e.status();
    } catch (const Exception::HostInadequate&) {
        return kOfxStatErrMissingHostFeature;
    } catch (const Exception::PropertyUnknownToHost&) {
        return kOfxStatErrMissingHostFeature;
    } catch (const std::bad_alloc&) {
        // bad_alloc is itself a std::exception, so this handler has to stand before the general
        // one to be reached.
        return kOfxStatErrMemory;
    } catch (const std::exception&) {
        return kOfxStatFailed;
    } catch (...) {
        return kOfxStatFailed;
    }
}

}  // namespace Private
}  // namespace OFX

// Unmangled names and default visibility let the host find the two functions by name even when the
// rest of the library is built with hidden symbols.
#define OFXS_EXPORT extern "C" __attribute__((visibility("default")))

// Nothing may unwind into the host: a plug-in list that cannot be built reports no plug-ins.
OFXS_EXPORT int OfxGetNumberOfPlugins(void) {
    try {
        return OFX::PluginList::get().count();
    } catch (...) {
        return 0;
    }
}

// Null answers an index out of range as well as a list that failed to build. The list keeps
// ownership of the returned struct.
OFXS_EXPORT OfxPlugin* OfxGetPlugin(int nth) {
    try {
        return OFX::PluginList::get().plugin(nth);
    } catch (...) {
        return nullptr;
    }
}
