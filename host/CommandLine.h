// The options of ofxrender.
#ifndef OFXHOST_COMMANDLINE_H
#define OFXHOST_COMMANDLINE_H

#include <optional>
#include <string>
#include <vector>

#include "Rect.h"

namespace ofxhost {

// A parameter edit, applied in command-line order.
struct Edit {
    enum Kind { Set, Key, Press } kind;
    std::string name;
    std::string value;
    double time = 0.0;  // the key's time
};

struct Options {
    std::string plugin;
    std::string identifier;
    bool describe = false;
    std::string context;  // empty: filter when offered, else general
    std::string input;
    std::string mask;
    std::string output;
    std::optional<double> time;
    std::optional<std::pair<int, int>> frames;
    std::vector<Edit> edits;
    std::optional<Rect> window;
    unsigned threads = 0;  // 0: the machine's CPU count
    bool strict = false;
    long abortAfter = -1;
    int rowPadding = 0;
    bool metal = false;
    bool help = false;
};

// Throws HostError with a one-line message for anything that does not parse or fit together.
Options parseCommandLine(const std::vector<std::string>& args);
const char* usageText();

}  // namespace ofxhost

#endif
