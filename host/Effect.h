// The objects behind the image-effect handles: effect descriptors and instances, their clips,
// and the plug-in they come from, whose actions the host runs (images: ActionScope.h).
#ifndef OFXHOST_EFFECT_H
#define OFXHOST_EFFECT_H

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ActionScope.h"
#include "Bundle.h"
#include "ofxImageEffect.h"
#include "Host.h"
#include "ImageIO.h"
#include "ParamStore.h"
#include "PropertySet.h"

namespace ofxhost {

class Instance;

struct Rect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int width() const { return x2 - x1; }
    int height() const { return y2 - y1; }
};

class Clip {
public:
    Clip(const std::string& name, Reporter* reporter);              // descriptor
    Clip(const Clip& descriptor, Instance* owner);                    // instance
    const std::string& name() const { return name_; }
    PropertySet& props() { return props_; }
    Instance* owner() const { return owner_; }
    bool isOutput() const;

    static constexpr unsigned kMagic = 0x434c4950u;
    unsigned magic() const { return magic_; }

private:
    unsigned magic_ = kMagic;
    std::string name_;
    PropertySet props_;
    Instance* owner_ = nullptr;
};

// What an OfxImageEffectHandle points at: a descriptor (owner == nullptr) or an instance.
class Effect {
public:
    Effect(const std::string& what, Reporter* reporter);  // a describe-action descriptor
    Effect(const std::string& what, const PropertySet& props);  // a copy of another's properties
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    PropertySet& props() { return props_; }
    const PropertySet& props() const { return props_; }
    ParamSet& params() { return params_; }
    const ParamSet& params() const { return params_; }
    std::vector<std::unique_ptr<Clip>>& clips() { return clips_; }
    const std::vector<std::unique_ptr<Clip>>& clips() const { return clips_; }
    Clip* findClip(const std::string& name) const;
    Instance* instance() const { return instance_; }
    void setInstance(Instance* i) { instance_ = i; }
    bool describing() const { return describing_; }
    void setDescribing(bool d) {
        describing_ = d;
        params_.defining = d;
    }
    OfxImageEffectHandle handle() { return reinterpret_cast<OfxImageEffectHandle>(this); }

    static constexpr unsigned kMagic = 0x45464654u;
    unsigned magic() const { return magic_; }

private:
    unsigned magic_ = kMagic;
    PropertySet props_;
    ParamSet params_;
    std::vector<std::unique_ptr<Clip>> clips_;
    Instance* instance_ = nullptr;
    bool describing_ = false;
};

// One plug-in of a bundle, loaded and described. The constructor runs load and describe; the
// destructor runs unload. Instances must be destroyed before their plug-in.
class Plugin {
public:
    Plugin(Host& host, const std::string& bundlePath, const std::string& identifier = "");
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    Host& host() { return host_; }
    const std::string& identifier() const { return identifier_; }
    unsigned versionMajor() const { return major_; }
    unsigned versionMinor() const { return minor_; }
    const std::string& bundlePath() const { return bundle_->bundlePath(); }

    Effect& descriptor() { return *descriptor_; }
    std::vector<std::string> contexts() const;
    // The context a render uses when none is asked for: filter when offered, else general.
    std::string defaultContext() const;
    // Runs describe-in-context once per context and keeps the result.
    Effect& describeInContext(const std::string& context);

    // Calls the plug-in's main entry; exceptions thrown through the C boundary become Failed.
    OfxStatus call(const char* action, const void* handle, PropertySet* in, PropertySet* out);
    // As call, but any status outside `accepted` throws HostError naming the action and status.
    OfxStatus run(const char* action, const void* handle, PropertySet* in, PropertySet* out,
                  std::initializer_list<OfxStatus> accepted);

private:
    Host& host_;
    std::unique_ptr<Bundle> bundle_;
    OfxPlugin* plugin_ = nullptr;
    std::string identifier_;
    unsigned major_ = 0, minor_ = 0;
    bool loaded_ = false;
    std::unique_ptr<Effect> descriptor_;
    std::map<std::string, std::unique_ptr<Effect>> contexts_;
};

