// The part of Foundation that the Metal back end calls: path strings, file URLs, the file
// manager's existence test and error descriptions, mapped onto std::filesystem.
// Foundation hands these out autoreleased; here they are plain values, so nobody releases them.
#ifndef MOLVY_PLATFORM_FOUNDATION_H
#define MOLVY_PLATFORM_FOUNDATION_H

#include <string>

namespace ns {

using UInteger = unsigned long;

class String {
public:
    String() = default;

    static String stringWithUTF8String(const char* text) { return String(text ? text : ""); }

    const char* UTF8String() const { return text_.c_str(); }
    UInteger length() const { return text_.size(); }

    String stringByDeletingLastPathComponent() const;
    String stringByAppendingPathComponent(const String& component) const;

    bool operator==(const String& other) const { return text_ == other.text_; }

private:
    explicit String(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

class URL {
public:
    static URL fileURLWithPath(const String& path) { return URL(path); }
    const String& path() const { return path_; }

private:
    explicit URL(String path) : path_(std::move(path)) {}
    String path_;
};

class FileManager {
public:
    static FileManager& defaultManager();
    bool fileExistsAtPath(const String& path) const;
};

// An error out-parameter: empty until a call fails and fills it.
class Error {
public:
    Error() = default;
    explicit Error(std::string description) : description_(std::move(description)), set_(true) {}

    bool isSet() const { return set_; }
    String localizedDescription() const { return String::stringWithUTF8String(description_.c_str()); }

private:
    std::string description_;
    bool set_ = false;
};

}  // namespace ns

#endif
