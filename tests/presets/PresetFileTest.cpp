// User preset files through the host: what a save writes, what a load changes, file names and
// folders, hostile files, and numbers under a process locale with a decimal comma.
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <locale>
#include <set>

#include "PresetHost.h"

using namespace presettest;
namespace fs = std::filesystem;

namespace {

// The keys of a preset file after its header, in file order.
const std::vector<std::string> kFileKeys = {"pixelSort",
                                            "psAffect",
                                            "psThreshold",
                                            "psLength",
                                            "psReverse",
                                            "molvyEnable",
                                            "pack",
                                            "cell",
                                            "levels",
                                            "invert",
                                            "inputMode",
                                            "edgeGain",
                                            "colorMode",
                                            "fgR",
                                            "fgG",
                                            "fgB",
                                            "gradR",
                                            "gradG",
                                            "gradB",
                                            "bgR",
                                            "bgG",
                                            "bgB",
                                            "levelMin",
                                            "levelMax",
                                            "orvane",
                                            "connect",
                                            "connectThresh",
                                            "connectWidth",
                                            "offsetX",
                                            "offsetY",
                                            "lineSwitch",
                                            "jitter",
                                            "flicker",
                                            "seed",
                                            "posterizeTime",
                                            "echoCount",
                                            "echoDecay",
                                            "glowIntensity",
                                            "glowThreshold",
                                            "glowRadius",
                                            "mix",
                                            "styleMode",
                                            "scrollSpeed",
                                            "boostAmount",
                                            "boostThresh",
                                            "pulseRate",
                                            "pulseAmount",
                                            "lineSpacing",
                                            "lineAmp",
                                            "lineWidth",
                                            "sparkleAmount",
                                            "sparkleSize",
                                            "sparkleSat",
                                            "scanlineDark",
                                            "mosaicLevels",
                                            "mosaicThresh",
                                            "mosaicGap",
                                            "particleSource",
                                            "particleShape",
                                            "particleSpacing",
                                            "particleSize",
                                            "particleDensity",
                                            "particleThreshold",
                                            "particleSoftness",
                                            "particleScatter",
                                            "particleTurbulence",
                                            "particleFrequency",
                                            "particleSpeed",
                                            "particleDissolve",
                                            "particleDissolveSoft",
                                            "particleDissolveDir",
                                            "particleOpacity",
                                            "particleHalo",
                                            "wordsText"};

// Parameters a preset file never holds.
bool notInFile(const std::string& name) { return name == "preset" || name == "presetName" || name == "presetFolder"; }

// Splits at line feeds. A last piece without a line feed counts as a line, but a final line feed
// adds no empty one: "a\nb\n" and "a\nb" both give two lines, while "a\n\nb" gives three. A
// carriage return stays in its line.
std::vector<std::string> splitLines(const std::string& s) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = s.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(s.substr(start, nl - start));
    if (start < s.size()) lines.push_back(s.substr(start));
    return lines;
}

// What a Double comes back as: its 6-significant-digit form read again.
double sixDigits(double v) {
    // 0.123456789 is printed as "0.123457" and read back as 0.123457. Both calls follow the C
    // locale, so they must run under one and the same decimal point.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return std::strtod(buf, nullptr);
}

