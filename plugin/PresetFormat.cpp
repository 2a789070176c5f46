/*
 * Turns preset names into file names and preset text into numbers, parsing under its own locale so
 * the process's decimal separator cannot change a value.
 */
#include "PresetFormat.h"

#include <locale.h>
#include <stdlib.h>

#include "SaturatingInt.h"

namespace {

// The "C" locale for number parsing, released when the read ends.
class ClassicLocale {
public:
    // newlocale gives 0 on failure; toNumber then returns 0.0 for every text.
    ClassicLocale() : loc_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0))) {}
    ~ClassicLocale() {
        if (loc_) freelocale(loc_);
    }
    ClassicLocale(const ClassicLocale&) = delete;
    ClassicLocale& operator=(const ClassicLocale&) = delete;
    // atof's rules: leading white space skipped, the longest number prefix, 0 when there is none.
    double toNumber(const std::string& text) const { return loc_ ? strtod_l(text.c_str(), nullptr, loc_) : 0.0; }

private:
    locale_t loc_;
};

}  // namespace

std::string presetFileName(std::string name) {
    for (char& c : name) {
        if (c == '/' || c == '\\' || c == ':') c = '_';
    }
    return name + kPresetFileExtension;
}

// 2.4 becomes 2.9 and gives 2; 2.6 becomes 3.1 and gives 3.
int presetInt(double v) { return saturatingInt(v + 0.5); }

void readPresetLines(std::istream& in, std::map<std::string, double>& values,
                     const std::function<void(const std::string&)>& onWords) {
    const ClassicLocale classic;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        // Only the first "=" splits, so the words may contain more of them, and "cell=14=x" stores
        // 14 under "cell".
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        if (key == kPresetWordsKey) {
            onWords(line.substr(eq + 1));
        } else {
            values[key] = classic.toNumber(line.substr(eq + 1));
        }
    }
}
