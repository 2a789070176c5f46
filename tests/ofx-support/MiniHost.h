#ifndef OFX_MINI_HOST_H
#define OFX_MINI_HOST_H

// Just enough of an OFX host to drive the example bundle through its entry points: property sets that answer
// unknown names with kOfxStatErrUnknown, parameters with constant values, clips with one float RGBA frame,
// and a multithread suite on std::thread that records how many threads each call asked for.

#include "ofxImageEffect.h"
#include "ofxMultiThread.h"

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace minihost {

using Value = std::variant<int, double, std::string, void*>;

struct PropSet {
    std::map<std::string, std::vector<Value>> props;
    OfxPropertySetHandle handle() { return reinterpret_cast<OfxPropertySetHandle>(this); }
};

struct Param {
    std::string type;
    PropSet props;
    std::vector<Value> value; // 1 value, or 3 for RGB
};

struct Clip {
    PropSet props;
    int width = 0, height = 0;
    std::vector<float> pixels;
    std::set<double> missingTimes;
};

struct Effect {
    PropSet props;
    PropSet paramSetProps;
    std::map<std::string, std::unique_ptr<Param>> params;
    std::map<std::string, std::unique_ptr<Clip>> clips;
    std::atomic<bool> abort{false};
};

class Host {
public:
    // Loads the bundle's binary and runs setHost and Load; `omitSuite` names a suite the host does not offer.
    explicit Host(const std::string& binary, const std::string& omitSuite = "");
    ~Host();

    OfxStatus action(const char* action, const void* handle, PropSet* in = nullptr, PropSet* out = nullptr);
    OfxStatus loadStatus() const { return _loadStatus; }
    const OfxPlugin& plugin() const { return *_plugin; }

    // Describes, describes in the filter context and creates an instance with Source, Output and Mask clips
    // of w x h pixels; returns the CreateInstance status.
    OfxStatus createInstance(int w, int h);
    Effect& instance() { return _instance; }
    void setParam(const std::string& name, Value v) { _instance.params.at(name)->value = {v}; }
    std::vector<Value>& paramValue(const std::string& name) { return _instance.params.at(name)->value; }

    // Render of the window at time t with the given GPU flag property set to 1 (none when empty).
    OfxStatus render(OfxRectI window, double t = 0.0, const char* gpuFlag = nullptr);

    unsigned int cpus = 1;
    std::vector<unsigned int> threadCalls; // nThreads of each multiThread call
    int liveImages = 0;

    const std::string& omittedSuite() const { return _omitSuite; }

    static Host* current;

private:
    void* _library = nullptr;
    OfxPlugin* _plugin = nullptr;
    OfxHost _host{};
    PropSet _hostProps;
    std::string _omitSuite;
    OfxStatus _loadStatus = kOfxStatFailed;
    Effect _descriptor;
    Effect _instance;
    bool _created = false;
};

} // namespace minihost

#endif
