// The built-in looks as the test data file lists them: label and every value each look sets.
#ifndef PRESET_LOOK_TABLE_H
#define PRESET_LOOK_TABLE_H

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ParamStore.h"

namespace presettest {

struct Look {
    std::string name;
    std::vector<std::pair<std::string, ofxhost::ParamValue>> values;  // in the order the look sets them
};

// Each line is a label and then key=value fields split by '|', for example
// "Name|cell=14|fgColor=1,0.5,0". Blank lines and lines starting with '#' are skipped. A file that
// cannot be opened throws, so a wrong path does not pass as an empty table.
inline std::vector<Look> readLooks() {
    std::ifstream in(LOOKS_FILE);
    if (!in) throw std::runtime_error("cannot open " LOOKS_FILE);
    std::vector<Look> looks;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        Look look;
        size_t start = 0;
        bool first = true;
        // The last field has no bar after it: bar becomes the line's length and start one more
        // than that, which ends the loop.
        while (start <= line.size()) {
            size_t bar = line.find('|', start);
            if (bar == std::string::npos) bar = line.size();
            const std::string field = line.substr(start, bar - start);
            start = bar + 1;
            if (first) {
                look.name = field;
                first = false;
                continue;
            }
            const size_t eq = field.find('=');
            const std::string key = field.substr(0, eq), rest = field.substr(eq + 1);
            ofxhost::ParamValue v;
            if (key == "words") {
                v.text = rest;
            } else {
                // The numbers are split at commas, so "1,0.5,0" gives three and "14" gives one.
                for (size_t p = 0; p <= rest.size();) {
                    size_t comma = rest.find(',', p);
                    if (comma == std::string::npos) comma = rest.size();
                    v.numbers.push_back(std::strtod(rest.substr(p, comma - p).c_str(), nullptr));
                    p = comma + 1;
                }
            }
            look.values.emplace_back(key, v);
        }
        looks.push_back(look);
    }
    return looks;
}

// The file is read on the first call and kept for the rest of the process, so references to its
// rows stay valid between tests.
inline const std::vector<Look>& looks() {
    static const std::vector<Look> table = readLooks();
    return table;
}

}  // namespace presettest

#endif
