/*
 * Picks one image-effect plug-in out of a bundle and drives it through its C main entry.
 * Construction selects the entry, hands it the host, then sends load and describe, which fills
 * descriptor_. describeInContext starts from that descriptor's properties and keeps one Effect per
 * context in contexts_. Load and both describe actions go through run, which turns an unaccepted
 * status into HostError, while unload goes through call, which hands the status back so that
 * cleanup can finish.
 */
#include "Plugin.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "ofxImageEffect.h"
#include "Status.h"

namespace ofxhost {

namespace {

constexpr PropKind S = PropKind::String;

}  // namespace

// Gathers the usable entries first, then chooses: without an identifier the bundle must hold
// exactly one, otherwise one must match. Throws HostError when the choice fails or when load or
// describe is refused.
Plugin::Plugin(Host& host, const std::string& bundlePath, const std::string& identifier) : host_(host) {
    bundle_ = std::make_unique<Bundle>(bundlePath, host.ofxHost());
    const int n = bundle_->count();
    std::vector<OfxPlugin*> effects;
    for (int i = 0; i < n; ++i) {
        OfxPlugin* p = bundle_->plugin(i);
        // strcmp and the strings built from pluginIdentifier need non-null text, and setHost and
        // mainEntry are called later without another check, so incomplete entries are dropped
        // here.
        if (p && p->pluginApi && std::strcmp(p->pluginApi, kOfxImageEffectPluginApi) == 0 && p->apiVersion == 1 &&
            p->pluginIdentifier && p->setHost && p->mainEntry)
            effects.push_back(p);
    }
    if (effects.empty()) throw HostError(bundle_->binaryPath() + " holds no image-effect plug-in");
    if (identifier.empty()) {
        if (effects.size() > 1) {
            std::string ids;
            for (OfxPlugin* p : effects) ids += std::string(ids.empty() ? "" : ", ") + p->pluginIdentifier;
            throw HostError(bundle_->binaryPath() + " holds several image-effect plug-ins (" + ids +
                            "): pick one by identifier");
        }
        plugin_ = effects.front();
    } else {
        // There is no break, so if two entries share the identifier the later one is taken.
        for (OfxPlugin* p : effects)
            if (identifier == p->pluginIdentifier) plugin_ = p;
        if (!plugin_) throw HostError(bundle_->binaryPath() + " holds no image-effect plug-in " + identifier);
    }
    identifier_ = plugin_->pluginIdentifier;
    major_ = plugin_->pluginVersionMajor;
    minor_ = plugin_->pluginVersionMinor;

    // The host goes in before load, so the plug-in can already reach it while handling that
    // action.
    plugin_->setHost(host.ofxHost());
    run(kOfxActionLoad, nullptr, nullptr, nullptr, {kOfxStatOK, kOfxStatReplyDefault});
    loaded_ = true;
    try {
        descriptor_ = std::make_unique<Effect>("effect descriptor", &host_);
        descriptor_->props().setString(kOfxPluginPropFilePath, bundle_->bundlePath());
        descriptor_->setDescribing(true);
        run(kOfxActionDescribe, descriptor_->handle(), nullptr, nullptr, {kOfxStatOK});
        descriptor_->setDescribing(false);
    } catch (...) {
        // The destructor does not run when a constructor throws, so a loaded plug-in has to be
        // unloaded here. Using call instead of run keeps a bad unload status from replacing the
        // exception in flight.
        call(kOfxActionUnload, nullptr, nullptr, nullptr);
        throw;
    }
}

Plugin::~Plugin() {
    // The effects go before unload is sent. bundle_ is a member, so it outlives this body and the
    // main entry can still be called.
    contexts_.clear();
    descriptor_.reset();
    if (loaded_) {
        OfxStatus st = call(kOfxActionUnload, nullptr, nullptr, nullptr);
        if (st != kOfxStatOK && st != kOfxStatReplyDefault)
            host_.err() << "ofxrender: " << kOfxActionUnload << " failed: " << statusName(st) << "\n";
    }
}

std::vector<std::string> Plugin::contexts() const {
    std::vector<std::string> out;
    const int n = descriptor_->props().dimensionOf(kOfxImageEffectPropSupportedContexts);
    for (int i = 0; i < n; ++i) out.push_back(descriptor_->props().getString(kOfxImageEffectPropSupportedContexts, i));
    return out;
}

std::string Plugin::defaultContext() const {
    const auto cs = contexts();
    for (const char* c : {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral})
        if (std::find(cs.begin(), cs.end(), c) != cs.end()) return c;
    throw HostError("the plug-in offers neither the filter nor the general context");
}

Effect& Plugin::describeInContext(const std::string& context) {
    auto it = contexts_.find(context);
    if (it != contexts_.end()) return *it->second;
    const auto cs = contexts();
    if (std::find(cs.begin(), cs.end(), context) == cs.end())
        throw HostError("the plug-in does not offer the context " + context);
    // Being offered by the plug-in is not enough; the host must know the context too. Keep this
    // pair in step with the contexts listed in hostDescriptorProps.
    const auto hostContexts = {std::string(kOfxImageEffectContextFilter), std::string(kOfxImageEffectContextGeneral)};
    if (std::find(hostContexts.begin(), hostContexts.end(), context) == hostContexts.end())
        throw HostError("this host offers only the filter and general contexts, not " + context);
    auto effect = std::make_unique<Effect>("effect descriptor (" + context + ")", descriptor_->props());
    PropertySet in("describe-in-context arguments", &host_);
    in.declare(kOfxImageEffectPropContext, S, 1, context);
    effect->setDescribing(true);
    run(kOfxImageEffectActionDescribeInContext, effect->handle(), &in, nullptr, {kOfxStatOK});
    effect->setDescribing(false);
    // Reached just after an accepted status, so a failed description is not kept and the next
    // request asks the plug-in again.
    return *(contexts_[context] = std::move(effect));
}

OfxStatus Plugin::call(const char* action, const void* handle, PropertySet* in, PropertySet* out) {
    try {
        // The handle is simply the address of the PropertySet; the property suite casts it back. A
        // null set stays a null handle.
        return plugin_->mainEntry(action, handle, reinterpret_cast<OfxPropertySetHandle>(in),
                                  reinterpret_cast<OfxPropertySetHandle>(out));
    } catch (...) {
        host_.strictReport(std::string(action) + " let an exception escape through the C interface");
        return kOfxStatFailed;
    }
}

OfxStatus Plugin::run(const char* action, const void* handle, PropertySet* in, PropertySet* out,
                      std::initializer_list<OfxStatus> accepted) {
    const OfxStatus st = call(action, handle, in, out);
    if (std::find(accepted.begin(), accepted.end(), st) == accepted.end())
        throw HostError(std::string(action) + " failed: " + statusName(st));
    return st;
}

}  // namespace ofxhost
