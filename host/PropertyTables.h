// The properties each kind of set declares, with the defaults this host starts them with.
#ifndef OFXHOST_PROPERTYTABLES_H
#define OFXHOST_PROPERTYTABLES_H

#include <vector>

#include "PropertySet.h"

namespace ofxhost {

const std::vector<PropSpec>& hostDescriptorProps();
const std::vector<PropSpec>& effectDescriptorProps();
// Declared on an instance in addition to everything its descriptor carries.
const std::vector<PropSpec>& effectInstanceProps();
const std::vector<PropSpec>& clipDescriptorProps();
const std::vector<PropSpec>& clipInstanceProps();
const std::vector<PropSpec>& imageProps();

}  // namespace ofxhost

#endif
