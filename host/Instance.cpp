/*
 * Runs one plug-in effect in one context: builds the instance from the plug-in's description, ties
 * image sources to its input clips, passes parameter changes on and renders frames. Actions are
 * sent inside an ActionScope, which getImage consults when the plug-in calls back for pixels.
 * renderFrame works on a RenderTarget of its own, while render also replaces the kept picture,
 * which keptMutex_ guards. Edits the plug-in makes to its parameters are queued under editsMutex_
 * and reported later, after the action that made them has returned.
 */
#include "Instance.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "ofxGPURender.h"
#include "ofxImageEffect.h"
#include "ofxParam.h"
#include "Metal.h"
#include "PropertyTables.h"
#include "Status.h"
#include "ThreadPool.h"

namespace ofxhost {

namespace {

using namespace propkind;

// A plug-in that keeps answering its own edits with more edits is stopped after this many rounds.
constexpr int kMaxEditRounds = 100;

// The GPU state of a render or sequence: no GPU API enabled; a Metal render sets its own two.
const std::vector<PropSpec> kGpuArgs = {
    {kOfxImageEffectPropOpenCLEnabled, I, 1, "0"}, {kOfxImageEffectPropOpenCLCommandQueue, P, 1, ""},
    {kOfxImageEffectPropCudaEnabled, I, 1, "0"},   {kOfxImageEffectPropCudaStream, P, 1, ""},
    {kOfxImageEffectPropMetalEnabled, I, 1, "0"},  {kOfxImageEffectPropMetalCommandQueue, P, 1, ""},
};

// beginSequence and endSequence both start from this table and overwrite just the frame range, so
// the plug-in sees the other values as they stand here: step 1, full scale, not interactive.
const std::vector<PropSpec> kSequenceArgs = {
    {kOfxImageEffectPropFrameRange, D, 2, "0|0"},
    {kOfxImageEffectPropFrameStep, D, 1, "1"},
    {kOfxPropIsInteractive, I, 1, "0"},
    {kOfxImageEffectPropRenderScale, D, 2, "1|1"},
    {kOfxImageEffectPropSequentialRenderStatus, I, 1, "0"},
    {kOfxImageEffectPropInteractiveRenderStatus, I, 1, "0"},
    {kOfxImageEffectPropNoSpatialAwareness, S, 1, "false"},
};

// renderAction fills in the time and the window; the rest goes out with these defaults.
const std::vector<PropSpec> kRenderArgs = {
    {kOfxPropTime, D, 1, "0"},
    {kOfxImageEffectPropFieldToRender, S, 1, kOfxImageFieldNone},
    {kOfxImageEffectPropRenderWindow, I, 4, "0|0|0|0"},
    {kOfxImageEffectPropRenderScale, D, 2, "1|1"},
    {kOfxImageEffectPropSequentialRenderStatus, I, 1, "0"},
    {kOfxImageEffectPropInteractiveRenderStatus, I, 1, "0"},
    {kOfxImageEffectPropRenderQualityDraft, I, 1, "0"},
    {kOfxImageEffectPropNoSpatialAwareness, S, 1, "false"},
};

const std::vector<PropSpec> kIdentityArgs = {
    {kOfxPropTime, D, 1, "0"},
    {kOfxImageEffectPropFieldToRender, S, 1, kOfxImageFieldNone},
    {kOfxImageEffectPropRenderWindow, I, 4, "0|0|0|0"},
    {kOfxImageEffectPropRenderScale, D, 2, "1|1"},
};

// The frame a time falls in; false for a time no frame number can hold.
bool frameAt(double time, int* frame) {
    // Rounds down, also below zero: 2.7 falls in frame 2 and -0.5 in frame -1.
    double f = std::floor(time);
    // Written as a negated "inside" test so that NaN, which fails both comparisons, is turned away
    // too. Converting a double outside int's range would be undefined.
    if (!(f >= static_cast<double>(INT_MIN) && f <= static_cast<double>(INT_MAX))) return false;
    *frame = static_cast<int>(f);
    return true;
}

}  // namespace

// Sets up parameters, clips and properties before the create action, since the plug-in may read
// them from inside it. The inputs are keyed by clip name. Missing or misnamed inputs throw before
// the plug-in has been told of the instance, so those paths have nothing to destroy.
Instance::Instance(Plugin& plugin, const std::string& context,
                   const std::map<std::string, std::shared_ptr<ImageSource>>& inputs)
    : plugin_(plugin),
      host_(plugin.host()),
      context_(context),
      effect_("effect instance", plugin.describeInContext(context).props()),
      inputs_(inputs),
      looseImages_(plugin.host()) {
    Effect& desc = plugin.describeInContext(context);
    effect_.props().declare(effectInstanceProps());
    effect_.props().setString(kOfxImageEffectPropContext, context);
    effect_.props().setPointer(kOfxImageEffectPropPluginHandle, desc.handle());
    effect_.setInstance(this);
    for (const auto& p : desc.params().params()) effect_.params().add(std::make_unique<Param>(*p, true));
    effect_.params().onPluginEdit = [this](const std::string& name) { pluginEdited(name); };
    for (const auto& c : desc.clips()) effect_.clips().push_back(std::make_unique<Clip>(*c, this));

    for (const auto& kv : inputs_) {
        Clip* clip = effect_.findClip(kv.first);
        if (!clip || clip->isOutput()) throw HostError("the effect has no input clip " + kv.first);
    }
    // One input sets the project's size, rate and range: the simple source clip's if given,
    // otherwise the first by name, as the map is sorted. With inputs "B" and "A" that is "A".
    auto src = inputs_.find(kOfxImageEffectSimpleSourceClipName);
    const ImageSource* project = src != inputs_.end() ? src->second.get()
                                 : inputs_.empty()    ? nullptr
                                                      : inputs_.begin()->second.get();
    if (!project) throw HostError("the effect needs an input to render");
    width_ = project->width();
    height_ = project->height();
    const double first = project->isStill() ? 0.0 : project->firstFrame();
    const double last = project->isStill() ? 0.0 : project->lastFrame();

    for (const auto& c : effect_.clips()) {
        PropertySet& cp = c->props();
        ImageSource* s = sourceOf(*c);
        // The output clip has no source but counts as connected, because the host itself provides
        // its image.
        const bool connected = c->isOutput() || s;
        if (!connected && cp.getInt(kOfxImageClipPropOptional) == 0)
            throw HostError("the effect's clip " + c->name() + " is not optional: give it an input");
        cp.setInt(kOfxImageClipPropConnected, connected ? 1 : 0);
        if (!connected) continue;
        for (const char* name : {kOfxImageEffectPropPixelDepth, kOfxImageClipPropUnmappedPixelDepth})
            cp.setString(name, kOfxBitDepthFloat);
        for (const char* name : {kOfxImageEffectPropComponents, kOfxImageClipPropUnmappedComponents})
            cp.setString(name, kOfxImageComponentRGBA);
        const double fps = s ? s->frameRate() : project->frameRate();
        cp.setDouble(kOfxImageEffectPropFrameRate, fps);
        cp.setDouble(kOfxImageEffectPropUnmappedFrameRate, fps);
        // A still has no range of its own and takes the project's: beside a source of frames 1 to
        // 100 it is announced as 1 to 100. The output clip gets the project's range as well.
        const bool still = s ? s->isStill() : project->isStill();
        const double a = s && !still ? s->firstFrame() : first, b = s && !still ? s->lastFrame() : last;
        cp.setDoubles(kOfxImageEffectPropFrameRange, {a, b});
        cp.setDoubles(kOfxImageEffectPropUnmappedFrameRange, {a, b});
    }
    PropertySet& ip = effect_.props();
    ip.setDoubles(kOfxImageEffectPropProjectSize, {double(width_), double(height_)});
    ip.setDoubles(kOfxImageEffectPropProjectExtent, {double(width_), double(height_)});
    ip.setDouble(kOfxImageEffectInstancePropEffectDuration, last - first + 1.0);
    ip.setDouble(kOfxImageEffectPropFrameRate, project->frameRate());
    // Edits the plug-in makes before the first host change are reported at this time.
    changeTime_ = first;

    // Counted in floats, not bytes: a width of 1920 with a row padding of 8 pixels gives 1928 * 4
    // = 7712. kept_ below has no padding, so the two layouts differ whenever padding is set.
    stride_ = (width_ + host_.options().rowPadding) * 4;
    kept_.width = width_;
    kept_.height = height_;
    kept_.pixels.assign(static_cast<size_t>(width_) * height_ * 4, 0.0f);

    // created_ is set after this returns, because an instance whose creation failed must not get a
    // destroy action.
    runAction(kOfxActionCreateInstance, nullptr, nullptr, {kOfxStatOK, kOfxStatReplyDefault});
    created_ = true;
    // When a constructor throws, its object's destructor does not run, so the catch block has to
    // send the destroy action itself for an instance the plug-in has already created.
    try {
        // The results are declared with the host's own choices, so a plug-in that replies default
        // or sets nothing leaves valid answers to read back.
        PropertySet out("clip preferences", &host_);
        for (const auto& c : effect_.clips()) {
            out.declare(std::string("OfxImageClipPropComponents_") + c->name(), S, 1, kOfxImageComponentRGBA);
            out.declare(std::string("OfxImageClipPropDepth_") + c->name(), S, 1, kOfxBitDepthFloat);
            out.declare(std::string("OfxImageClipPropPAR_") + c->name(), D, 1, "1");
        }
        out.declare(kOfxImageEffectPropFrameRate, D, 1, std::to_string(project->frameRate()));
        out.declare(kOfxImageClipPropFieldOrder, S, 1, kOfxImageFieldNone);
        out.declare(kOfxImageEffectPropPreMultiplication, S, 1, kOfxImagePreMultiplied);
        out.declare(kOfxImageClipPropContinuousSamples, I, 1, "0");
        out.declare(kOfxImageEffectFrameVarying, I, 1, "0");
        runAction(kOfxImageEffectActionGetClipPreferences, nullptr, &out, {kOfxStatOK, kOfxStatReplyDefault});
        for (const auto& c : effect_.clips()) {
            const std::string depth = out.getString(std::string("OfxImageClipPropDepth_") + c->name());
            const std::string comps = out.getString(std::string("OfxImageClipPropComponents_") + c->name());
            if (depth != kOfxBitDepthFloat || comps != kOfxImageComponentRGBA)
                host_.strictReport("clip " + c->name() + " asks for " + depth + " " + comps +
                                   "; this host serves float RGBA only");
        }
        // Also delivers the edits made during the create action, which have been waiting in the
        // queue since then.
        reportPluginEdits();
    } catch (...) {
        created_ = false;
        {
            // Goes through plugin_.call without an accepted list and ignores the status, so that
            // the exception rethrown below stays the one the caller sees.
            ActionScope scope(*this, kOfxActionDestroyInstance);
            plugin_.call(kOfxActionDestroyInstance, effect_.handle(), nullptr, nullptr);
        }
        looseImages_.releaseLeftovers(kOfxActionDestroyInstance);
        throw;
    }
}

// Sends the destroy action while the members it may use are still alive, and compares the status
// here instead of passing runAction a list. Leftover images are released after the action, as the
// plug-in may still give some back during it.
Instance::~Instance() {
    if (created_) {
        ActionScope scope(*this, kOfxActionDestroyInstance);
        OfxStatus st = plugin_.call(kOfxActionDestroyInstance, effect_.handle(), nullptr, nullptr);
        if (st != kOfxStatOK && st != kOfxStatReplyDefault)
            host_.strictReport(std::string(kOfxActionDestroyInstance) + " returned " + statusName(st));
    }
    looseImages_.releaseLeftovers(kOfxActionDestroyInstance);
}

// Null means a clip without an input. The pointer is borrowed from inputs_, which keeps the source
// alive as long as the instance.
ImageSource* Instance::sourceOf(const Clip& clip) const {
    auto it = inputs_.find(clip.name());
    return it == inputs_.end() ? nullptr : it->second.get();
}

// The scope marks this instance and action as current while the plug-in runs, which is how
// getImage learns where it was called from. Only a render passes a target; for other actions it is
// null.
OfxStatus Instance::runAction(const char* action, PropertySet* in, PropertySet* out,
                              std::initializer_list<OfxStatus> accepted, RenderTarget* target) {
    ActionScope scope(*this, action, target);
    return plugin_.run(action, effect_.handle(), in, out, accepted);
}

Param& Instance::param(const std::string& name) {
    Param* p = effect_.params().find(name);
    if (!p) throw HostError("the effect has no parameter " + name);
    return *p;
}

// Sends the change as begin, changed and end, in that order; the outer two carry just the reason.
// The record goes into changes_ first, so it is there even when an action throws. This does not
// deliver edits the plug-in makes in reply: callers follow up with reportPluginEdits.
void Instance::instanceChanged(const std::string& type, const std::string& name, const char* reason, double time) {
    PropertySet edge("instance-changed bracket arguments", &host_);
    edge.declare(kOfxPropChangeReason, S, 1, reason);
    PropertySet in("instance-changed arguments", &host_);
    in.declare(kOfxPropType, S, 1, type);
    in.declare(kOfxPropName, S, 1, name);
    in.declare(kOfxPropChangeReason, S, 1, reason);
    in.declare(kOfxPropTime, D, 1, "0");
    in.setDouble(kOfxPropTime, time);
    in.declare(kOfxImageEffectPropRenderScale, D, 2, "1|1");
    changes_.push_back(ChangeRecord{type, name, reason, time});
    runAction(kOfxActionBeginInstanceChanged, &edge, nullptr, {kOfxStatOK, kOfxStatReplyDefault});
    runAction(kOfxActionInstanceChanged, &in, nullptr, {kOfxStatOK, kOfxStatReplyDefault});
    runAction(kOfxActionEndInstanceChanged, &edge, nullptr, {kOfxStatOK, kOfxStatReplyDefault});
}

// Queues the name and sends nothing, as the plug-in is still inside an action when it edits. A
// parameter set ten times before the next report is listed once, at its first place.
void Instance::pluginEdited(const std::string& name) {
    std::lock_guard<std::mutex> lock(editsMutex_);
    if (std::find(pendingEdits_.begin(), pendingEdits_.end(), name) == pendingEdits_.end())
        pendingEdits_.push_back(name);
}

void Instance::reportPluginEdits() {
    for (int round = 0;; ++round) {
        std::vector<std::string> edits;
        {
            // The queue is swapped out so that the lock is free while the actions run: an edit
            // made in reply comes back through pluginEdited, which takes the same lock and would
            // deadlock.
            std::lock_guard<std::mutex> lock(editsMutex_);
            edits.swap(pendingEdits_);
        }
        if (edits.empty()) return;
        // Checked after the empty test, so a chain of edits that settles in exactly 100 rounds
        // still passes.
        if (round == kMaxEditRounds)
            throw HostError("the plug-in keeps changing parameters in answer to its own changes");
        for (const std::string& name : edits)
            instanceChanged(kOfxTypeParameter, name, kOfxChangePluginEdited, changeTime_);
    }
}

// Turns text into a value of the parameter's type or throws; it does not change the parameter.
// Strings are kept as they are, booleans and choices become one number, and numeric types give one
// number per component.
ParamValue Instance::parseValue(const Param& p, const std::string& text) const {
    const ParamType& t = p.type();
    const std::string type = t.ofxType;
    const std::string name = p.name();
    auto bad = [&](const std::string& expected) {
        return HostError("value '" + text + "' does not fit parameter " + name + " (" + expected + ")");
    };
    ParamValue v;
    if (t.value == ValueKind::None) throw HostError("parameter " + name + " (" + type + ") holds no value");
    if (t.value == ValueKind::String) {
        if (type == kOfxParamTypeStrChoice) {
            const int n = p.props().dimensionOf(kOfxParamPropChoiceEnum);
            bool found = false;
            for (int i = 0; i < n; ++i) found = found || p.props().getString(kOfxParamPropChoiceEnum, i) == text;
            if (!found) throw bad("one of its options");
        }
        v.text = text;
        return v;
    }
    // The words are matched exactly, so "True" is refused.
    if (type == kOfxParamTypeBoolean) {
        static const char* kTrue[] = {"1", "true", "on", "yes"};
        static const char* kFalse[] = {"0", "false", "off", "no"};
        for (const char* s : kTrue)
            if (text == s) v.numbers = {1};
        for (const char* s : kFalse)
            if (text == s) v.numbers = {0};
        if (v.numbers.empty()) throw bad("true or false");
        return v;
    }
    // Names go before indices: with options "2", "4" and "8", the text "2" picks option 0, not
    // option 2.
    if (type == kOfxParamTypeChoice) {
        const int n = p.props().dimensionOf(kOfxParamPropChoiceOption);
        for (int i = 0; i < n; ++i)
            if (p.props().getString(kOfxParamPropChoiceOption, i) == text) v.numbers = {double(i)};
        if (v.numbers.empty()) {
            char* end = nullptr;
            long k = std::strtol(text.c_str(), &end, 10);
            // *end is non-zero when characters follow the number. Empty text needs its own test,
            // because strtol then stops right at the terminator and returns 0.
            if (text.empty() || *end || k < 0 || k >= n)
                throw bad("an option index from 0 to " + std::to_string(n - 1) + " or an option's name");
            v.numbers = {double(k)};
        }
        return v;
    }
    // Numbers: one per component, separated by commas, each inside the parameter's range.
    size_t start = 0;
    // A comma must follow each component but the last. With three components, "1,2" fails at i = 1
    // for want of a comma and "1,2,3,4" fails at i = 2 for having one.
    for (int i = 0; i < t.components; ++i) {
        size_t comma = text.find(',', start);
        if ((comma == std::string::npos) != (i == t.components - 1))
            throw bad(std::to_string(t.components) + " number(s) separated by commas");
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // After the last component comma is npos and this wraps to 0, which does no harm because
        // the loop ends there.
        start = comma + 1;
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so an older error would
        // otherwise be taken for this one.
        errno = 0;
        if (t.value == ValueKind::Int) {
            long k = std::strtol(part.c_str(), &end, 10);
            if (part.empty() || *end || errno || k < INT_MIN || k > INT_MAX) throw bad("whole numbers");
            // Bounds are read per component and both ends are allowed.
            const int lo = p.props().getInt(kOfxParamPropMin, i), hi = p.props().getInt(kOfxParamPropMax, i);
            if (k < lo || k > hi)
                throw HostError("value " + part + " of parameter " + name + " is outside its range " +
                                std::to_string(lo) + " to " + std::to_string(hi));
            v.numbers.push_back(double(k));
        } else {
            double d = std::strtod(part.c_str(), &end);
            if (part.empty() || *end) throw bad("numbers");
            const double lo = p.props().getDouble(kOfxParamPropMin, i), hi = p.props().getDouble(kOfxParamPropMax, i);
            if (d < lo || d > hi) {
                std::ostringstream msg;
                msg << "value " << part << " of parameter " << name << " is outside its range " << lo << " to " << hi;
                throw HostError(msg.str());
            }
            v.numbers.push_back(d);
        }
    }
    return v;
}

// The value is stored before the plug-in hears of it, so its handler reads the new one.
// changeTime_ is set first so that the edits it makes in reply carry the same time.
void Instance::setValue(const std::string& name, const ParamValue& value, double time) {
    Param& p = param(name);
    if (p.type().value == ValueKind::None)
        throw HostError("parameter " + name + " (" + p.type().ofxType + ") holds no value");
    p.setCurrent(value);
    changeTime_ = time;
    instanceChanged(kOfxTypeParameter, name, kOfxChangeUserEdited, time);
    reportPluginEdits();
}

// Parsing comes first, so text that does not fit throws with the parameter unchanged and the
// plug-in not notified.
void Instance::setValueText(const std::string& name, const std::string& text, double time) {
    setValue(name, parseValue(param(name), text), time);
}

// Follows the order of setValue, with the key's own time as the time of the change.
void Instance::setKey(const std::string& name, double keyTime, const ParamValue& value) {
    Param& p = param(name);
    if (p.type().value == ValueKind::None || p.props().getInt(kOfxParamPropAnimates) == 0)
        throw HostError("parameter " + name + " does not animate");
    p.setKey(keyTime, value);
    changeTime_ = keyTime;
    instanceChanged(kOfxTypeParameter, name, kOfxChangeUserEdited, keyTime);
    reportPluginEdits();
}

void Instance::setKeyText(const std::string& name, double keyTime, const std::string& text) {
    setKey(name, keyTime, parseValue(param(name), text));
}

// A button holds no value, so the change notice is all there is to send.
void Instance::press(const std::string& name, double time) {
    Param& p = param(name);
    if (std::string(p.type().ofxType) != kOfxParamTypePushButton)
        throw HostError("parameter " + name + " is not a push button");
    changeTime_ = time;
    instanceChanged(kOfxTypeParameter, name, kOfxChangeUserEdited, time);
    reportPluginEdits();
}

// Gives, per input clip, a flat list of first and last times: {4, 6} asks for times 4 to 6, and
// further pairs may follow. The answer starts as the requested time alone, which is what stays if
// the plug-in does not change it.
std::map<std::string, std::vector<double>> Instance::framesNeeded(double time) {
    std::map<std::string, std::vector<double>> result;
    PropertySet in("frames-needed arguments", &host_);
    in.declare(kOfxPropTime, D, 1, "0");
    in.setDouble(kOfxPropTime, time);
    PropertySet out("frames-needed results", &host_);
    for (const auto& c : effect_.clips()) {
        if (c->isOutput()) continue;
        out.declare(std::string("OfxImageClipPropFrameRange_") + c->name(), D, 0, "0|0");
        out.setDoubles(std::string("OfxImageClipPropFrameRange_") + c->name(), {time, time});
    }
    // Effects that do not declare temporal access are not asked and keep the default range.
    if (effect_.props().getInt(kOfxImageEffectPropTemporalClipAccess) != 0) {
        runAction(kOfxImageEffectActionGetFramesNeeded, &in, &out, {kOfxStatOK, kOfxStatReplyDefault});
        reportPluginEdits();
    }
    for (const auto& c : effect_.clips()) {
        if (c->isOutput()) continue;
        const std::string key = std::string("OfxImageClipPropFrameRange_") + c->name();
        std::vector<double> ranges;
        for (int i = 0; i < out.dimensionOf(key); ++i) ranges.push_back(out.getDouble(key, i));
        result[c->name()] = ranges;
    }
    return result;
}

// An OK status means the frame equals a clip's frame, while a default reply means it must be
// rendered. The time is preset to the requested one, so a plug-in that names just the clip points
// at the same moment.
Identity Instance::isIdentity(double time, const Rect& window) {
    PropertySet in("identity arguments", &host_);
    in.declare(kIdentityArgs);
    in.setDouble(kOfxPropTime, time);
    in.setInts(kOfxImageEffectPropRenderWindow, {window.x1, window.y1, window.x2, window.y2});
    PropertySet out("identity results", &host_);
    out.declare(kOfxPropName, S, 1, "");
    out.declare(kOfxPropTime, D, 1, "0");
    out.setDouble(kOfxPropTime, time);
    Identity id;
    id.identity =
        runAction(kOfxImageEffectActionIsIdentity, &in, &out, {kOfxStatOK, kOfxStatReplyDefault}) == kOfxStatOK;
    reportPluginEdits();
    if (id.identity) {
        id.clip = out.getString(kOfxPropName);
        id.time = out.getDouble(kOfxPropTime);
    }
    return id;
}

// The GPU entries stay switched off here; Metal is turned on in the render action's own arguments.
void Instance::beginSequence(double first, double last) {
    PropertySet in("begin-sequence arguments", &host_);
    in.declare(kSequenceArgs);
    in.declare(kGpuArgs);
    in.setDoubles(kOfxImageEffectPropFrameRange, {first, last});
    runAction(kOfxImageEffectActionBeginSequenceRender, &in, nullptr, {kOfxStatOK, kOfxStatReplyDefault});
}

void Instance::endSequence(double first, double last) {
    PropertySet in("end-sequence arguments", &host_);
    in.declare(kSequenceArgs);
    in.declare(kGpuArgs);
    in.setDoubles(kOfxImageEffectPropFrameRange, {first, last});
    runAction(kOfxImageEffectActionEndSequenceRender, &in, nullptr, {kOfxStatOK, kOfxStatReplyDefault});
}

FloatImage Instance::renderFrame(double time, const Rect& window, FloatImage start) {
    return renderFrame(time, window, std::move(start), nullptr);
}

// Renders the window into a copy of start and returns the whole frame, so pixels the render does
// not write keep their starting values. kept_ is not touched. An identity frame is copied from its
// input and the render action is skipped.
FloatImage Instance::renderFrame(double time, const Rect& window, FloatImage start, RenderReport* report) {
    // x2 and y2 are exclusive, so they may equal the frame's size. An empty window, with x1 equal
    // to x2, is allowed.
    if (window.x1 < 0 || window.y1 < 0 || window.x2 > width_ || window.y2 > height_ || window.x1 > window.x2 ||
        window.y1 > window.y2)
        throw HostError("render window " + rectText(window) + " does not lie inside the frame " + rectText(frame()));
    if (start.width != width_ || start.height != height_ ||
        start.pixels.size() != static_cast<size_t>(width_) * height_ * 4)
        throw HostError("a render starts from an image of the frame's size " + rectText(frame()));
    RenderTarget target(std::move(start), stride_, host_.pool());
    // Declared after target and therefore destroyed before it, so the reference is still valid
    // when the figures are copied out.
    struct Report {  // also when the render throws
        const RenderTarget& target;
        RenderReport* out;
        ~Report() {
            if (!out) return;
            out->abortQuestions = target.abortQuestions.load();
            out->actionMs = target.actionMs;
        }
    } reporting{target, report};
    const Identity id = isIdentity(time, window);
    if (id.identity)
        copyIdentity(id, time, window, target);
    else
        renderAction(time, window, target);
    return target.take();
}

// Renders on top of the kept picture, so a window covering part of the frame leaves the rest from
// earlier renders. keptMutex_ is not held while the plug-in works, so output can be read
// meanwhile. If the render throws, kept_ stays as it was.
void Instance::render(double time, const Rect& window) {
    struct Keep {  // also when the render throws
        Instance& instance;
        RenderReport report;
        ~Keep() {
            instance.lastAbortQuestions_.store(report.abortQuestions);
            instance.lastActionMs_.store(report.actionMs);
        }
    } keep{*this, {}};
    FloatImage done = renderFrame(time, window, keptCopy(), &keep.report);
    std::lock_guard<std::mutex> lock(keptMutex_);
    // The old picture's buffer is set aside for the next keptCopy, which saves allocating a frame
    // per render.
    spare_ = std::move(kept_.pixels);
    kept_ = std::move(done);
}

// A Metal render gets the driver's queue and its images as driver buffers; the output buffer is
// read back once the queue has finished the work the render committed, whether it failed or not.
void Instance::renderAction(double time, const Rect& window, RenderTarget& target) {
    PropertySet in("render arguments", &host_);
    in.declare(kRenderArgs);
    in.declare(kGpuArgs);
    in.setDouble(kOfxPropTime, time);
    in.setInts(kOfxImageEffectPropRenderWindow, {window.x1, window.y1, window.x2, window.y2});
    if (mtl::CommandQueue* queue = host_.metalQueue()) {
        in.setInt(kOfxImageEffectPropMetalEnabled, 1);
        in.setPointer(kOfxImageEffectPropMetalCommandQueue, queue);
        // finishRender copies the whole buffer back, not just the window, so the buffer has to
        // start from the target's pixels for those outside the window to survive.
        target.metal = newMetalBuffer(queue->device(), target.pixels.data(), target.pixels.size());
    }
    const auto start = std::chrono::steady_clock::now();
    try {
        // A default reply is not accepted here, unlike for the other actions: no picture would
        // have been made.
        runAction(kOfxImageEffectActionRender, &in, nullptr, {kOfxStatOK}, &target);
    } catch (...) {
        // Work the plug-in has committed may still be writing to the buffer when the action fails,
        // so the wait is needed on this path too.
        finishRender(target, start);
        throw;
    }
    finishRender(target, start);
    reportPluginEdits();
}

// Waits before stopping the clock, so actionMs includes the GPU's work and the pixels are final
// when copied. Letting go of the buffer comes last, after the copy.
void Instance::finishRender(RenderTarget& target, std::chrono::steady_clock::time_point start) {
    if (target.metal) host_.metalQueue()->waitUntilIdle();
    target.actionMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!target.metal) return;
    if (!target.pixels.empty())
        std::memcpy(target.pixels.data(), target.metal->contents(), target.pixels.size() * sizeof(float));
    target.metal.reset();
}

