/*
 * Turns the argument list into a FrameOptions in three passes: start from the default record,
 * apply each option in order, then fill the derived fields that no option named. ExplicitFields
 * carries the memory of what was named from the second pass to the third. Numbers go through
 * setRecordField, so every option accepts the same spelling of an int. An error ends parsing at
 * once with its message, and an empty string means success.
 */
#include "FrameOptions.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "RecordFields.h"
#include "WordEncoding.h"

const char* const kDefaultWords = "ORVANE MOLVY DATA";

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

// The position in this table is the pack value that parsePack returns, so the order matters: Dots
// is 0 and Alphabet is 10.
const char* const kPackNames[] = {"Dots", "Bars",    "Blocks",  "Lines",   "Rings",   "Cross",
                                  "Diamond", "Letters", "Kana", "Braille", "Alphabet"};

// The casts to unsigned char are needed because tolower is undefined for negative values, which a
// plain char may hold for non-ASCII input.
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
    // Runs parallel to kRecordFields: the flag of a field sits at that field's index. mark needs a
    // pointer into that table, and has needs a name that exists in it, since the lookup result is
    // not tested for null.
    bool set[kRecordFieldCount] = {};
    void mark(const RecordField* f) { set[f - kRecordFields] = true; }
    bool has(const char* name) const { return set[findRecordField(name) - kRecordFields]; }
};

// Names must match exactly, including case. The field is marked only after its value was stored.
// Width and height are refused because main overwrites them with the size of the image it reads.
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
    // No option derives atlasCell, so only a --set of another value can fail here.
    if (p.atlasCell != kAtlasCharSize) return "atlasCell must be " + std::to_string(kAtlasCharSize);
    const struct {
        const char* offsetName;
        const char* countName;
        int offset;
        int count;
    } packs[] = {{"atlasOffset", "atlasCount", p.atlasOffset, p.atlasCount},
                 {"textOffset", "textCount", p.textOffset, p.textCount}};
    for (const auto& k : packs) {
        // The sum is taken in 64 bits because both numbers can come straight from --set. Offset
        // 2147483647 with count 1 gives 2147483648, which is over the limit, where a 32-bit sum
        // would overflow.
        if (k.offset < 0 || k.count < 1 || int64_t(k.offset) + k.count > kAtlasCharCount) {
            return std::string(k.offsetName) + " " + std::to_string(k.offset) + " and " + k.countName + " " +
                   std::to_string(k.count) + " leave the atlas: need offset >= 0, count >= 1, offset + count <= " +
                   std::to_string(kAtlasCharCount);
        }
    }
    return "";
}

// Borrows the int parser of the record by storing into the frame field of a throwaway record.
// Negative numbers pass, so a caller that needs 0 or more must check, and value is untouched on
// failure.
bool parseCount(const std::string& text, int& value) {
    MolvyParams scratch{};
    if (!setRecordField(scratch, *findRecordField("frame"), text)) return false;
    value = scratch.frame;
    return true;
}

}  // namespace

// Packs from kPackFirstAtlas on index the two tables from 0, so pack kPackFirstAtlas + 2 reads
// entry 2 of each. Any other pack, negative ones included, gets offset 0 and count 1, because
// checkAtlasBounds rejects a count below 1 even for packs without a table entry.
void atlasPackBounds(int pack, int& atlasOffset, int& atlasCount) {
    if (pack >= kPackFirstAtlas && pack < kPackFirstAtlas + kAtlasPackCount) {
        atlasOffset = kAtlasOffsets[pack - kPackFirstAtlas];
        atlasCount = kAtlasCounts[pack - kPackFirstAtlas];
    } else {
        atlasOffset = 0;
        atlasCount = 1;
    }
}

bool parsePack(const std::string& text, int& pack) {
    for (int i = 0; i < static_cast<int>(sizeof kPackNames / sizeof kPackNames[0]); ++i) {
        if (equalsIgnoringCase(text, kPackNames[i])) {
            pack = i;
            return true;
        }
    }
    // Names are tried first, then a plain int, which may lie outside the table: "bars" gives 1 and
    // "40" gives 40.
    return parseCount(text, pack);
}

