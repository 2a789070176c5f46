// What an OfxImageClipHandle points at: a clip of an effect descriptor or of an instance.
#ifndef OFXHOST_CLIP_H
#define OFXHOST_CLIP_H

#include <string>

#include "PropertySet.h"

namespace ofxhost {

class Instance;

class Clip {
public:
    Clip(const std::string& name, Reporter* reporter);  // descriptor
    Clip(const Clip& descriptor, Instance* owner);      // instance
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

}  // namespace ofxhost

#endif
