/*
 * Builds clips in two stages: a descriptor whose label starts out as its name, then instance clips
 * that copy the descriptor's properties and declare the instance's own on top.
 */
#include "Clip.h"

#include "ofxImageEffect.h"
#include "PropertyTables.h"

namespace ofxhost {

Clip::Clip(const std::string& name, Reporter* reporter) : name_(name), props_("clip descriptor " + name, reporter) {
    props_.declare(clipDescriptorProps());
    props_.setString(kOfxPropName, name);
    props_.setString(kOfxPropLabel, name);
}

Clip::Clip(const Clip& descriptor, Instance* owner)
    : name_(descriptor.name_), props_(descriptor.props_), owner_(owner) {
    props_.setWhat("clip " + name_);
    props_.declare(clipInstanceProps());
}

bool Clip::isOutput() const { return name_ == kOfxImageEffectOutputClipName; }

}  // namespace ofxhost