struct ChangeRecord {
    std::string type;  // OfxTypeParameter or OfxTypeClip
    std::string name;
    std::string reason;
    double time;
};

struct Identity {
    bool identity = false;
    std::string clip;
    double time = 0.0;
};

// One effect node. The constructor connects the inputs and runs create-instance; the
// destructor runs destroy-instance.
class Instance {
public:
    // inputs: clip name -> image source; "Source" also gives the project size.
    Instance(Plugin& plugin, const std::string& context,
             const std::map<std::string, std::shared_ptr<ImageSource>>& inputs);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    Plugin& plugin() { return plugin_; }
    Effect& effect() { return effect_; }
    const std::string& context() const { return context_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Rect frame() const { return Rect{0, 0, width_, height_}; }

    Param& param(const std::string& name);  // throws HostError naming the parameter
    // A user's edit: the value is stored, then reported through instance changed.
    void setValue(const std::string& name, const ParamValue& value, double time);
    void setValueText(const std::string& name, const std::string& text, double time);
    void setKey(const std::string& name, double keyTime, const ParamValue& value);
    void setKeyText(const std::string& name, double keyTime, const std::string& text);
    void press(const std::string& name, double time);
    ParamValue parseValue(const Param& p, const std::string& text) const;  // throws HostError

    std::map<std::string, std::vector<double>> framesNeeded(double time);
    Identity isIdentity(double time, const Rect& window);
    void beginSequence(double first, double last);
    void endSequence(double first, double last);
    // Renders into an output of its own that starts as `start` (a frame-sized image) and returns
    // it, so renders of one instance may run on several threads at once. Identity frames are copied.
    FloatImage renderFrame(double time, const Rect& window, FloatImage start);
    // As above; `abortQuestions`, when given, receives how often the plug-in asked whether to stop.
    FloatImage renderFrame(double time, const Rect& window, FloatImage start, long* abortQuestions);
    // As renderFrame, into the output image kept between renders.
    void render(double time, const Rect& window);
    // How often the plug-in asked whether to stop during the last render() that ended.
    long lastAbortQuestions() const { return lastAbortQuestions_.load(); }
    FloatImage output() const;
    void clearOutput(float value = 0.0f);

    const std::vector<ChangeRecord>& changes() const { return changes_; }

    // Called by the suites.
    OfxStatus getImage(Clip& clip, double time, OfxPropertySetHandle* image);
    OfxRectD regionOfDefinition(Clip& clip, double time) const;
    void pluginEdited(const std::string& name);
    ImageSource* sourceOf(const Clip& clip) const;

private:
    OfxStatus runAction(const char* action, PropertySet* in, PropertySet* out,
                        std::initializer_list<OfxStatus> accepted, RenderTarget* target = nullptr);
    void instanceChanged(const std::string& type, const std::string& name, const char* reason, double time);
    void reportPluginEdits();
    void renderAction(double time, const Rect& window, RenderTarget& target);
    void finishMetalRender(RenderTarget& target);
    void copyIdentity(const Identity& id, double time, const Rect& window, RenderTarget& target);

    Plugin& plugin_;
    Host& host_;
    std::string context_;
    Effect effect_;
    std::map<std::string, std::shared_ptr<ImageSource>> inputs_;
    int width_ = 0, height_ = 0;
    int stride_ = 0;  // floats per image row in this host's layout
    mutable std::mutex keptMutex_;
    FloatImage kept_;  // the output of render() and output()
    std::atomic<long> lastAbortQuestions_{0};
    double changeTime_ = 0.0;
    std::vector<ChangeRecord> changes_;
    std::mutex editsMutex_;
    std::vector<std::string> pendingEdits_;
    bool created_ = false;
    ImageSet looseImages_;  // images fetched outside this instance's actions
    std::atomic<long> imageSerial_{0};
};

}  // namespace ofxhost

#endif