class PresetFileTest : public PresetHost {
protected:
    // The cut is at the first '=', so a words text such as "A=B C = D" comes back whole. The
    // header has no '=' and is left out.
    std::map<std::string, std::string> savedLines(const std::string& name = "Look") {
        std::map<std::string, std::string> m;
        for (const std::string& line : splitLines(readFile(presetFile(name)))) {
            const size_t eq = line.find('=');
            if (eq != std::string::npos) m[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return m;
    }
    // Every parameter moved away from its default, so that a load's every change shows.
    Snapshot moveEverything(int alt = 0) {
        // The preset name and folder stay as they are, so the buttons still act on the same file
        // after the move. The returned snapshot is the state a later load is compared with.
        for (const auto& [name, v] : snapshot())
            if (!notInFile(name)) set(name, oddValue(name, alt));
        return snapshot();
    }
    // Values that a file must carry with their digits: one distinct value per parameter.
    Snapshot fillDistinct() {
        // The counter gives each parameter its own value, so a value stored under another key
        // shows up. For i = 1 a Double is -2.876543211, which a file holds as -2.87654, and the
        // blue of a colour is 2500001, which it holds as 2.5e+06. The digits lost in this way are
        // what reloaded() accounts for.
        int i = 0;
        for (const auto& [name, v] : snapshot()) {
            if (notInFile(name)) continue;
            const std::string t = typeOf(name);
            ++i;
            if (t == kOfxParamTypeDouble)
                set(name, num(0.123456789 * i - 3.0));
            else if (t == kOfxParamTypeRGB)
                set(name, rgb(0.1 * i, 1.0 / 3.0, 2.5e6 + i));
            else if (t == kOfxParamTypeInteger)
                set(name, num(inRange(name, 1000 * i)));
            else if (t == kOfxParamTypeChoice)
                set(name, num(i % instance().param(name).props().dimensionOf(kOfxParamPropChoiceOption)));
            else if (t == kOfxParamTypeBoolean)
                set(name, num(1.0 - instance().param(name).defaultValue().numbers[0]));
            else
                set(name, text("SAVE = THIS " + std::to_string(i)));
        }
        return snapshot();
    }
    // An integer inside the parameter's range (a negative Int does not come back: -5 + 0.5
    // truncates to -4).
    int inRange(const std::string& name, int v) {
        // Wraps v into the range: with limits 1 and 10, v = 2003 gives 1 + 2003 % 10 = 4.
        const auto& props = instance().param(name).props();
        const int lo = props.getInt(kOfxParamPropMin, 0), hi = props.getInt(kOfxParamPropMax, 0);
        return lo + v % (hi - lo + 1);
    }
    // What a load of a file saved from `saved` gives: Doubles with 6 significant digits.
    Snapshot reloaded(const Snapshot& saved) {
        // Parameters that a file does not hold are left out, so expectOnly takes them as
        // unchanged. Integers, choices, Booleans and text are expected back exactly; only Doubles
        // and colour channels are rounded.
        Snapshot want;
        for (const auto& [name, v] : saved) {
            if (notInFile(name)) continue;
            ParamValue w = v;
            const std::string t = typeOf(name);
            if (t == kOfxParamTypeDouble || t == kOfxParamTypeRGB)
                for (double& d : w.numbers) d = sixDigits(d);
            want[name] = w;
        }
        return want;
    }
};

TEST_F(PresetFileTest, SaveWritesTheHeaderAndEveryKeyInOrder) {
    press("savePreset");
    const std::string file = readFile(presetFile());
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.back(), '\n');
    const auto lines = splitLines(file);
    // One header and 74 keys. The check stops the test on a short file, since the loop below
    // indexes lines by key number. A new key must be added to kFileKeys in its file position and
    // counted here.
    ASSERT_EQ(lines.size(), 75u);
    EXPECT_EQ(lines[0], "OrvaneMolvyPreset 1");
    for (size_t i = 0; i < kFileKeys.size(); ++i) {
        const size_t eq = lines[i + 1].find('=');
        EXPECT_EQ(lines[i + 1].substr(0, eq), kFileKeys[i]) << "line " << i + 2;
    }
}

TEST_F(PresetFileTest, SaveWritesEachKindOfValueInItsForm) {
    struct Case {
        const char* param;
        ParamValue value;
        std::vector<std::pair<const char*, const char*>> lines;
    };
    // Doubles take the shortest form within six significant digits: 12.0 is "12", 1234567 is
    // "1.23457e+06". Integers keep all their digits, so the same 1234567 in seed is written in
    // full. A colour is spread over three keys, and the words text is written raw, with its '='
    // signs and spaces.
    const std::vector<Case> cases = {
        {"edgeGain", num(0.35), {{"edgeGain", "0.35"}}},
        {"edgeGain", num(12.0), {{"edgeGain", "12"}}},
        {"edgeGain", num(0.0000001), {{"edgeGain", "1e-07"}}},
        {"edgeGain", num(2500000.0), {{"edgeGain", "2.5e+06"}}},
        {"edgeGain", num(0.123456789), {{"edgeGain", "0.123457"}}},
        {"edgeGain", num(-0.0001), {{"edgeGain", "-0.0001"}}},
        {"edgeGain", num(123456.0), {{"edgeGain", "123456"}}},
        {"edgeGain", num(1234567.0), {{"edgeGain", "1.23457e+06"}}},
        {"seed", num(-5), {{"seed", "-5"}}},
        {"seed", num(1234567), {{"seed", "1234567"}}},
        {"pixelSort", num(1), {{"pixelSort", "1"}}},
        {"molvyEnable", num(0), {{"molvyEnable", "0"}}},
        {"styleMode", num(6), {{"styleMode", "6"}}},
        {"fgColor", rgb(0.5, 0.25, 1.0), {{"fgR", "0.5"}, {"fgG", "0.25"}, {"fgB", "1"}}},
        {"bgColor", rgb(0.0, 1e-5, 0.03), {{"bgR", "0"}, {"bgG", "1e-05"}, {"bgB", "0.03"}}},
        {"words", text("A=B C = D"), {{"wordsText", "A=B C = D"}}},
        {"words", text(""), {{"wordsText", ""}}},
    };
    for (const Case& c : cases) {
        set(c.param, c.value);
        press("savePreset");
        const auto saved = savedLines();
        for (const auto& [key, want] : c.lines) {
            // Stops here when the key is absent, because at() on the next line would throw.
            ASSERT_TRUE(saved.count(key)) << key;
            EXPECT_EQ(saved.at(key), want) << c.param << " = " << show(c.value);
        }
    }
}

TEST_F(PresetFileTest, SaveThenLoadRestoresEverySavedParameter) {
    const Snapshot saved = fillDistinct();
    press("savePreset");
    // Everything is moved away between save and load; otherwise a load that did nothing would
    // leave the saved values in place and pass.
    const Snapshot before = moveEverything();
    const auto order = pluginSets([&] { press("loadPreset"); });
    expectOnly(before, snapshot(), reloaded(saved), "load after save");
    // The words text as it is read, then every other parameter in file order, a colour at once.
    std::vector<std::string> wantOrder = {"words"};
    // Rebuilds the order of the plugin's sets from the file's keys. For "fgR" the prefix is "fg",
    // and the R key stands for the whole colour as "fgColor"; "fgG" and "fgB" add nothing.
    // "wordsText" is skipped because "words" already heads the list.
    for (const std::string& key : kFileKeys) {
        const std::string prefix = key.substr(0, key.size() - 1);
        const bool colour = prefix == "fg" || prefix == "grad" || prefix == "bg";
        if (colour && key.back() == 'R')
            wantOrder.push_back(prefix + "Color");
        else if (!colour && key != "wordsText")
            wantOrder.push_back(key);
    }
    EXPECT_EQ(order, wantOrder);
    EXPECT_EQ(number("psThreshold"), sixDigits(saved.at("psThreshold").numbers[0]));
}

// The file always holds "C" numbers, whatever locale the process runs under when it saves or loads.
TEST_F(PresetFileTest, NumbersReadBackTheSameUnderADecimalCommaLocale) {
    // Takes the first of these locales that the machine has. The trial changes the locale of the
    // whole process, so it is set back to "C" before anything else runs.
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"})
        if (std::setlocale(LC_ALL, name)) {
            comma = name;
            break;
        }
    std::setlocale(LC_ALL, "C");
    if (!comma) GTEST_SKIP() << "no decimal-comma locale; generate one: localedef -i de_DE -f UTF-8 de_DE.UTF-8";

    struct Direction {
        const char* save;
        const char* load;
    };
    // The locale is switched for the save alone, for the load alone, and for both, so a writer and
    // a reader that err in the same way cannot hide each other.
    for (const Direction d : {Direction{comma, "C"}, Direction{"C", comma}, Direction{comma, comma}}) {
        std::locale::global(std::locale("C"));
        const Snapshot saved = fillDistinct();
        set("edgeGain", num(0.35));
        set("seed", num(1234567));
        // Taken after the two extra sets, so it, and not `saved`, holds the values that go into
        // the file.
        const Snapshot savedWith = snapshot();

        // Setting the global C++ locale by name also sets the C locale, so streams, printf and
        // strtod all change together.
        std::locale::global(std::locale(d.save));
        if (d.save == comma) {
            // Under a decimal comma strtod stops at the point and reads "0.5" as 0. This shows
            // that the locale is really in force; without it the test could pass without having
            // tried anything.
            ASSERT_EQ(std::strtod("0.5", nullptr), 0.0) << "the C library does not follow " << d.save;
        }
        press("savePreset");
        // Back to "C" before the test reads numbers itself: sixDigits and the values set by the
        // fixture must not depend on the locale under test.
        std::locale::global(std::locale("C"));
        const auto lines = savedLines();
        EXPECT_EQ(lines.at("edgeGain"), "0.35") << "saved under " << d.save;
        // Seven digits would show a thousands separator, as in 1.234.567, if the integer were
        // written through a stream that groups digits.
        EXPECT_EQ(lines.at("seed"), "1234567") << "saved under " << d.save;

        const Snapshot before = moveEverything();
        std::locale::global(std::locale(d.load));
        press("loadPreset");
        // reloaded() prints and parses numbers, so the expected values are worked out only after
        // the locale is "C" again.
        std::locale::global(std::locale("C"));
        expectOnly(before, snapshot(), reloaded(savedWith),
                   std::string("saved under ") + d.save + ", loaded under " + d.load);
    }
}

// A file written by hand or by another program: each row is the file after the first line's
// header, and the parameters it changes on load; every other parameter keeps its value.
struct FileCase {
    const char* what;
    std::string file;
    // Only the parameters that differ after the load; an empty map means that the load changes
    // nothing.
    Snapshot changes;
};

const std::string H = "OrvaneMolvyPreset 1\n";
const double kNaN = std::nan("");
const double kInf = HUGE_VAL;

// The first line is passed over whatever it says, so in a file without a header its first key is
// lost and the second one applies. Keys must match to the letter, with no spaces around them. A
// colour is set only when all three of its channels are present: fgR and fgG without fgB change
// nothing.
std::vector<FileCase> fileCases() {
    // Whole numbers are the value plus 0.5, truncated toward zero and held to the int range: 12.5
    // gives 13, 12.49 gives 12, -0.7 gives 0, -2147483648 gives -2147483647. Not-a-number gives 0
    // and infinities give the ends of the range. The literal with NUL bytes is split after each
    // "\0" that a digit follows, since the digit would otherwise join the octal escape, and it
    // carries its length of 27 because a plain C string would end at the first NUL.
    return {
        {"only colorMode", H + "colorMode=2\n", {{"colorMode", num(2)}}},
        {"no header: the first line is not applied", "colorMode=2\ncell=20\n", {{"cell", num(20)}}},
        {"empty file", "", {}},
        {"header without a line feed", "OrvaneMolvyPreset 1", {}},
        {"a key line alone, without a line feed", "cell=20", {}},
        {"last line without a line feed", H + "cell=20", {{"cell", num(20)}}},
        {"duplicate keys: the later wins",
         H + "cell=5\nwordsText=ONE\ncell=9\nwordsText=TWO\n",
         {{"cell", num(9)}, {"words", text("TWO")}}},
        {"words text with =", H + "wordsText=A=B==C =\n", {{"words", text("A=B==C =")}}},
        {"CRLF line ends",
         "OrvaneMolvyPreset 1\r\ncell=20\r\nedgeGain=0.25\r\nwordsText=HI\r\n",
         {{"cell", num(20)}, {"edgeGain", num(0.25)}, {"words", text("HI\r")}}},
        {"partial colours keep their value",
         H + "fgR=0.1\nfgG=0.2\nbgB=0.9\ngradR=0.3\ngradG=0.4\ngradB=0.5\n",
         {{"gradColor", rgb(0.3, 0.4, 0.5)}}},
        {"unknown keys", H + "bogus=3\nCell=4\ncellX=5\nfgColor=1\nwords=7\npreset=3\npresetName=x\n", {}},
        {"white space around the key", H + "cell =20\n levels=3\nseed\t=4\n", {}},
        {"white space after =", H + "cell= 20\nlevels=\t 7\n", {{"cell", num(20)}, {"levels", num(7)}}},
        {"lines without = and an empty key", H + "\n\nhello\n=5\n\r\n", {}},
        {"Int and Choice round half up",
         H + "cell=12.5\nlevels=12.49\nseed=-0.7\norvane=-1.5\nstyleMode=2.5\n",
         {{"cell", num(13)}, {"levels", num(12)}, {"seed", num(0)}, {"orvane", num(-1)}, {"styleMode", num(3)}}},
        {"Boolean above one half",
         H + "psReverse=0.5\nmolvyEnable=0.51\npixelSort=-3\n",
         {{"psReverse", num(0)}, {"molvyEnable", num(1)}, {"pixelSort", num(0)}}},
        {"number prefixes",
         H + "cell=12abc\nlevels=abc\nedgeGain=1e-3x\nseed=0x10\nmix=.5.5\n",
         {{"cell", num(12)}, {"levels", num(0)}, {"edgeGain", num(0.001)}, {"seed", num(16)}, {"mix", num(0.5)}}},
        {"not-a-number and infinities",
         H + "seed=nan\ncell=inf\nlevels=-inf\nstyleMode=NAN\npack=-Infinity\nedgeGain=nan\nmix=-inf\n"
             "jitter=1e999\npixelSort=nan\nmolvyEnable=inf\n",
         {{"seed", num(0)},
          {"cell", num(INT_MAX)},
          {"levels", num(INT_MIN)},
          {"styleMode", num(0)},
          {"pack", num(INT_MIN)},
          {"edgeGain", num(kNaN)},
          {"mix", num(-kInf)},
          {"jitter", num(kInf)},
          {"pixelSort", num(0)},
          {"molvyEnable", num(1)}}},
        {"numbers beyond the 32-bit range",
         H + "orvane=1e300\npsLength=-1e300\nposterizeTime=2147483647\nechoCount=-2147483648\n"
             "lineSpacing=-2147483649\nsparkleSize=2147483646.4\nparticleDissolveDir=4294967296\n",
         {{"orvane", num(INT_MAX)},
          {"psLength", num(INT_MIN)},
          {"posterizeTime", num(INT_MAX)},
          {"echoCount", num(-2147483647)},
          {"lineSpacing", num(INT_MIN)},
          {"sparkleSize", num(2147483646)},
          {"particleDissolveDir", num(INT_MAX)}}},
        {"NUL bytes end a number or a key",
         H + std::string("cell=2\0"
                         "5\nce\0ll=5\nlevels=\0"
                         "7\n",
                         27),
         {{"cell", num(2)}, {"levels", num(0)}}},
        // Long lines, in files within the 1 MiB a load reads; a longer file loads nothing.
        {"a line of 400 KiB without =", H + std::string(400 << 10, '7') + "\ncell=20\n", {{"cell", num(20)}}},
        {"a number of 400 KiB",
         H + "cell=" + std::string(400 << 10, '9') + "\nedgeGain=0.5" + std::string(400 << 10, '0') + "\n",
         {{"cell", num(INT_MAX)}, {"edgeGain", num(0.5)}}},
        {"a words text of 1000 KiB",
         H + "wordsText=" + std::string(1000 << 10, 'W') + "\n",
         {{"words", text(std::string(1000 << 10, 'W'))}}},
        {"a file of 10 MiB", H + "cell=20\nwordsText=" + std::string(10 << 20, 'W') + "\n", {}},
    };
}

TEST_F(PresetFileTest, LoadChangesOnlyWhatTheFileNames) {
    for (const FileCase& c : fileCases()) {
        // Each case starts from the moved values again, so what an earlier file changed cannot
        // pass for the effect of this one.
        const Snapshot before = moveEverything();
        writeFile(presetFile(), c.file);
        press("loadPreset");
        expectOnly(before, snapshot(), c.changes, c.what);
    }
}

// Garbage, in files that still open: nothing in them names a parameter (no letters), so a load
// changes nothing, and nothing faults.
TEST_F(PresetFileTest, GarbageChangesNothing) {
    // The seed is fixed, so every run uses the same bytes. Unsigned arithmetic wraps by
    // definition, and the top byte is taken because the low bits of such a generator repeat after
    // short periods.
    unsigned state = 12345u;
    auto byte = [&]() {
        for (;;) {
            state = state * 1664525u + 1013904223u;
            const unsigned char b = static_cast<unsigned char>(state >> 24);
            // Letters are drawn again, since without them no key can be spelled. The byte stays
            // unsigned for this call: isalpha is undefined for negative values other than EOF.
            if (!std::isalpha(b)) return static_cast<char>(b);
        }
    };
    // Three contents: bytes with line feeds, the same bytes as one long line, and 4096 NULs. The
    // first two are 64 bytes short of 1 MiB, which leaves room for the 20 bytes of the header.
    std::string garbage, noLineFeed, nuls(4096, '\0');
    // Just short of the longest file a load reads, with the header too.
    for (int i = 0; i < (1 << 20) - 64; ++i) garbage += byte();
    // Line feeds become '=', so the text is a single line with many separators in it.
    for (char c : garbage) noLineFeed += c == '\n' ? '=' : c;
    for (const std::string* file : {&garbage, &noLineFeed, &nuls}) {
        std::string withHeader = H + *file;
        // Without the header the first line is passed over, and for the single-line text that is
        // the whole file. With the header, the same bytes are read as key lines.
        for (const std::string& content : {*file, withHeader}) {
            const Snapshot before = moveEverything();
            writeFile(presetFile(), content);
            press("loadPreset");
            expectOnly(before, snapshot(), {}, "garbage");
        }
    }
}

TEST_F(PresetFileTest, AFileThatCannotBeOpenedChangesNothing) {
    const Snapshot before = moveEverything();
    press("loadPreset");  // no such file yet
    expectOnly(before, snapshot(), {}, "missing file");

    // The save must neither replace the folder nor change a parameter, and the load must take the
    // folder as no file at all.
    fs::create_directory(presetFile());  // a folder where the file should be
    press("savePreset");
    press("loadPreset");
    expectOnly(before, snapshot(), {}, "a folder in the file's place");
    EXPECT_TRUE(fs::is_directory(presetFile()));

    set("presetFolder", text((dir_ / "in.exr" / "sub").string()));  // under a plain file
    press("savePreset");
    press("loadPreset");
    // `before` is older than the change of folder, so that one parameter, set by the test itself,
    // is the only difference allowed.
    Snapshot want{{"presetFolder", text((dir_ / "in.exr" / "sub").string())}};
    expectOnly(before, snapshot(), want, "a folder under a file");
}

// Things in a preset's place that are not regular files: nothing is read from them or written to
// them, and neither button waits on them. A link to a regular file is that file.
TEST_F(PresetFileTest, OnlyRegularFilesAreReadOrWritten) {
    // The target of the link in the last case. It lies outside the preset folder and holds a
    // single key, so a later save through the link is easy to tell by its number of lines.
    const fs::path real = dir_ / "real.molvypreset";
    writeFile(real, H + "colorMode=3\n");
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        // True where the path leads to a regular file. Such a case only presses load, because a
        // save would overwrite the target.
        bool loads;
    };
    // The link to a preset file must stay last: the save after the loop relies on that link still
    // being in place.
    const Case cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, false},
        {"a link to /dev/null", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }, false},
        {"a link to a FIFO",
         [&](const fs::path& p) {
             ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
             fs::create_symlink(dir_ / "fifo", p);
         },
         false},
        {"a link to a preset file", [&](const fs::path& p) { fs::create_symlink(real, p); }, true},
    };
    for (const Case& c : cases) {
        // Removing a link removes the link and not its target, so real.molvypreset and the devices
        // are left alone. Removing a path that does not exist is no error.
        fs::remove(dir_ / "fifo");
        fs::remove(presetFile());
        c.make(presetFile());
        // symlink_status looks at the link itself, where status would report the type of its
        // target.
        const fs::file_type kind = fs::symlink_status(presetFile()).type();
        const Snapshot before = moveEverything();
        const std::vector<const char*> buttons =
            c.loads ? std::vector<const char*>{"loadPreset"}
                    : std::vector<const char*>{"loadPreset", "savePreset", "loadPreset"};
        for (const char* button : buttons) {
            // A button that blocked would never come back: the watchdog opens the FIFO's other end.
            auto done = std::async(std::launch::async, [&] { press(button); });
            if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
                for (const fs::path& f : {presetFile(), dir_ / "fifo"}) {
                    // Opening for both reading and writing without blocking returns at once and
                    // gives an open that is stuck on the FIFO its other end. The press can then
                    // finish; otherwise the wait below, or the future's destructor, would hang the
                    // whole run.
                    const int fd = ::open(f.c_str(), O_RDWR | O_NONBLOCK);
                    if (fd >= 0) ::close(fd);
                }
                done.wait();
                ADD_FAILURE() << c.what << ": " << button << " waited";
            }
            // Rethrows in the test whatever the button threw on its thread.
            done.get();
            // The state is not compared right after a save, but the load that follows is held
            // against the same `before`, so a parameter changed by the save still shows.
            if (std::string(button) == "savePreset") continue;
            Snapshot want;
            if (c.loads) want["colorMode"] = num(3);
            expectOnly(before, snapshot(), want, c.what);
        }
        // A save that wrote a new file and renamed it over the path would leave a regular file
        // here.
        EXPECT_EQ(fs::symlink_status(presetFile()).type(), kind) << c.what << ": still in place";
    }
    // The link from the last case is still in the preset's place. The target held two lines and
    // must now hold the header and every key.
    press("savePreset");
    EXPECT_EQ(splitLines(readFile(real)).size(), kFileKeys.size() + 1) << "a save writes through a link to a file";
}

