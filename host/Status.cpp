/*
 * Turns a status number into its macro name by searching a fixed table, so that a message can name
 * a failure.
 */
#include "Status.h"

namespace ofxhost {

std::string statusName(OfxStatus status) {
    struct Entry {
        OfxStatus status;
        const char* name;
    };
    static const Entry kNames[] = {
        {0, "kOfxStatOK"},
        {1, "kOfxStatFailed"},
        {2, "kOfxStatErrFatal"},
        {3, "kOfxStatErrUnknown"},
        {4, "kOfxStatErrMissingHostFeature"},
        {5, "kOfxStatErrUnsupported"},
        {6, "kOfxStatErrExists"},
        {7, "kOfxStatErrFormat"},
        {8, "kOfxStatErrMemory"},
        {9, "kOfxStatErrBadHandle"},
        {10, "kOfxStatErrBadIndex"},
        {11, "kOfxStatErrValue"},
        {12, "kOfxStatReplyYes"},
        {13, "kOfxStatReplyNo"},
        {14, "kOfxStatReplyDefault"},
        {15, "kOfxStatUnlicensed"},
        {1000, "kOfxStatErrImageFormat"},
        {1001, "kOfxStatGPUOutOfMemory"},
        {1002, "kOfxStatGPURenderFailed"},
    };
    // Searched rather than indexed by number, because the values jump from 15 to 1000.
    for (const Entry& e : kNames)
        if (e.status == status) return e.name;
    // A number without an entry still gives usable text: 42 becomes "status 42".
    return "status " + std::to_string(status);
}

}  // namespace ofxhost
