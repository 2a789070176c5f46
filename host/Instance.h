// One effect node made from a plug-in: its inputs, parameter edits, actions and renders
// (images: ActionScope.h).
#ifndef OFXHOST_INSTANCE_H
#define OFXHOST_INSTANCE_H

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ActionScope.h"
#include "Clip.h"
#include "Effect.h"
#include "Host.h"
#include "ImageIO.h"
#include "ParamStore.h"
#include "Plugin.h"
#include "PropertySet.h"
#include "Rect.h"

namespace ofxhost {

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
    // What one render did besides its picture.
    struct RenderReport {
        long abortQuestions = 0;  // how often the plug-in asked whether to stop
        // From the call of the render action until the output was complete (on Metal, until the
        // queue had finished its work); for an identity frame, its copy.
        double actionMs = 0.0;
    };
    // As above; `report`, when given, receives the render's report, also when it throws.
    FloatImage renderFrame(double time, const Rect& window, FloatImage start, RenderReport* report);
    // As renderFrame, into the output image kept between renders.
    void render(double time, const Rect& window);
    // The report of the last render() that ended.
    long lastAbortQuestions() const { return lastAbortQuestions_.load(); }
    double lastActionMs() const { return lastActionMs_.load(); }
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
    // The render action has returned: waits for the Metal queue when the render used it, notes
    // the action's time and reads a Metal output back.
    void finishRender(RenderTarget& target, std::chrono::steady_clock::time_point start);
    void copyIdentity(const Identity& id, double time, const Rect& window, RenderTarget& target);

    Plugin& plugin_;
    Host& host_;
    std::string context_;
    Effect effect_;
    std::map<std::string, std::shared_ptr<ImageSource>> inputs_;
    int width_ = 0, height_ = 0;
    int stride_ = 0;  // floats per image row in this host's layout
    mutable std::mutex keptMutex_;
    // A copy of the kept output in the spare's pages, made on the host's pool.
    FloatImage keptCopy();

    FloatImage kept_;  // the output of render() and output()
    // The output before the last render(): the next one starts in its pages, already mapped.
    std::vector<float> spare_;
    std::atomic<long> lastAbortQuestions_{0};
    std::atomic<double> lastActionMs_{0.0};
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
