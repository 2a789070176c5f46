/*
 * Has the plug-in describe itself in one context and streams the result as a single JSON object.
 * The effect's and the clips' property sets are written whole, each property under its own OFX
 * name, while parameters get short keys chosen here. The writer is passed down by reference, so
 * the order of calls is the order of the output, and each begin needs its end.
 */
#include "DescribeJson.h"

#include "Json.h"
#include "ofxImageEffect.h"
#include "ofxParam.h"

namespace ofxhost {

namespace {

// Only the vector that matches the kind is read. A fixedOne entry becomes a bare value and must
// hold exactly one element to follow its key; other entries become an array even with one element
// or none, so a reader can tell their shape in advance.
void writeEntry(JsonWriter& w, const PropertySet::Entry& e) {
    const size_t n = e.kind == PropKind::Int      ? e.ints.size()
                     : e.kind == PropKind::Double ? e.doubles.size()
                     : e.kind == PropKind::String ? e.strings.size()
                                                  : e.pointers.size();
    if (!e.fixedOne) w.beginArray();
    for (size_t i = 0; i < n; ++i) {
        switch (e.kind) {
            case PropKind::Int:
                w.value(e.ints[i]);
                break;
            case PropKind::Double:
                w.value(e.doubles[i]);
                break;
            case PropKind::String:
                w.value(e.strings[i]);
                break;
            case PropKind::Pointer:
                // An address means nothing outside this process, so only whether one is set is
                // written.
                e.pointers[i] ? w.value("pointer") : w.null();
                break;
        }
    }
    if (!e.fixedOne) w.endArray();
}

void writeProps(JsonWriter& w, const PropertySet& props) {
    w.beginObject();
    for (const auto& e : props.entries()) {
        w.key(e.name);
        writeEntry(w, e);
    }
    w.endObject();
}

// One property under a short key, when the parameter declares it.
void field(JsonWriter& w, const PropertySet& props, const char* key, const char* name) {
    for (const auto& e : props.entries()) {
        if (e.name != name) continue;
        w.key(key);
        writeEntry(w, e);
    }
}

void writeParam(JsonWriter& w, const Param& p) {
    const PropertySet& props = p.props();
    const std::string type = p.type().ofxType;
    w.beginObject();
    w.key("name").value(p.name());
    w.key("type").value(type);
    field(w, props, "label", kOfxPropLabel);
    field(w, props, "shortLabel", kOfxPropShortLabel);
    field(w, props, "longLabel", kOfxPropLongLabel);
    field(w, props, "hint", kOfxParamPropHint);
    field(w, props, "scriptName", kOfxParamPropScriptName);
    field(w, props, "parent", kOfxParamPropParent);
    // A boolean's default is kept as an int; it is written as true or false instead of 0 or 1.
    if (type == kOfxParamTypeBoolean) {
        w.key("default").value(props.getInt(kOfxParamPropDefault) != 0);
    } else {
        field(w, props, "default", kOfxParamPropDefault);
    }
    field(w, props, "min", kOfxParamPropMin);
    field(w, props, "max", kOfxParamPropMax);
    field(w, props, "displayMin", kOfxParamPropDisplayMin);
    field(w, props, "displayMax", kOfxParamPropDisplayMax);
    field(w, props, "increment", kOfxParamPropIncrement);
    field(w, props, "digits", kOfxParamPropDigits);
    field(w, props, "doubleType", kOfxParamPropDoubleType);
    field(w, props, "dimensionLabels", kOfxParamPropDimensionLabel);
    field(w, props, "options", kOfxParamPropChoiceOption);
    field(w, props, "children", kOfxParamPropPageChild);
    // These flags go through getInt to become true or false, which field() would not do, so has()
    // takes over its check for undeclared properties.
    if (props.has(kOfxParamPropGroupOpen)) w.key("open").value(props.getInt(kOfxParamPropGroupOpen) != 0);
    if (props.has(kOfxParamPropAnimates)) w.key("animates").value(props.getInt(kOfxParamPropAnimates) != 0);
    field(w, props, "stringMode", kOfxParamPropStringMode);
    if (props.has(kOfxParamPropEvaluateOnChange))
        w.key("evaluateOnChange").value(props.getInt(kOfxParamPropEvaluateOnChange) != 0);
    w.key("secret").value(props.getInt(kOfxParamPropSecret) != 0);
    w.key("enabled").value(props.getInt(kOfxParamPropEnabled) != 0);
    w.endObject();
}

}  // namespace

void writeDescription(std::ostream& out, Plugin& plugin, const std::string& context) {
    // Describing comes before the first write, so if it throws, out is left without half an
    // object.
    Effect& effect = plugin.describeInContext(context);
    JsonWriter w(out);
    w.beginObject();
    w.key("identifier").value(plugin.identifier());
    w.key("version")
        .beginArray()
        .value(static_cast<int>(plugin.versionMajor()))
        .value(static_cast<int>(plugin.versionMinor()))
        .endArray();
    w.key("context").value(context);
    w.key("properties");
    writeProps(w, effect.props());
    w.key("clips").beginArray();
    for (const auto& c : effect.clips()) {
        w.beginObject();
        w.key("name").value(c->name());
        w.key("properties");
        writeProps(w, c->props());
        w.endObject();
    }
    w.endArray();
    w.key("parameters").beginArray();
    for (const auto& p : effect.params().params()) writeParam(w, *p);
    w.endArray();
    w.endObject();
}

}  // namespace ofxhost
