#include "Foundation.h"

#include <filesystem>
#include <system_error>

namespace ns {

namespace fs = std::filesystem;

// As Foundation does, a trailing slash is not a component of its own.
String String::stringByDeletingLastPathComponent() const {
    fs::path p(text_);
    if (p.has_relative_path() && !p.has_filename()) p = p.parent_path();
    return String(p.parent_path().string());
}

String String::stringByAppendingPathComponent(const String& component) const {
    return String((fs::path(text_) / fs::path(component.text_)).string());
}

FileManager& FileManager::defaultManager() {
    static FileManager manager;
    return manager;
}

bool FileManager::fileExistsAtPath(const String& path) const {
    std::error_code ec;
    return fs::exists(fs::path(path.UTF8String()), ec);
}

}  // namespace ns
