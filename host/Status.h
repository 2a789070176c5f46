// Status names and the host's own failure type.
#ifndef OFXHOST_STATUS_H
#define OFXHOST_STATUS_H

#include <stdexcept>
#include <string>

#include "ofxCore.h"

namespace ofxhost {

// The macro name of a status ("kOfxStatErrUnknown"), or "status N" for one outside the standard set.
std::string statusName(OfxStatus status);

// Every failure the host reports: one line, no trailing newline.
class HostError : public std::runtime_error {
public:
    explicit HostError(const std::string& message) : std::runtime_error(message) {}
};

// A failure to get memory that the host can name (an image, a driver buffer): the suites answer
// it with kOfxStatErrMemory.
class OutOfMemory : public HostError {
public:
    using HostError::HostError;
};

}  // namespace ofxhost

#endif
