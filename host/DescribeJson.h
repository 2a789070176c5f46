// The description of an effect in one context as JSON: its properties, clips and parameters.
#ifndef OFXHOST_DESCRIBEJSON_H
#define OFXHOST_DESCRIBEJSON_H

#include <ostream>
#include <string>

#include "Plugin.h"

namespace ofxhost {

void writeDescription(std::ostream& out, Plugin& plugin, const std::string& context);

}  // namespace ofxhost

#endif
