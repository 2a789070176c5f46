// A small JSON writer: indented, with keys in the order they are written.
#ifndef OFXHOST_JSON_H
#define OFXHOST_JSON_H

#include <ostream>
#include <string>
#include <vector>

namespace ofxhost {

class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out) : out_(out) {}
    ~JsonWriter() { out_ << "\n"; }

    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(const std::string& k);
    JsonWriter& value(const std::string& s);
    JsonWriter& value(const char* s) { return value(std::string(s)); }
    JsonWriter& value(double d);  // NaN and infinities are written as null
    JsonWriter& value(int i);
    JsonWriter& value(bool b);
    JsonWriter& null();

    static std::string quote(const std::string& s);
    static std::string number(double d);

private:
    void element();
    void open(char c);
    void close(char c);

    std::ostream& out_;
    struct Level {
        bool first = true;
        bool object = false;
    };
    std::vector<Level> levels_;
    bool afterKey_ = false;
};

}  // namespace ofxhost

#endif