// A preset file is at most 1 MiB long: one that long loads, one a byte longer loads nothing.
TEST_F(PresetFileTest, FilesLongerThanOneMebibyteLoadNothing) {
    const std::string lines = H + "colorMode=3\n";
    for (size_t extra : {size_t(0), size_t(1)}) {
        std::string content = lines;
        // The padding is one line of 'x' without '=', which a load passes over. The lines before
        // it take 32 bytes and its line feed one, so for 1 MiB it is 1048576 - 33 = 1048543
        // characters long.
        content += std::string((size_t(1) << 20) + extra - lines.size() - 1, 'x') + "\n";
        ASSERT_EQ(content.size(), (size_t(1) << 20) + extra);
        const Snapshot before = moveEverything();
        writeFile(presetFile(), content);
        press("loadPreset");
        Snapshot want;
        // colorMode stands ahead of the padding, so a load that read only the first 1 MiB of a
        // longer file would still set it; the test demands that nothing is applied at all.
        if (extra == 0) want["colorMode"] = num(3);
        expectOnly(before, snapshot(), want, std::to_string(content.size()) + " bytes");
    }
}

// Everything written below the scratch folder, as relative paths.
std::set<std::string> treeOf(const fs::path& root) {
    // The set is sorted, so two trees compare equal whatever order the directory iterator lists
    // them in.
    std::set<std::string> paths;
    for (const auto& e : fs::recursive_directory_iterator(root)) paths.insert(fs::relative(e.path(), root).string());
    return paths;
}