// Stands in for a render by copying the named clip's frame. The identity's time is rounded down to
// a frame, so 4.5 takes frame 4. An unknown clip, one without an input or an absent frame throws.
void Instance::copyIdentity(const Identity& id, double time, const Rect& window, RenderTarget& target) {
    Clip* clip = effect_.findClip(id.clip);
    ImageSource* src = clip ? sourceOf(*clip) : nullptr;
    if (!src)
        throw HostError("the identity at time " + std::to_string(time) + " names clip '" + id.clip +
                        "', which has no input");
    int f = 0;
    std::shared_ptr<const FloatImage> img = frameAt(id.time, &f) ? src->frame(f) : nullptr;
    if (!img)
        throw HostError("the identity names frame " + std::to_string(id.time) + " of clip " + id.clip +
                        ", which its input does not have");
    const auto start = std::chrono::steady_clock::now();
    // The source may be smaller than the frame: with a 1280 wide source in a 1920 wide window,
    // columns from 1280 on keep the starting pixels. Target rows may be padded, source rows are
    // packed, hence the two index formulas.
    for (int y = window.y1; y < std::min(window.y2, img->height); ++y)
        for (int x = window.x1; x < std::min(window.x2, img->width); ++x)
            std::memcpy(&target.pixels[static_cast<size_t>(y) * target.stride + x * 4],
                        &img->pixels[(static_cast<size_t>(y) * img->width + x) * 4], 4 * sizeof(float));
    target.actionMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Takes over the spare buffer if there is one and overwrites all of it. After the first render it
// already has the right size, so resize does nothing. spare_ is left empty until render refills
// it.
FloatImage Instance::keptCopy() {
    std::lock_guard<std::mutex> lock(keptMutex_);
    FloatImage copy;
    copy.width = kept_.width;
    copy.height = kept_.height;
    copy.pixels = std::move(spare_);
    copy.pixels.resize(kept_.pixels.size());
    copyRows(host_.pool(), copy.pixels.data(), kept_.width * 4, kept_.pixels.data(), kept_.width * 4, kept_.width,
             kept_.height);
    return copy;
}

FloatImage Instance::output() const {
    std::lock_guard<std::mutex> lock(keptMutex_);
    return kept_;
}

void Instance::clearOutput(float value) {
    std::lock_guard<std::mutex> lock(keptMutex_);
    std::fill(kept_.pixels.begin(), kept_.pixels.end(), value);
}

// The images of an action belong to it; the output image of a render is the render's own
// target. Outside a render the output image is one of its own, cleared.
OfxStatus Instance::getImage(Clip& clip, double time, OfxPropertySetHandle* handle) {
    if (!handle) return kOfxStatErrBadHandle;
    *handle = nullptr;
    if (clip.props().getInt(kOfxImageClipPropConnected) == 0) return kOfxStatFailed;
    ActionScope* scope = ActionScope::current();
    // A scope of another instance is ignored: its target and image list do not belong to this
    // effect.
    if (scope && &scope->instance() != this) scope = nullptr;
    RenderTarget* target = scope ? scope->target() : nullptr;
    // Owned here until keep takes it over, so the early returns below free it. An image fetched
    // inside an action goes to that action's scope, others to looseImages_.
    auto image = std::make_unique<HostImage>(&host_);
    int w = width_, h = height_, stride = stride_;
    void* data = nullptr;
    // The plug-in writes straight into the render's target. For Metal the data pointer is the
    // buffer object, not the address of its pixels.
    if (clip.isOutput() && target) {
        data = target->metal ? static_cast<void*>(target->metal.get()) : target->pixels.data();
        stride = target->stride;
    } else {
        std::shared_ptr<const FloatImage> frame;
        if (!clip.isOutput()) {
            int f = 0;
            // A decode failure becomes a status here, because a C++ exception must not travel
            // through the plug-in's C interface.
            try {
                frame = frameAt(time, &f) ? sourceOf(clip)->frame(f) : nullptr;
            } catch (const HostError& e) {
                host_.message("error", e.what());  // the reason the plug-in's render then fails
                return kOfxStatFailed;
            }
            if (!frame) return kOfxStatFailed;
            // A source is served at its own size, which may differ from the project's.
            w = frame->width;
            h = frame->height;
            stride = (w + host_.options().rowPadding) * 4;
        }
        mtl::Device* device = host_.metalQueue() ? host_.metalQueue()->device() : nullptr;
        // A source frame in the host's own layout goes over without a copy; padded rows and
        // driver buffers are images of their own.
        if (frame && !device && stride == w * 4)
            data = image->share(std::move(frame));
        else
            data = image->fill(device, host_.pool(), w, h, stride, frame ? frame->pixels.data() : nullptr);
    }
    PropertySet& ip = image->props;
    ip.declare(imageProps());
    ip.setPointer(kOfxImagePropData, data);
    ip.setInts(kOfxImagePropBounds, {0, 0, w, h});
    ip.setInts(kOfxImagePropRegionOfDefinition, {0, 0, w, h});
    // Bytes, so the float count is multiplied by 4: a stride of 7712 floats gives 30848. It is
    // positive because row 0 in memory is the bottom row.
    ip.setInt(kOfxImagePropRowBytes, stride * static_cast<int>(sizeof(float)));
    // The serial makes the identifier differ on each fetch, even for the same clip and time.
    ip.setString(kOfxImagePropUniqueIdentifier,
                 clip.name() + "@" + std::to_string(time) + "#" + std::to_string(++imageSerial_));
    *handle = (scope ? scope->images() : looseImages_).keep(std::move(image));
    return kOfxStatOK;
}

// Clips start at the origin and have one size at all times, so the time is ignored. An input clip
// without a source gives an empty rectangle.
OfxRectD Instance::regionOfDefinition(Clip& clip, double) const {
    OfxRectD r{0, 0, 0, 0};
    if (clip.isOutput()) {
        r.x2 = width_;
        r.y2 = height_;
    } else if (ImageSource* s = sourceOf(clip)) {
        r.x2 = s->width();
        r.y2 = s->height();
    }
    return r;
}

}  // namespace ofxhost
