/*
 * Runs arbitrary bytes through the preset reader, and again as a preset name through the file name
 * conversion, and reports a broken property as a fixed message or null. Numbers that come out of
 * the reader also pass through checkNumber, which works out the expected integer separately. The
 * corpus joins handwritten edge cases with pseudo-random inputs that are the same on each run, so
 * a failure can be repeated.
 */
#include "PresetFileFuzz.h"

#include <climits>
#include <cmath>
#include <map>
#include <sstream>

#include "PresetFormat.h"

namespace {

// The expected result is v plus 0.5 with the fraction dropped: 2.5 gives 3, and -3.7 gives -3.
const char* checkNumber(double v) {
    const int i = presetInt(v);
    const double r = v + 0.5;
    // NaN has to be handled first: it fails both range comparisons below and would reach the cast.
    if (std::isnan(r)) return i == 0 ? nullptr : "NaN did not give 0";
    // The range tests come before the cast because converting a double outside the range of int is
    // undefined. 2147483646.5 becomes 2147483647 here and so already counts as the top.
    if (r >= 2147483647.0) return i == INT_MAX ? nullptr : "a large number did not give the top of the range";
    if (r <= -2147483648.0) return i == INT_MIN ? nullptr : "a large negative number did not give the bottom";
    return i == static_cast<int>(std::trunc(r)) ? nullptr : "a number did not round half up";
}

}  // namespace

const char* checkPresetFile(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes);
    std::map<std::string, double> values;
    size_t wordsLines = 0;
    const char* problem = nullptr;
    readPresetLines(in, values, [&](const std::string& text) {
        ++wordsLines;
        if (text.find('\n') != std::string::npos) problem = "a words text holds a line feed";
    });
    if (problem) return problem;
    size_t lineFeeds = 0;
    for (char c : bytes) lineFeeds += c == '\n';
    // The first line yields no value and each later line at most one. Text with k line feeds has
    // at most k lines after the first, even if the last is unterminated; repeated keys only lower
    // the count.
    if (values.size() + wordsLines > lineFeeds) return "more values than lines after the first";
    for (const auto& [key, v] : values) {
        if (key.find('=') != std::string::npos || key.find('\n') != std::string::npos)
            return "a key holds = or a line feed";
        if (key == "wordsText") return "wordsText was stored as a number";
        if ((problem = checkNumber(v))) return problem;
    }

    // The same bytes as a preset name: the file name stays one name inside the folder.
    const std::string name = presetFileName(bytes);
    const std::string ext = kPresetFileExtension;
    // Equal length means a replaced character must give exactly one character, so "a/b" stays
    // three long before the extension. The size test also keeps the compare position in range.
    if (name.size() != bytes.size() + ext.size() || name.compare(bytes.size(), ext.size(), ext) != 0)
        return "the file name is not the name plus the extension";
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':') return "a file name holds /, \\ or :";
    return nullptr;
}

std::vector<std::string> presetFileCorpus() {
    const std::string h = "OrvaneMolvyPreset 1\n";
    // The entry with NULs passes its length, 23, because a plain literal would end at the first
    // NUL. It is split in two so that \0 and the 5 after it are not read as one octal escape.
    std::vector<std::string> corpus = {
        "",
        "\n",
        h,
        "OrvaneMolvyPreset 1",
        h + "cell=20\r\nwordsText=HI\r\n",
        h + "wordsText=A=B=C\nwordsText=\n=\n==\n",
        h + std::string("ce\0ll=5\ncell=2\0"
                        "5\n\0\0\0=\0\n",
                        23),
        h + "seed=nan\ncell=inf\nlevels=-inf\nmix=NaN(123)\npack=infinity\norvane=-nan\n",
        h + "seed=1e308\ncell=-1e308\nlevels=2147483647\nmix=-2147483648.5\norvane=2147483646.5\npack=4294967296\n",
        h + "edgeGain=1e-320\nmix=0x1p1023\njitter=0x1.fffffffffffffp+1023\nflicker=-0\n",
        h + "cell= \t 12abc\nlevels=..5\nseed=+-3\nmix=1e\noffsetX=1e+\n",
        "cell=20",
        h + "cell=" + std::string(1 << 20, '9') + "\n",
        h + "edgeGain=0." + std::string(1 << 20, '0') + "1\n",
        h + "wordsText=" + std::string(1 << 20, 'W'),
        std::string(1 << 20, 'x'),
        std::string(1 << 16, '\n'),
        std::string(1 << 16, '='),
        std::string(4096, '\0'),
        "a/b\\c:d\n../../etc/passwd",
    };
    // The xorshift state must not start at zero, or it would stay zero for good.
    unsigned state = 2463534242u;
    for (int n = 0; n < 64; ++n) {
        std::string garbage = n % 2 ? h : "";
        // Lengths run from 1 to 65536. As 17 is odd, each length occurs both with and without the
        // header line.
        const int length = 1 << (n % 17);
        for (int i = 0; i < length; ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const char pick[] = {'=', '\n', '\r', '\0', '.', 'e', '-', '9', 'n', 'a', 'i', 'f'};
            // About a third of the bytes come from the short list, so that separators and pieces
            // of numbers turn up often enough to form lines.
            garbage += state % 3 ? static_cast<char>(state >> 24) : pick[(state >> 8) % sizeof pick];
        }
        corpus.push_back(garbage);
    }
    return corpus;
}
