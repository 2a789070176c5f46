/*
 * Describes the effect to the host and builds its instances. The host first gets the labels,
 * contexts and capability flags, then the clips and parameters, made in one walk over kParamDefs
 * in table order. In that walk a group row opens a group, and any other row becomes a descriptor
 * of its own kind, parented to the latest group if it asks for one and placed on a single page.
 * The plugin constructor later fetches clips and parameters by the same names, so what is defined
 * here must cover what is fetched there.
 */
#include "OrvaneMolvyFactory.h"

#include <string>

#include "OrvaneMolvyPlugin.h"
#include "ParamTable.h"
#include "Presets.h"
#include "PresetFolder.h"

const char* const kOrvaneMolvyPluginId = "com.orvanekestrin.OrvaneMolvy";

namespace {

const char* const kDescription =
    "Stylized Metal image renderer with molvy grids, word streams, mosaic, scan lines, hologram, spectral CRT and a "
    "source-driven procedural particle field. Includes dissolve, turbulence, chromatic split, temporal echo and deep "
    "glow.";

// Lets a row leave out its short or long label: a null cannot be turned into a std::string, so the
// fallback stands in.
const char* orDefault(const char* text, const char* fallback) { return text ? text : fallback; }

// With the label "Open Preset Folder", the short label "Open Folder" and a null long label, the
// long one becomes "Open Preset Folder".
template <class Descriptor>
void setLabels(Descriptor* d, const ParamDef& def) {
    d->setLabels(def.label, orDefault(def.shortLabel, def.label), orDefault(def.longLabel, def.label));
}

// The texts arrive as std::string, so the row behind them must give a non-null label and hint. One
// label serves all three lengths, and the slider spans the full permitted range.
OFX::DoubleParamDescriptor* defineDoubleParam(OFX::ImageEffectDescriptor& desc, const std::string& name,
                                              const std::string& label, const std::string& hint, double def, double min,
                                              double max, OFX::GroupParamDescriptor* parent) {
    OFX::DoubleParamDescriptor* p = desc.defineDoubleParam(name);
    p->setLabels(label, label, label);
    p->setHint(hint);
    p->setDefault(def);
    p->setRange(min, max);
    p->setIncrement(0.01);
    p->setDisplayRange(min, max);
    if (parent) p->setParent(*parent);
    return p;
}

OFX::IntParamDescriptor* defineIntParam(OFX::ImageEffectDescriptor& desc, const std::string& name,
                                        const std::string& label, const std::string& hint, int def, int min, int max,
                                        OFX::GroupParamDescriptor* parent) {
    OFX::IntParamDescriptor* p = desc.defineIntParam(name);
    p->setLabels(label, label, label);
    p->setHint(hint);
    p->setDefault(def);
    p->setRange(min, max);
    p->setDisplayRange(min, max);
    if (parent) p->setParent(*parent);
    return p;
}

void defineClips(OFX::ImageEffectDescriptor& desc) {
    OFX::ClipDescriptor* src = desc.defineClip(kOfxImageEffectSimpleSourceClipName);
    src->addSupportedComponent(OFX::ePixelComponentRGBA);
    // Echo and Posterize Time read the source at times other than the render time, which a clip
    // has to declare.
    src->setTemporalClipAccess(true);
    // The frame is rendered as a whole before its rows are handed out, so partial images would not
    // do.
    src->setSupportsTiles(false);
    src->setIsMask(false);

    OFX::ClipDescriptor* out = desc.defineClip(kOfxImageEffectOutputClipName);
    out->addSupportedComponent(OFX::ePixelComponentRGBA);
    out->setSupportsTiles(false);

    OFX::ClipDescriptor* mask = desc.defineClip(kClipMask);
    mask->addSupportedComponent(OFX::ePixelComponentRGBA);
    mask->setTemporalClipAccess(false);
    mask->setSupportsTiles(false);
    // A render without a mask is valid; PackedInputs accepts a null mask image.
    mask->setOptional(true);
    mask->setIsMask(true);
}

// Defines one row that is not a group and returns its descriptor for the page. The kind decides
// which fields of the row are read.
OFX::ParamDescriptor* defineLeaf(OFX::ImageEffectDescriptor& desc, const ParamDef& def,
                                 OFX::GroupParamDescriptor* parent) {
    switch (def.kind) {
        case ParamKind::Double:
            return defineDoubleParam(desc, def.name, def.label, def.hint, def.def[0], def.min, def.max, parent);
        case ParamKind::Int:
            // The table keeps its numbers as doubles; whole values such as 24 in the range 2 to
            // 256 survive the cast exactly.
            return defineIntParam(desc, def.name, def.label, def.hint, static_cast<int>(def.def[0]),
                                  static_cast<int>(def.min), static_cast<int>(def.max), parent);
        case ParamKind::Choice: {
            OFX::ChoiceParamDescriptor* p = desc.defineChoiceParam(def.name);
            setLabels(p, def);
            if (def.hint) p->setHint(def.hint);
            if (def.options) {
                // The list carries no length, so the walk ends at its null entry. An option's
                // position, counted from 0, is the parameter's value.
                for (const char* const* o = def.options; *o; ++o) p->appendOption(*o, "");
            } else {
                // The look chooser: "- Select -", then one option per row of the looks table.
                p->appendOption("- Select -", "");
                // kPresets[i] becomes option i + 1, an offset that changedParam takes off again.
                for (size_t i = 0; i < kPresetCount; ++i) p->appendOption(kPresets[i].name, "");
            }
            // Set after the options are appended, so the index points at one that exists.
            p->setDefault(static_cast<int>(def.def[0]));
            // A look is applied when changedParam runs, not at render time, so keyframes on the
            // chooser would not be followed.
            if (!def.options) p->setAnimates(false);
            if (parent) p->setParent(*parent);
            return p;
        }
        case ParamKind::Boolean: {
            OFX::BooleanParamDescriptor* p = desc.defineBooleanParam(def.name);
            setLabels(p, def);
            p->setDefault(def.def[0] != 0.0);
            if (parent) p->setParent(*parent);
            return p;
        }
        case ParamKind::RGB: {
            OFX::RGBParamDescriptor* p = desc.defineRGBParam(def.name);
            setLabels(p, def);
            p->setDefault(def.def[0], def.def[1], def.def[2]);
            if (parent) p->setParent(*parent);
            return p;
        }
        case ParamKind::String: {
            OFX::StringParamDescriptor* p = desc.defineStringParam(def.name);
            setLabels(p, def);
            if (def.hint) p->setHint(def.hint);
            // NotSet matches neither test and leaves the descriptor's own string type in place.
            if (def.stringMode == StringMode::SingleLine) p->setStringType(OFX::eStringTypeSingleLine);
            if (def.stringMode == StringMode::FilePath) p->setStringType(OFX::eStringTypeFilePath);
            // A null default means the folder is worked out while describing, not fixed in the
            // table.
            p->setDefault(def.stringDefault ? std::string(def.stringDefault) : defaultPresetFolder());
            if (parent) p->setParent(*parent);
            return p;
        }
        case ParamKind::PushButton: {
            OFX::PushButtonParamDescriptor* p = desc.definePushButtonParam(def.name);
            setLabels(p, def);
            if (parent) p->setParent(*parent);
            return p;
        }
        // describeInContext handles groups itself and does not pass them here.
        case ParamKind::Group:
            break;
    }
    return nullptr;
}

}  // namespace

