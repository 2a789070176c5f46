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

    const char* UTF8String() const { return m_text.c_str(); }
    UInteger length() const { return m_text.size(); }

    String stringByDeletingLastPathComponent() const;
    String stringByAppendingPathComponent(const String& component) const;

    bool operator==(const String& other) const { return m_text == other.m_text; }

private:
    explicit String(std::string text) : m_text(std::move(text)) {}
    std::string m_text;
};

class URL {
public:
    static URL fileURLWithPath(const String& path) { return URL(path); }
    const String& path() const { return m_path; }

private:
    explicit URL(String path) : m_path(std::move(path)) {}
    String m_path;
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
    explicit Error(std::string description) : m_description(std::move(description)), m_set(true) {}

    bool isSet() const { return m_set; }
    String localizedDescription() const { return String::stringWithUTF8String(m_description.c_str()); }

private:
    std::string m_description;
    bool m_set = false;
};

}  // namespace ns

#endif
