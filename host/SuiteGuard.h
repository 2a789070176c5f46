// The one way a suite function keeps C++ exceptions on the host's side of the C boundary: its
// body runs inside guard(), which turns anything thrown into the status a plug-in expects.
#ifndef OFXHOST_SUITEGUARD_H
#define OFXHOST_SUITEGUARD_H

#include <exception>

#include "ofxCore.h"
#include "Status.h"

namespace ofxhost {

// The status for the exception being handled: kOfxStatErrMemory for an allocation failure
// (std::bad_alloc or OutOfMemory), kOfxStatFailed for anything else. The failure is reported
// with the name of the suite function; a HostError's text is printed, as the host's own message.
// Call only inside a catch block. Never throws.
OfxStatus suiteFailure(const char* call) noexcept;

// Runs a suite function's body and returns its status, or suiteFailure's when it throws.
template <typename Body>
OfxStatus guard(const char* call, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return suiteFailure(call);
    }
}

// The same for the few suite functions that answer a value rather than a status.
template <typename T, typename Body>
T guardValue(const char* call, T onFailure, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        suiteFailure(call);
        return onFailure;
    }
}

}  // namespace ofxhost

#endif