// The numbers are the major version, 1, and the minor version, 17.
OrvaneMolvyFactory::OrvaneMolvyFactory() : OFX::PluginFactoryHelper<OrvaneMolvyFactory>(kOrvaneMolvyPluginId, 1, 17) {}

void OrvaneMolvyFactory::load() {}

void OrvaneMolvyFactory::unload() {}

void OrvaneMolvyFactory::describe(OFX::ImageEffectDescriptor& desc) {
    desc.setLabels("Orvane Molvy", "Orvane Molvy", "Orvane Molvy");
    desc.setPluginGrouping("OrvaneKestrin");
    desc.setPluginDescription(kDescription);
    desc.addSupportedContext(OFX::eContextFilter);
    desc.addSupportedContext(OFX::eContextGeneral);
    // Float is the one depth offered; render() checks the Output clip's depth again.
    desc.addSupportedBitDepth(OFX::eBitDepthFloat);
    desc.setSingleInstance(false);
    desc.setHostFrameThreading(false);
    desc.setSupportsMultiResolution(false);
    desc.setSupportsTiles(false);
    desc.setTemporalClipAccess(true);
    desc.setSupportsMultipleClipPARs(false);
    // The host may run several renders at once, so render() keeps its working state in a local
    // MolvyProcessor.
    desc.setRenderThreadSafety(OFX::eRenderFullySafe);
    desc.setSupportsMetalRender(true);
    desc.setNoSpatialAwareness(false);
    // A host without the icon property still gets a complete description.
    try {
        desc.getPropertySet().propSetString(kOfxPropIcon, "OrvaneMolvy.png", 0, true);
        desc.getPropertySet().propSetString(kOfxPropIcon, "OrvaneMolvy.png", 1, true);
    } catch (...) {}
}

void OrvaneMolvyFactory::describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
    defineClips(desc);
    OFX::PageParamDescriptor* page = desc.definePageParam("Controls");
    // Stays null until the first group row; the preset row comes before it and has no parent.
    OFX::GroupParamDescriptor* group = nullptr;
    for (size_t i = 0; i < kParamDefCount; ++i) {
        const ParamDef& def = kParamDefs[i];
        if (def.kind == ParamKind::Group) {
            // From here on this is the parent of the rows that ask for one, so moving a row in the
            // table can move it to another group.
            group = desc.defineGroupParam(def.name);
            group->setLabels(def.label, def.label, def.label);
            group->setOpen(def.groupOpen);
            continue;
        }
        // Mix follows the Glow rows but has inGroup false, so it lands on the page root and not in
        // Glow.
        OFX::ParamDescriptor* p = defineLeaf(desc, def, def.inGroup ? group : nullptr);
        // defineLeaf returns a descriptor for each kind but Group. A new kind needs its own case
        // there, or this would dereference null.
        page->addChild(*p);
    }
}

OFX::ImageEffect* OrvaneMolvyFactory::createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) {
    return new OrvaneMolvyPlugin(handle);
}

namespace OFX {
namespace Plugin {
void getPluginIDs(OFX::PluginFactoryArray& ids) {
    // The list keeps the factory's address, so the object must outlive this call; hence static.
    static OrvaneMolvyFactory orvaneMolvy;
    ids.push_back(&orvaneMolvy);
}
}  // namespace Plugin
}  // namespace OFX
