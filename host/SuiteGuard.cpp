#include "SuiteGuard.h"

#include <new>
#include <string>

#include "Host.h"

namespace ofxhost {

OfxStatus suiteFailure(const char* call) noexcept {
    OfxStatus status = kOfxStatFailed;
    std::string text;
    try {
        throw;
    } catch (const OutOfMemory& e) {
        status = kOfxStatErrMemory;
        text = e.what();
    } catch (const std::bad_alloc&) {
        status = kOfxStatErrMemory;
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {}
    // Reporting needs memory too; when there is none, the status alone has to say it.
    try {
        if (Host* host = Host::current()) {
            if (!text.empty()) host->printError(text);
            host->strictReport(std::string(call) + " failed: " + statusName(status));
        }
    } catch (...) {}
    return status;
}

}  // namespace ofxhost