TEST_F(PresetFileTest, NamesNeverLeaveTheFolder) {
    struct Case {
        std::string name;
        std::string file;
    };
    // Each '/', '\\' and ':' becomes one '_', while dots and spaces stay: "../up" turns into
    // ".._up", a plain file name. An empty name falls back to "My Preset".
    const std::vector<Case> cases = {
        {"../up", ".._up.molvypreset"},
        {"a/b\\c:d", "a_b_c_d.molvypreset"},
        {"/abs/path", "_abs_path.molvypreset"},
        {"..\\..\\x", ".._.._x.molvypreset"},
        {"::", "__.molvypreset"},
        {" spaced . name ", " spaced . name .molvypreset"},
        {"", "My Preset.molvypreset"},
    };
    for (const Case& c : cases) {
        set("presetName", text(c.name));
        const auto before = treeOf(dir_);
        set("cell", num(21));
        press("savePreset");
        auto after = treeOf(dir_);
        const std::string written = "presets/" + c.file;
        EXPECT_TRUE(after.count(written)) << "name '" << c.name << "' should write " << written;
        // With the expected file taken out, the tree must match the one from before the save, so a
        // second file anywhere below the scratch folder fails the test.
        after.erase(written);
        EXPECT_EQ(after, before) << "name '" << c.name << "'";
        // Only the file name is altered; the parameter keeps the name as it was typed.
        EXPECT_EQ(value("presetName").text, c.name);

        set("cell", num(5));
        // cell was moved to 5 after the save, so 21 can come only from the file, found through the
        // same mapping of the name.
        press("loadPreset");
        EXPECT_EQ(number("cell"), 21) << "name '" << c.name << "' loads from the file it saved";
        // Removed so that the next name starts from a tree without this file.
        fs::remove(folder() / c.file);
    }
}

