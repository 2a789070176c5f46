/*
 * Turns the arguments into an Options in one left-to-right pass, then checks that what was given
 * fits together. A value is taken by next(), which moves the loop's index on, and goes through a
 * helper when it needs converting. Bad input ends in a HostError, so a caller gets a finished
 * Options or none. Parameter edits are appended in the order given, while a repeated single-valued
 * option keeps its last value.
 */
#include "CommandLine.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "ofxImageEffect.h"
#include "Status.h"

namespace ofxhost {

namespace {

long parseLong(const std::string& option, const std::string& text, long lo, long hi) {
    char* end = nullptr;
    // strtol sets errno on overflow but never resets it, so an error left from an earlier call
    // would otherwise reject a good number.
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    // Empty text needs its own test: strtol leaves end at the terminator there, just as after a
    // full parse. For "12x" it stops at the x, which the test of *end catches.
    if (text.empty() || *end || errno || v < lo || v > hi)
        throw HostError(option + " expects a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                        ", not '" + text + "'");
    return v;
}

double parseDouble(const std::string& option, const std::string& text) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // Only NaN differs from itself. The limits also turn away infinity, which is what strtod
    // returns for a number too large to hold, so errno is not needed.
    if (text.empty() || *end || !(v == v) || v > 1e15 || v < -1e15)
        throw HostError(option + " expects a number, not '" + text + "'");
    return v;
}

// Empty pieces are kept: "1,,3" gives three parts and a trailing comma adds an empty one, so the
// caller's count is exact and parseLong refuses the gaps.
std::vector<std::string> splitCommas(const std::string& s) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t comma = s.find(',', start);
        parts.push_back(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

std::string contextName(const std::string& word) {
    if (word == "filter") return kOfxImageEffectContextFilter;
    if (word == "general") return kOfxImageEffectContextGeneral;
    throw HostError("--context expects filter or general, not '" + word + "'");
}

}  // namespace

const char* usageText() {
    return "usage: ofxrender --plugin BUNDLE [--id IDENTIFIER] --describe [--context filter|general]\n"
           "       ofxrender --plugin BUNDLE [--id IDENTIFIER] [--context filter|general]\n"
           "                 --input PATTERN [--mask PATTERN] --output PATTERN (--time T | --frames A-B)\n"
           "                 [--set NAME=VALUE]... [--key NAME@TIME=VALUE]... [--press NAME]...\n"
           "                 [--window X1,Y1,X2,Y2] [--threads N] [--metal] [--strict]\n"
           "PATTERN is an image file, a movie, or a numbered sequence such as frames/in.%04d.png.\n"
           "The output's extension chooses EXR, PNG or TIFF; missing folders are made, and each file\n"
           "appears under its name only once complete. A line per frame and a summary go to standard error.\n"
           "Exit status: 0 done, 1 a render or a file failed, 2 a command line that cannot be carried out.\n";
}

Options parseCommandLine(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the following argument whatever it looks like, even one starting with --, and
        // steps i over it so the loop does not read it as an option.
        auto next = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw HostError(a + " needs a value");
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--plugin") {
            o.plugin = next();
        } else if (a == "--id") {
            o.identifier = next();
        } else if (a == "--describe") {
            o.describe = true;
        } else if (a == "--context") {
            o.context = contextName(next());
        } else if (a == "--input") {
            o.input = next();
        } else if (a == "--mask") {
            o.mask = next();
        } else if (a == "--output") {
            o.output = next();
        } else if (a == "--time") {
            o.time = parseDouble(a, next());
        } else if (a == "--frames") {
            const std::string& v = next();
            // A-B, where either number may carry a sign: the separator is the first '-' after a digit.
            size_t dash = std::string::npos;
            // Starting at 1 keeps a leading sign out of the search. In "-5--2" the '-' at index 2
            // follows the digit 5, so the halves are "-5" and "-2".
            for (size_t k = 1; k < v.size(); ++k)
                if (v[k] == '-' && std::isdigit(static_cast<unsigned char>(v[k - 1]))) {
                    dash = k;
                    break;
                }
            if (dash == std::string::npos) throw HostError("--frames expects A-B, not '" + v + "'");
            // Both limits fit an int, so the casts below lose nothing.
            const long first = parseLong(a, v.substr(0, dash), -1000000000L, 1000000000L);
            const long last = parseLong(a, v.substr(dash + 1), -1000000000L, 1000000000L);
            if (last < first) throw HostError("--frames " + v + " ends before it starts");
            o.frames = std::make_pair(static_cast<int>(first), static_cast<int>(last));
        } else if (a == "--set") {
            const std::string& v = next();
            // The first '=' splits, so a value may hold more of them or be empty; only the name
            // must not be.
            size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0) throw HostError("--set expects NAME=VALUE, not '" + v + "'");
            o.edits.push_back(Edit{Edit::Set, v.substr(0, eq), v.substr(eq + 1), 0.0});
        } else if (a == "--key") {
            const std::string& v = next();
            size_t at = v.find('@');
            size_t eq = at == std::string::npos ? std::string::npos : v.find('=', at);
            if (at == std::string::npos || eq == std::string::npos || at == 0)
                throw HostError("--key expects NAME@TIME=VALUE, not '" + v + "'");
            o.edits.push_back(
                Edit{Edit::Key, v.substr(0, at), v.substr(eq + 1), parseDouble(a, v.substr(at + 1, eq - at - 1))});
        } else if (a == "--press") {
            o.edits.push_back(Edit{Edit::Press, next(), "", 0.0});
        } else if (a == "--window") {
            const auto parts = splitCommas(next());
            if (parts.size() != 4) throw HostError("--window expects X1,Y1,X2,Y2");
            Rect r;
            r.x1 = static_cast<int>(parseLong(a, parts[0], INT_MIN, INT_MAX));
            r.y1 = static_cast<int>(parseLong(a, parts[1], INT_MIN, INT_MAX));
            r.x2 = static_cast<int>(parseLong(a, parts[2], INT_MIN, INT_MAX));
            r.y2 = static_cast<int>(parseLong(a, parts[3], INT_MIN, INT_MAX));
            o.window = r;
        } else if (a == "--threads") {
            o.threads = static_cast<unsigned>(parseLong(a, next(), 1, 1024));
        } else if (a == "--metal") {
            o.metal = true;
        } else if (a == "--strict") {
            o.strict = true;
        } else if (a == "--abort-after") {
            o.abortAfter = parseLong(a, next(), 0, LONG_MAX);
        } else if (a == "--row-padding") {
            o.rowPadding = static_cast<int>(parseLong(a, next(), 0, 4096));
        } else {
            throw HostError("unknown option '" + a + "' (see --help)");
        }
    }
    // Help skips the checks below, so it needs no --plugin, but a malformed option before or after
    // it has already thrown.
    if (o.help) return o;
    if (o.plugin.empty()) throw HostError("--plugin BUNDLE is required");
    if (o.describe) {
        // o.time asks whether a time was given, not its value, so --time 0 is refused as well.
        if (!o.input.empty() || !o.output.empty() || o.time || o.frames || !o.edits.empty())
            throw HostError("--describe takes only --plugin, --id and --context");
        return o;
    }
    if (o.input.empty()) throw HostError("--input PATTERN is required to render");
    if (o.output.empty()) throw HostError("--output PATTERN is required to render");
    // Equal means both or neither were given; exactly one is needed.
    if (o.time.has_value() == o.frames.has_value()) throw HostError("give either --time T or --frames A-B");
    return o;
}

}  // namespace ofxhost
