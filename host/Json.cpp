/*
 * Streams indented JSON to the output as calls arrive, keeping only a stack of open containers and
 * a flag for a key awaiting its value. Containers, keys and values all go through element(), which
 * writes the comma, line break and indent due before them. Callers must balance begin and end
 * calls and write a key before each value in an object.
 */
#include "Json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ofxhost {

std::string JsonWriter::quote(const std::string& s) {
    std::string out = "\"";
    // Unsigned, so UTF-8 bytes from 0x80 up pass through unchanged; as negative chars they would
    // test below 0x20 and be escaped.
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// The shortest of 15 or 17 significant digits that reads back as the same double.
std::string JsonWriter::number(double d) {
    if (!std::isfinite(d)) return "null";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    // 0.1 survives 15 digits, but 0.1 + 0.2 prints as 0.3, a different double, so it becomes
    // 0.30000000000000004.
    if (std::strtod(buf, nullptr) != d) std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}

void JsonWriter::element() {
    // A value stays on its key's line, without comma or indent.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (levels_.empty()) return;
    Level& l = levels_.back();
    out_ << (l.first ? "\n" : ",\n") << std::string(levels_.size() * 2, ' ');
    l.first = false;
}

void JsonWriter::open(char c) {
    // Must precede the push, so the bracket is placed as an item of the enclosing level.
    element();
    out_ << c;
    levels_.push_back(Level{true, c == '{'});
}

void JsonWriter::close(char c) {
    // Needs an open level. An empty container closes on the same line, as {} or [].
    const bool empty = levels_.back().first;
    levels_.pop_back();
    if (!empty) out_ << "\n" << std::string(levels_.size() * 2, ' ');
    out_ << c;
}

JsonWriter& JsonWriter::beginObject() {
    open('{');
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    close('}');
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    open('[');
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    close(']');
    return *this;
}

JsonWriter& JsonWriter::key(const std::string& k) {
    element();
    out_ << quote(k) << ": ";
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(const std::string& s) {
    element();
    out_ << quote(s);
    return *this;
}

JsonWriter& JsonWriter::value(double d) {
    element();
    out_ << number(d);
    return *this;
}

JsonWriter& JsonWriter::value(int i) {
    element();
    out_ << i;
    return *this;
}

JsonWriter& JsonWriter::value(bool b) {
    element();
    out_ << (b ? "true" : "false");
    return *this;
}

JsonWriter& JsonWriter::null() {
    element();
    out_ << "null";
    return *this;
}

}  // namespace ofxhost
