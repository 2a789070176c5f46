#include "FrameOptions.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "DerivedFields.h"
#include "ParamTable.h"
#include "RecordFields.h"
#include "RenderTime.h"
#include "WordEncoding.h"

const char* const kDefaultWords = kParamDefs[paramRow(kParamWords)].stringDefault;

const char* const kFrameUsage =
    "usage: molvy-frame [options] INPUT OUTPUT\n"
    "Renders one frame of INPUT (an image, or frame N of a movie) with the CPU renderer into\n"
    "OUTPUT (PNG, EXR, TIFF, JPEG by extension). The record starts at the parameter defaults.\n"
    "  --set FIELD=VALUE  set a record field by name (repeatable; --list-fields shows them)\n"
    "  --pack NAME|N      Dots Bars Blocks Lines Rings Cross Diamond Letters Kana Braille\n"
    "                     Alphabet, or a number; also sets atlasOffset and atlasCount\n"
    "  --words TEXT       the Word Stream words (default \"ORVANE MOLVY DATA\"); sets wordCount\n"
    "  --frame N          frame number (default: the subimage)\n"
    "  --subimage N       which frame of a movie to read (default 0)\n"
    "  --list-fields      print every field with its type and value, then exit\n"
    "  --help             print this text\n"
    "Fields derived from others (atlasOffset, atlasCount, cell in Particle Field, wordCount,\n"
    "frame) follow them unless set by name; width and height are the input's, and the atlas\n"
    "fields must stay inside the atlas.\n";

namespace {

bool equalsIgnoringCase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Which fields the command line set by name; those are never derived.
struct ExplicitFields {
    bool set[kRecordFieldCount] = {};
    void mark(const RecordField* f) { set[f - kRecordFields] = true; }
    bool has(const char* name) const { return set[findRecordField(name) - kRecordFields]; }
};

std::string setField(FrameOptions& o, ExplicitFields& fields, const std::string& name, const std::string& value) {
    const RecordField* f = findRecordField(name);
    if (f == nullptr) return "unknown field '" + name + "' (--list-fields shows the fields)";
    if (name == "width" || name == "height") return name + " is the input image's; it cannot be set";
    if (!setRecordField(o.params, *f, value)) {
        const char* type = f->type == FieldType::Int ? "an int" : "a float";
        return "bad value '" + value + "' for " + name + ": expected " + type;
    }
    fields.mark(f);
    return "";
}

// The renderers read the atlas safely only inside these bounds, so no record may leave them.
std::string checkAtlasBounds(const MolvyParams& p) {
    if (p.atlasCell != kAtlasCharSize) return "atlasCell must be " + std::to_string(kAtlasCharSize);
    const struct {
        const char* offsetName;
        const char* countName;
        int offset;
        int count;
    } packs[] = {{"atlasOffset", "atlasCount", p.atlasOffset, p.atlasCount},
                 {"textOffset", "textCount", p.textOffset, p.textCount}};
    for (const auto& k : packs) {
        if (k.offset < 0 || k.count < 1 || int64_t(k.offset) + k.count > kAtlasCharCount) {
            return std::string(k.offsetName) + " " + std::to_string(k.offset) + " and " + k.countName + " " +
                   std::to_string(k.count) + " leave the atlas: need offset >= 0, count >= 1, offset + count <= " +
                   std::to_string(kAtlasCharCount);
        }
    }
    return "";
}

bool parseCount(const std::string& text, int& value) {
    MolvyParams scratch{};
    if (!setRecordField(scratch, *findRecordField("frame"), text)) return false;
    value = scratch.frame;
    return true;
}

}  // namespace

bool parsePack(const std::string& text, int& pack) {
    for (int i = 0; kPackOptions[i]; ++i) {
        if (equalsIgnoringCase(text, kPackOptions[i])) {
            pack = i;
            return true;
        }
    }
    return parseCount(text, pack);
}

MolvyParams defaultRecord() {
    MolvyParams p = recordOfDefaults();
    p.echoCount = echoFrameCount(static_cast<int>(kParamDefs[paramRow(kParamEchoCount)].def[0]));
    deriveRecordFields(p);
    int32_t words[kWordBlockInts];
    p.wordCount = encodeWords(kDefaultWords, words);
    return p;
}

std::string parseFrameOptions(const std::vector<std::string>& args, FrameOptions& o) {
    o.params = defaultRecord();
    std::string words = kDefaultWords;
    ExplicitFields fields;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        if (a == "--list-fields") {
            o.listFields = true;
            continue;
        }
        if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            if (a != "--set" && a != "--pack" && a != "--words" && a != "--frame" && a != "--subimage")
                return "unknown option '" + a + "' (--help shows the options)";
            if (i + 1 >= args.size()) return a + " needs a value";
            const std::string& v = args[++i];
            std::string error;
            if (a == "--set") {
                size_t eq = v.find('=');
                if (eq == std::string::npos) return "--set needs FIELD=VALUE, not '" + v + "'";
                error = setField(o, fields, v.substr(0, eq), v.substr(eq + 1));
            } else if (a == "--pack") {
                int pack = 0;
                if (!parsePack(v, pack)) return "unknown pack '" + v + "'";
                o.params.pack = pack;
            } else if (a == "--words") {
                words = v;
            } else if (a == "--frame") {
                error = setField(o, fields, "frame", v);
            } else if (!parseCount(v, o.subimage) || o.subimage < 0) {
                return "bad value '" + v + "' for --subimage: expected a frame index from 0";
            }
            if (!error.empty()) return error;
            continue;
        }
        files.push_back(a);
    }
    MolvyParams& p = o.params;
    int offset = 0;
    int count = 1;
    atlasPackBounds(p.pack, offset, count);
    if (!fields.has("atlasOffset")) p.atlasOffset = offset;
    if (!fields.has("atlasCount")) p.atlasCount = count;
    if (!fields.has("cell")) p.cell = cellForStyle(p.styleMode, p.cell, p.particleSpacing);
    int wordCount = encodeWords(words, o.words);
    if (!fields.has("wordCount")) p.wordCount = wordCount;
    if (!fields.has("frame")) p.frame = o.subimage;
    std::string bounds = checkAtlasBounds(p);
    if (!bounds.empty()) return bounds;

    if (o.help || o.listFields) return "";
    if (files.size() != 2) return "expected INPUT and OUTPUT files (--help shows the usage)";
    o.input = files[0];
    o.output = files[1];
    return "";
}
