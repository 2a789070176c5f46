/*
 * Builds an effect on freshly declared or copied properties and looks up its clips by name; the
 * parameter set is handed the effect's own property set.
 */
#include "Effect.h"

#include "PropertyTables.h"

namespace ofxhost {

Effect::Effect(const std::string& what, Reporter* reporter) : props_(what, reporter), params_(&props_) {
    props_.declare(effectDescriptorProps());
}

Effect::Effect(const std::string& what, const PropertySet& props) : props_(props), params_(&props_) {
    props_.setWhat(what);
}

Clip* Effect::findClip(const std::string& name) const {
    for (const auto& c : clips_)
        if (c->name() == name) return c.get();
    return nullptr;
}

}  // namespace ofxhost
