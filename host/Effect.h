// The effect behind an image-effect handle: its properties, parameters and clips.
#ifndef OFXHOST_EFFECT_H
#define OFXHOST_EFFECT_H

#include <memory>
#include <string>
#include <vector>

#include "Clip.h"
#include "ofxImageEffect.h"
#include "ParamStore.h"
#include "PropertySet.h"

namespace ofxhost {

class Instance;

// What an OfxImageEffectHandle points at: a descriptor (instance() is null) or an instance.
class Effect {
public:
    Effect(const std::string& what, Reporter* reporter);        // a describe-action descriptor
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

}  // namespace ofxhost

#endif
