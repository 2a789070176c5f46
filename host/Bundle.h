// A plug-in binary: a bundle folder (Contents/Linux-x86-64/NAME.ofx) or an .ofx file itself,
// opened with the dynamic loader and asked for its plug-ins through the two entry points.
#ifndef OFXHOST_BUNDLE_H
#define OFXHOST_BUNDLE_H

#include <string>

#include "ofxCore.h"

namespace ofxhost {

class Bundle {
public:
    // Throws HostError for a missing path, a binary that will not load, or missing entry points.
    Bundle(const std::string& path, const OfxHost* host);
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    const std::string& binaryPath() const { return binary_; }
    const std::string& bundlePath() const { return root_; }  // the folder the plug-in calls its bundle
    int count() const;
    OfxPlugin* plugin(int index) const;

private:
    std::string binary_;
    std::string root_;
    void* handle_ = nullptr;
    int (*getCount_)() = nullptr;
    OfxPlugin* (*getPlugin_)(int) = nullptr;
};

}  // namespace ofxhost

#endif
