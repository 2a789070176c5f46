// One image-effect plug-in of a bundle, whose actions the host runs.
#ifndef OFXHOST_PLUGIN_H
#define OFXHOST_PLUGIN_H

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Bundle.h"
#include "Effect.h"
#include "Host.h"
#include "ofxCore.h"
#include "PropertySet.h"

namespace ofxhost {

// One plug-in of a bundle, loaded and described. The constructor runs load and describe; the
// destructor runs unload. Instances must be destroyed before their plug-in.
class Plugin {
public:
    Plugin(Host& host, const std::string& bundlePath, const std::string& identifier = "");
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    Host& host() { return host_; }
    const std::string& identifier() const { return identifier_; }
    unsigned versionMajor() const { return major_; }
    unsigned versionMinor() const { return minor_; }
    const std::string& bundlePath() const { return bundle_->bundlePath(); }

    Effect& descriptor() { return *descriptor_; }
    std::vector<std::string> contexts() const;
    // The context a render uses when none is asked for: filter when offered, else general.
    std::string defaultContext() const;
    // Runs describe-in-context once per context and keeps the result.
    Effect& describeInContext(const std::string& context);

    // Calls the plug-in's main entry; exceptions thrown through the C boundary become Failed.
    OfxStatus call(const char* action, const void* handle, PropertySet* in, PropertySet* out);
    // As call, but any status outside `accepted` throws HostError naming the action and status.
    OfxStatus run(const char* action, const void* handle, PropertySet* in, PropertySet* out,
                  std::initializer_list<OfxStatus> accepted);

private:
    Host& host_;
    std::unique_ptr<Bundle> bundle_;
    OfxPlugin* plugin_ = nullptr;
    std::string identifier_;
    unsigned major_ = 0, minor_ = 0;
    bool loaded_ = false;
    std::unique_ptr<Effect> descriptor_;
    std::map<std::string, std::unique_ptr<Effect>> contexts_;
};

}  // namespace ofxhost

#endif
