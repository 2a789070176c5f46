#include "OfxRender.h"

#include <cmath>
#include <thread>

#include "CommandLine.h"
#include "DescribeJson.h"
#include "Effect.h"
#include "ofxGPURender.h"
#include "ofxImageEffect.h"
#include "Status.h"

namespace ofxhost {

namespace {

// The clip a --mask input goes to: the one declared as a mask, else one named "Mask".
std::string maskClip(const Effect& desc) {
    for (const auto& c : desc.clips())
        if (!c->isOutput() && c->props().getInt(kOfxImageClipPropIsMask) != 0) return c->name();
    if (desc.findClip("Mask")) return "Mask";
    throw HostError("the effect has no mask clip");
}

int render(const Options& o, Plugin& plugin, const std::string& context, std::ostream& out) {
    std::map<std::string, std::shared_ptr<ImageSource>> inputs;
    inputs[kOfxImageEffectSimpleSourceClipName] = std::make_shared<ImageSource>(o.input);
    if (!o.mask.empty()) inputs[maskClip(plugin.describeInContext(context))] = std::make_shared<ImageSource>(o.mask);

    std::vector<double> times;
    if (o.frames)
        for (int f = o.frames->first; f <= o.frames->second; ++f) times.push_back(f);
    else
        times.push_back(*o.time);
    if (times.size() > 1 && !hasFramePlaceholder(o.output))
        throw HostError("--output needs a frame number such as %04d to hold several frames");

    Instance instance(plugin, context, inputs);
    for (const Edit& e : o.edits) {
        switch (e.kind) {
        case Edit::Set: instance.setValueText(e.name, e.value, times.front()); break;
        case Edit::Key: instance.setKeyText(e.name, e.time, e.value); break;
        case Edit::Press: instance.press(e.name, times.front()); break;
        }
    }
    const Rect window = o.window ? *o.window : instance.frame();
    instance.beginSequence(times.front(), times.back());
    for (double t : times) {
        instance.framesNeeded(t);
        instance.clearOutput();
        instance.render(t, window);
        const std::string path = formatFrame(o.output, static_cast<int>(std::floor(t)));
        writeImageFile(path, instance.output());
        out << path << "\n";
    }
    instance.endSequence(times.front(), times.back());
    return 0;
}

}  // namespace

int runOfxRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o;
    try {
        o = parseCommandLine(args);
    } catch (const HostError& e) {
        err << "ofxrender: " << e.what() << "\n";
        return 2;
    }
    if (o.help) {
        out << usageText();
        return 0;
    }
    try {
        HostOptions ho;
        ho.threads = o.threads ? o.threads : std::max(1u, std::thread::hardware_concurrency());
        ho.strict = o.strict;
        ho.err = &err;
        ho.rowPadding = o.rowPadding;
        ho.metal = o.metal;
        Host host(ho);
        host.setAbortAfter(o.abortAfter);
        Plugin plugin(host, o.plugin, o.identifier);
        const std::string context = o.context.empty() ? plugin.defaultContext() : o.context;
        if (o.describe) {
            writeDescription(out, plugin, context);
            return 0;
        }
        // A careful host enables Metal only for an effect that says it renders with it.
        if (o.metal && plugin.descriptor().props().getString(kOfxImageEffectPropMetalRenderSupported) != "true")
            throw HostError(plugin.identifier() + " does not support Metal rendering");
        return render(o, plugin, context, out);
    } catch (const std::exception& e) {
        err << "ofxrender: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace ofxhost
