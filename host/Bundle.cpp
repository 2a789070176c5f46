/*
 * Finds the plug-in binary behind a path, loads it and looks up its OFX entry points. The
 * constructor either completes all of this or throws HostError, so an existing object has a loaded
 * library and both required entries. The host is handed over before any plug-in is counted or
 * fetched. Plug-in pointers lead into the loaded library and must not be used after the object is
 * destroyed.
 */
#include "Bundle.h"

#include <dlfcn.h>

#include <filesystem>

#include "Status.h"

namespace ofxhost {

namespace fs = std::filesystem;

namespace {

constexpr const char* kArchFolder = "Linux-x86-64";

// The binary inside a bundle folder: NAME.ofx for a folder NAME.ofx.bundle, else the one .ofx file.
std::string binaryInBundle(const fs::path& bundle) {
    const fs::path arch = bundle / "Contents" / kArchFolder;
    std::string stem = bundle.filename().string();
    const std::string suffix = ".bundle";
    // Strips the suffix only when something precedes it: Foo.ofx.bundle gives Foo.ofx.
    if (stem.size() > suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0) {
        fs::path named = arch / stem.substr(0, stem.size() - suffix.size());
        if (fs::is_regular_file(named)) return named.string();
    }
    std::error_code ec;
    // With the error code, a missing folder gives an empty loop instead of an exception and falls
    // through to the error below. Directory order is unspecified, so with several .ofx files any
    // one may be chosen.
    for (const auto& entry : fs::directory_iterator(arch, ec))
        if (entry.path().extension() == ".ofx" && entry.is_regular_file()) return entry.path().string();
    throw HostError("bundle " + bundle.string() + " holds no " + kArchFolder + " .ofx binary");
}

}  // namespace

Bundle::Bundle(const std::string& path, const OfxHost* host) {
    std::error_code ec;
    if (path.empty() || !fs::exists(path, ec)) throw HostError("no such bundle or file: " + path);
    if (fs::is_directory(path, ec)) {
        binary_ = binaryInBundle(path);
        root_ = fs::path(path).lexically_normal().string();
    } else {
        binary_ = path;
        const fs::path parent = fs::absolute(path).parent_path();
        // For /x/Foo.ofx.bundle/Contents/Linux-x86-64/Foo.ofx the root becomes /x/Foo.ofx.bundle;
        // a binary elsewhere gets its own folder as root.
        root_ = parent.filename() == kArchFolder ? parent.parent_path().parent_path().string() : parent.string();
    }
    // Binding at once makes unresolved functions fail here, not in a later call, and local scope
    // keeps this binary's symbols from resolving those of libraries loaded later.
    handle_ = dlopen(binary_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        throw HostError("cannot load " + binary_ + ": " + (why ? why : "unknown error"));
    }
    getCount_ = reinterpret_cast<int (*)()>(dlsym(handle_, "OfxGetNumberOfPlugins"));
    getPlugin_ = reinterpret_cast<OfxPlugin* (*)(int)>(dlsym(handle_, "OfxGetPlugin"));
    if (!getCount_ || !getPlugin_) {
        // Closed by hand because the destructor does not run when a constructor throws.
        dlclose(handle_);
        handle_ = nullptr;
        throw HostError(binary_ + " has no OFX entry points (OfxGetNumberOfPlugins, OfxGetPlugin)");
    }
    // The optional entry comes first when present; Failed means "skip this binary".
    auto setHost = reinterpret_cast<OfxStatus (*)(const OfxHost*)>(dlsym(handle_, "OfxSetHost"));
    if (setHost && setHost(host) == kOfxStatFailed) {
        dlclose(handle_);
        handle_ = nullptr;
        throw HostError(binary_ + " declined this host (OfxSetHost returned kOfxStatFailed)");
    }
}

Bundle::~Bundle() {
    if (handle_) dlclose(handle_);
}

int Bundle::count() const { return getCount_(); }

OfxPlugin* Bundle::plugin(int index) const { return getPlugin_(index); }

}  // namespace ofxhost
