// A host that misbehaves on request: the host library's suites, wrapped where a test needs a
// suite the host holds back, an image the host would never hand out, a rejected property, a GPU
// API reported as enabled, an abort aimed at one band, or an allocation that fails inside the
// plug-in's frame job. The wrappers also count the multithread calls and their bands.
#ifndef HOST_FAULT_SUITES_H
#define HOST_FAULT_SUITES_H

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

#include "ofxCore.h"
#include "PropertySet.h"

namespace hostfaults {

constexpr int kNoBand = -1;
constexpr int kRenderThread = -2;  // the band that runs on the render thread itself

struct Faults {
    // fetchSuite answers nullptr for the suite of this name ("": none).
    std::string withheldSuite;
    // Sees every image the host hands out (clip name, time, the image's properties) and may edit
    // it; a status other than kOfxStatOK withholds the image and answers that status instead.
    std::function<OfxStatus(const std::string& clip, double time, ofxhost::PropertySet& image)> onImage;
    // The property suite refuses "OfxPropIcon" at this index (-1: never).
    int rejectIconIndex = -1;
    // The property suite answers 1 when any set is asked for this Int property ("": none).
    std::string enabledFlag;
    // Abort questions from this band answer "stop"; the others go to the host.
    std::atomic<int> abortBand{kNoBand};
    // The band count of the last multithread call, 0 when the plug-in ran one band by itself.
    std::atomic<unsigned> bands{0};
    // How many multithread calls there were.
    std::atomic<unsigned> bandCalls{0};
    // Once the plug-in asks for the CPU count (right before its bands run), allocations of at
    // least this many bytes fail; on the host's worker threads only, when poolOnly is set.
    size_t failAllocationsFrom = 0;
    bool failOnPoolOnly = false;

    void reset();
};

Faults& faults();

// Makes the host hand out the wrapped suites; call before the bundle is loaded.
void installFaultSuites(OfxHost* host);

// The allocation switch behind Faults::failAllocationsFrom (AllocationFault.cpp).
void armAllocationFailure(size_t fromBytes, bool poolOnly);
void disarmAllocationFailure();

}  // namespace hostfaults

#endif