MolvyParams defaultRecord() {
    MolvyParams p{};
    p.psThreshold = 0.5f;
    p.psLength = 80;
    p.molvyEnable = 1;
    p.cell = 12;
    p.nlevels = 8;
    p.edgeGain = 6.0f;
    p.fgR = 0.2f;
    p.fgG = 1.0f;
    p.fgB = 0.4f;
    p.gradR = 1.0f;
    p.gradG = 0.3f;
    p.gradB = 0.1f;
    p.levelMax = 1.0f;
    p.connectThresh = 0.5f;
    p.connectWidth = 1.5f;
    p.echoCount = 1;
    p.echoDecay = 0.6f;
    p.glowThreshold = 0.35f;
    p.glowRadius = 12.0f;
    p.mix = 1.0f;
    p.atlasCell = kAtlasCharSize;
    // pack is not assigned above, so the bounds are those of its initial value. parseFrameOptions
    // derives them again once the options are known.
    atlasPackBounds(p.pack, p.atlasOffset, p.atlasCount);
    p.seed = 7;
    p.scrollSpeed = 0.12f;
    int32_t words[kWordBlockInts];
    // Only the count is kept here. The encoded words are dropped, and parseFrameOptions encodes
    // the final text into the options.
    p.wordCount = encodeWords(kDefaultWords, words);
    p.boostThresh = 0.75f;
    p.pulseRate = 6.0f;
    p.lineSpacing = 24;
    p.lineAmp = 60.0f;
    p.lineWidth = 1.5f;
    p.sparkleAmount = 1.0f;
    p.sparkleSize = 2;
    p.sparkleSat = 0.35f;
    p.mosaicLevels = 1;
    p.mosaicThresh = 0.12f;
    p.mosaicGap = 1.0f;
    // The text range comes from a fixed pack, so --pack does not move it; only --set textOffset
    // and --set textCount do.
    p.textOffset = kAtlasOffsets[kAtlasTextPack];
    p.textCount = kAtlasCounts[kAtlasTextPack];
    p.particleSpacing = 7;
    p.particleSize = 2.0f;
    p.particleDensity = 1.2f;
    p.particleThreshold = 0.15f;
    p.particleSoftness = 0.12f;
    p.particleScatter = 0.65f;
    p.particleTurbulence = 0.35f;
    p.particleFrequency = 0.8f;
    p.particleSpeed = 0.7f;
    p.particleDissolveSoft = 0.12f;
    p.particleOpacity = 1.1f;
    p.particleHalo = 0.55f;
    return p;
}

std::string parseFrameOptions(const std::vector<std::string>& args, FrameOptions& o) {
    o.params = defaultRecord();
    // Held as text until the loop ends, so a repeated --words replaces the earlier one and
    // encoding happens once.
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
        // Arguments that do not begin with two dashes, and a bare "--", fall through to the file
        // list.
        if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            if (a != "--set" && a != "--pack" && a != "--words" && a != "--frame" && a != "--subimage")
                return "unknown option '" + a + "' (--help shows the options)";
            if (i + 1 >= args.size()) return a + " needs a value";
            // The next argument is taken as the value whatever it looks like, so "--words --help"
            // sets the words to "--help" and does not ask for help.
            const std::string& v = args[++i];
            std::string error;
            if (a == "--set") {
                // Splits at the first equals sign, so later ones belong to the value. "cell="
                // yields an empty value, which the number parsers refuse.
                size_t eq = v.find('=');
                if (eq == std::string::npos) return "--set needs FIELD=VALUE, not '" + v + "'";
                error = setField(o, fields, v.substr(0, eq), v.substr(eq + 1));
            } else if (a == "--pack") {
                int pack = 0;
                if (!parsePack(v, pack)) return "unknown pack '" + v + "'";
                // Not marked as explicit, since nothing derives pack. --pack and --set pack write
                // the same field, and the later one wins.
                o.params.pack = pack;
            } else if (a == "--words") {
                words = v;
            } else if (a == "--frame") {
                // Goes through setField so that frame counts as set by name and the subimage does
                // not replace it below.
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
    // Derivation waits until every option is applied, so their order does not matter: "--set
    // atlasCount=3 --pack Kana" keeps the count 3 and takes only the offset from the pack.
    atlasPackBounds(p.pack, offset, count);
    if (!fields.has("atlasOffset")) p.atlasOffset = offset;
    if (!fields.has("atlasCount")) p.atlasCount = count;
    // With the default spacing of 7, Particle Field gets cell 7 in place of the default 12.
    if (p.styleMode == kStyleParticleField && !fields.has("cell")) p.cell = p.particleSpacing;
    // The words are encoded even when wordCount was set by name; that only keeps the count from
    // being replaced.
    int wordCount = encodeWords(words, o.words);
    if (!fields.has("wordCount")) p.wordCount = wordCount;
    if (!fields.has("frame")) p.frame = o.subimage;
    std::string bounds = checkAtlasBounds(p);
    if (!bounds.empty()) return bounds;

    // Returning after the derivation lets --list-fields print the final values, and returning
    // before the file count check lets both options work without file names.
    if (o.help || o.listFields) return "";
    if (files.size() != 2) return "expected INPUT and OUTPUT files (--help shows the usage)";
    o.input = files[0];
    o.output = files[1];
    return "";
}