// An empty folder parameter takes the default folder below HOME, on save and on load alike; only
// a save creates it.
TEST_F(PresetFileTest, AnEmptyFolderBecomesTheDefaultFolder) {
    // The value is copied because setenv may invalidate the pointer from getenv. The pointer
    // itself is used later only to tell whether HOME was set.
    const char* oldHome = std::getenv("HOME");
    const std::string keep = oldHome ? oldHome : "";
    const std::string tail = "/Library/Application Support/OrvaneMolvy/Presets";

    setenv("HOME", (dir_ / "home-a").c_str(), 1);
    set("presetFolder", text(""));
    set("cell", num(23));
    press("savePreset");
    // The save writes the folder it chose back into the parameter.
    EXPECT_EQ(value("presetFolder").text, (dir_ / "home-a").string() + tail);
    EXPECT_TRUE(fs::exists((dir_ / "home-a").string() + tail + "/Look.molvypreset"));

    // A second home without any files, so the load has nothing to find. It still fills in the
    // folder parameter, and the check below shows that it creates no directory.
    setenv("HOME", (dir_ / "home-b").c_str(), 1);
    set("presetFolder", text(""));
    const Snapshot before = snapshot();
    press("loadPreset");
    expectOnly(before, snapshot(), {{"presetFolder", text((dir_ / "home-b").string() + tail)}}, "load, no file");
    EXPECT_FALSE(fs::exists(dir_ / "home-b"));

    // Back to the first home, where the save left cell at 23. The folder is emptied again so that
    // the load has to work out the default itself.
    setenv("HOME", (dir_ / "home-a").c_str(), 1);
    set("presetFolder", text(""));
    set("cell", num(4));
    press("loadPreset");
    EXPECT_EQ(number("cell"), 23);

    // The environment belongs to the whole process, so HOME is put back for the tests that follow,
    // or unset again if it was not there.
    if (oldHome)
        setenv("HOME", keep.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST_F(PresetFileTest, SaveCreatesMissingFoldersAndKeepsTheFolderAsGiven) {
    // Several missing levels at once, a trailing slash, and characters that a shell would treat
    // specially.
    for (const std::string& folderText : {(dir_ / "new" / "deeper" / "still").string(), (dir_ / "slash").string() + "/",
                                          (dir_ / "with space; and 'quotes'").string()}) {
        set("presetFolder", text(folderText));
        set("cell", num(19));
        press("savePreset");
        // The text is kept as typed, so the trailing slash of the second folder is still there
        // after the save.
        EXPECT_EQ(value("presetFolder").text, folderText);
        EXPECT_TRUE(fs::exists(fs::path(folderText) / "Look.molvypreset")) << folderText;
        set("cell", num(7));
        press("loadPreset");
        // cell was set to 7 in between, so 19 shows that the load found the file in the same
        // folder.
        EXPECT_EQ(number("cell"), 19) << folderText;
    }
}

}  // namespace
