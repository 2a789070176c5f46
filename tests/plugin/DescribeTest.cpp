// The effect as the host sees it before any node exists: the plug-in record, the description,
// the three clips, the page and every parameter, the same in the filter and general contexts.
#include <cstdlib>
#include <set>

#include "Bundle.h"
#include "PluginHost.h"
#include "ofxGPURender.h"
#include "ofxImageEffect.h"
#include "ofxParam.h"

namespace plugintest {
namespace {

// One row per parameter in definition order. Kinds: G group, D Double, I Int, C Choice,
// B Boolean, R RGB, S String, P push button. short and long: null means the label. hint: null
// means none. def: the default ("open"/"closed" for a group). extra: a Choice's options
// separated by '|', a String's mode. A group's members follow it; `preset` and `mix` stand in none.
struct Expected {
    // Picks the type through ofxType and decides which of the per-kind checks in
    // DefinesEveryParameterInOrder read the remaining fields of the row.
    char kind;
    const char* name;
    const char* label;
    // Set in one row alone: `openFolder`, labelled "Open Preset Folder", expects the short label
    // "Open Folder".
    const char* shortLabel;
    const char* longLabel;
    const char* hint;
    const char* def;
    double min, max;
    // Must be non-null in a Choice row, because split() takes it as a std::string. In a String row
    // null is allowed and stands for kSingleLine.
    const char* extra;
};

// Serves both as a value in the table (`words`) and as the fallback for a String row without a
// mode (`presetName`), so these two rows expect the same result.
constexpr const char* kSingleLine = "OfxParamStringIsSingleLine";
constexpr const char* kFilePath = "OfxParamStringIsFilePath";
// The preset menu as one string: 25 options, with "- Select -" at index 0, the default. The
// adjacent literals are joined without a separator, so each piece but the last has to end in '|';
// without it "Heavy" and "Datastream" would become one option.
constexpr const char* kLooks =
    "- Select -|Soft Dots|Bars|Katakana|Tech Grid|Shapes|Braille|Lines & Rings|Grid|Letters|Blocks|Binary|Heavy|"
    "Datastream|Signal Loss|Word Rain|Mosaic Tiles|Oscillo Trace|Hologram Flash|Phosphor Tear|Spectral Static|"
    "Blue Particle Hologram|Edge Sparks|Phosphor Dissolve|Data Modulation";
// The default of `presetFolder` in kParams starts with this same path, so the two must change
// together.
constexpr const char* kHome = "/home/someone with spaces";

// Rows are matched by index: row i is compared with host parameter 1 + i, because the page comes
// first. A new parameter therefore needs its row at the exact place of its definition, and the
// totals elsewhere in the file need raising: 74 leaves and 10 groups, or 85 parameters with the
// page. Position also carries meaning, since a leaf is expected in the nearest group above it.
const Expected kParams[] = {
    {'C', "preset", "Preset", nullptr, "Apply an original preset look",
     "Pick a starting look. Tweaking any control afterwards keeps your changes.", "0", 0, 0, kLooks},
    {'G', "styleGroup", "Style", nullptr, nullptr, nullptr, "open", 0, 0, nullptr},
    {'C', "styleMode", "Style", nullptr, "Render style",
     "Classic Grid, Word Stream, Mosaic, Scan Lines, Hologram, Spectral CRT, or Particle Field. Particle Field "
     "reconstructs the source with animated particles driven by luminance or contours.",
     "0", 0, 0, "Classic Grid|Word Stream|Mosaic|Scan Lines|Hologram|Spectral CRT|Particle Field"},
    {'S', "words", "Words", nullptr, "Words used by the Word Stream style",
     "Words separated by spaces (A-Z, 0-9 and +-<>=*/#.: are kept). Each grid column runs one of these words "
     "vertically.",
     "ORVANE MOLVY DATA", 0, 0, kSingleLine},
    {'D', "scrollSpeed", "Scroll Speed", nullptr, nullptr, "Word Stream: vertical scroll speed in cells per frame.",
     "0.12", 0, 2, nullptr},
    {'D', "boostAmount", "Highlight Boost", nullptr, nullptr,
     "Cells brighter than the threshold flash as boosted dither blocks (Classic, Word Stream); enables digits in "
     "Scan Lines. 0 = off.",
     "0", 0, 3, nullptr},
    {'D', "boostThresh", "Boost Threshold", nullptr, nullptr,
     "Cell brightness above which the highlight boost kicks in.", "0.75", 0, 1, nullptr},
    {'I', "lineSpacing", "Line Spacing", nullptr, nullptr, "Scan Lines: distance between vertical lines, in pixels.",
     "24", 2, 256, nullptr},
    {'D', "lineAmp", "Line Warp", nullptr, nullptr,
     "Scan Lines: how far the lines bend around bright areas, in pixels.", "60", 0, 300, nullptr},
    {'D', "lineWidth", "Line Width", nullptr, nullptr, "Scan Lines: line half-thickness in pixels.", "1.5", 0.5, 8,
     nullptr},
    {'D', "sparkleAmount", "Sparkle", nullptr, nullptr, "Hologram: sparkle density (scaled by the pixel luminance).",
     "1", 0, 2, nullptr},
    {'I', "sparkleSize", "Sparkle Size", nullptr, nullptr, "Hologram: sparkle block size in pixels.", "2", 1, 8,
     nullptr},
    {'D', "sparkleSat", "Sparkle Noise", nullptr, nullptr,
     "Hologram: 0 = sparkles keep the source color, 1 = full random RGB noise.", "0.35", 0, 1, nullptr},
    {'I', "mosaicLevels", "Mosaic Merge", nullptr, nullptr,
     "Mosaic: how far cells merge in flat areas (0 = never, 1 = up to 2x2, 2 = up to 4x4).", "1", 0, 2, nullptr},
    {'D', "mosaicThresh", "Merge Threshold", nullptr, nullptr,
     "Mosaic: luminance spread below which neighbour cells merge into one tile.", "0.12", 0, 1, nullptr},
    {'D', "mosaicGap", "Tile Gap", nullptr, nullptr, "Mosaic: gap between tiles, in pixels.", "1", 0, 6, nullptr},
    {'D', "scanlineDark", "Scanlines", nullptr, nullptr, "CRT scanline darkening (2px period), all styles. 0 = off.",
     "0", 0, 1, nullptr},
    {'G', "particleGroup", "Particle Field", nullptr, nullptr, nullptr, "open", 0, 0, nullptr},
    {'C', "particleSource", "Emission Source", nullptr, "Image signal that emits particles", nullptr, "0", 0, 0,
     "Luminance|Edges|Highlights|Shadows"},
    {'C', "particleShape", "Shape", nullptr, "Particle primitive", nullptr, "0", 0, 0, "Dot|Streak|Square|Ring"},
    {'I', "particleSpacing", "Spacing", nullptr, nullptr,
     "Distance between particle emitters. Lower values create a denser reconstruction.", "7", 3, 32, nullptr},
    {'D', "particleSize", "Size", nullptr, nullptr, "Particle core radius in pixels.", "2", 0.35, 12, nullptr},
    {'D', "particleDensity", "Density", nullptr, nullptr, "Emitter probability multiplied by the source signal.", "1.2",
     0, 2, nullptr},
    {'D', "particleThreshold", "Threshold", nullptr, nullptr, "Minimum source signal needed to emit particles.", "0.15",
     0, 1, nullptr},
    {'D', "particleSoftness", "Threshold Softness", nullptr, nullptr, "Feather around the emission threshold.", "0.12",
     0.001, 0.5, nullptr},
    {'D', "particleScatter", "Scatter", nullptr, nullptr, "Random displacement inside each emitter cell.", "0.65", 0, 1,
     nullptr},
    {'D', "particleTurbulence", "Turbulence", nullptr, nullptr,
     "Animated particle displacement measured in emitter cells.", "0.35", 0, 1.25, nullptr},
    {'D', "particleFrequency", "Turbulence Scale", nullptr, nullptr, "Spatial frequency of the modulation field.",
     "0.8", 0.05, 4, nullptr},
    {'D', "particleSpeed", "Evolution Speed", nullptr, nullptr, "Animation speed of turbulence and particle shimmer.",
     "0.7", 0, 4, nullptr},
    {'D', "particleDissolve", "Dissolve", nullptr, nullptr, "Progressively removes particles. Animate from 0 to 1.",
     "0", 0, 1, nullptr},
    {'D', "particleDissolveSoft", "Dissolve Softness", nullptr, nullptr,
     "Width and irregularity of the dissolve frontier.", "0.12", 0.001, 0.5, nullptr},
    {'C', "particleDissolveDir", "Dissolve Direction", nullptr, "Direction of the particle dissolve frontier", nullptr,
     "0", 0, 0, "Random|Left to Right|Top to Bottom|Radial"},
    {'D', "particleOpacity", "Core Intensity", nullptr, nullptr, "Brightness and opacity of particle cores.", "1.1", 0,
     3, nullptr},
    {'D', "particleHalo", "Local Halo", nullptr, nullptr, "Soft halo around each particle before the global Glow pass.",
     "0.55", 0, 2, nullptr},
    {'G', "psGroup", "Pixel Sort", nullptr, nullptr, nullptr, "closed", 0, 0, nullptr},
    {'B', "pixelSort", "Pixel Sort", nullptr, "Sort pixels in vertical luma spans (drip look)", nullptr, "0", 0, 0,
     nullptr},
    {'C', "psAffect", "Affect", nullptr, "Which spans get sorted", nullptr, "0", 0, 0, "Highlights|Shadows|All"},
    {'D', "psThreshold", "Sort Threshold", nullptr, nullptr, "Luminance threshold defining the spans.", "0.5", 0, 1,
     nullptr},
    {'I', "psLength", "Sort Length", nullptr, nullptr, "Maximum streak length sorted, in pixels.", "80", 1, 256,
     nullptr},
    {'B', "psReverse", "Reverse", nullptr, "Reverse the sort direction", nullptr, "0", 0, 0, nullptr},
    {'G', "gridGroup", "Grid", nullptr, nullptr, nullptr, "open", 0, 0, nullptr},
    {'B', "molvyEnable", "Molvys", nullptr,
     "Enable the molvy grid (off = pass the source through, for pixel-sort/glow only)", nullptr, "1", 0, 0, nullptr},
    {'C', "inputMode", "Input", nullptr, "What drives each cell",
     "Luma: molvy density follows cell brightness. Edge: molvy density follows the Sobel contour magnitude (outline "
     "look).",
     "0", 0, 0, "Luma|Edge"},
    {'D', "edgeGain", "Edge Gain", nullptr, nullptr, "Multiplier on the edge magnitude (Edge input only).", "6", 0, 30,
     nullptr},
    {'C', "pack", "Pack", nullptr, "Molvy pack", "Procedural molvy family used to fill each cell.", "0", 0, 0,
     "Dots|Bars|Blocks|Lines|Rings|Cross|Diamond|Letters|Kana|Braille|Alphabet"},
    {'I', "cell", "Cell Size", nullptr, nullptr, "Cell size in pixels.", "12", 2, 128, nullptr},
    {'I', "levels", "Levels", nullptr, nullptr, "Quantisation steps.", "8", 2, 32, nullptr},
    {'B', "invert", "Invert", nullptr, "Invert the mapped value", nullptr, "0", 0, 0, nullptr},
    {'G', "colorGroup", "Color", nullptr, nullptr, nullptr, "open", 0, 0, nullptr},
    {'C', "colorMode", "Color Mode", nullptr, "Molvy color source",
     "Take the molvy color from the source image, or use a fixed color.", "0", 0, 0, "Source|Fixed|Gradient"},
    {'R', "fgColor", "FG Color", nullptr, "Molvy color (Fixed mode), or gradient start (low level)", nullptr,
     "0.2,1,0.4", 0, 0, nullptr},
    {'R', "gradColor", "Gradient End", nullptr, "Gradient end color (high level), when Color Mode = Gradient", nullptr,
     "1,0.3,0.1", 0, 0, nullptr},
    {'R', "bgColor", "BG Color", nullptr, "Background (between molvys) color", nullptr, "0,0,0", 0, 0, nullptr},
    {'D', "levelMin", "Level Min", nullptr, nullptr, "Hide steps darker than this (per-level visibility).", "0", 0, 1,
     nullptr},
    {'D', "levelMax", "Level Max", nullptr, nullptr, "Hide steps brighter than this (per-level visibility).", "1", 0, 1,
     nullptr},
    {'G', "connGroup", "Connections", nullptr, nullptr, nullptr, "open", 0, 0, nullptr},
    {'D', "connect", "Connect", nullptr, nullptr, "Strength of links drawn between active neighbour cells. 0 = off.",
     "0", 0, 1, nullptr},
    {'D', "connectThresh", "Threshold", nullptr, nullptr, "Both cells must exceed this level value to be linked.",
     "0.5", 0, 1, nullptr},
    {'D', "connectWidth", "Width", nullptr, nullptr, "Connection line half-thickness, in pixels.", "1.5", 0.5, 8,
     nullptr},
    {'G', "glitchGroup", "Glitch", nullptr, nullptr, nullptr, "open", 0, 0, nullptr},
    {'I', "orvane", "Chromatic Offset", nullptr, nullptr, "RGB split in pixels.", "0", 0, 64, nullptr},
    {'D', "offsetX", "Offset X", nullptr, nullptr, "Global grid shift in pixels.", "0", -400, 400, nullptr},
    {'D', "offsetY", "Offset Y", nullptr, nullptr, "Global grid shift in pixels.", "0", -400, 400, nullptr},
    {'D', "lineSwitch", "Line Switch", nullptr, nullptr, "Random horizontal tearing per cell-row.", "0", 0, 1, nullptr},
    {'D', "jitter", "Jitter", nullptr, nullptr, "Random per-cell displacement.", "0", 0, 1, nullptr},
    {'D', "flicker", "Flicker", nullptr, nullptr, "Global brightness flicker.", "0", 0, 1, nullptr},
    {'D', "pulseAmount", "Pulse Flash", nullptr, nullptr, "Rhythmic brightness flash (beat-like). 0 = off.", "0", 0, 1,
     nullptr},
    {'D', "pulseRate", "Pulse Rate", nullptr, nullptr, "Flashes per second (24 fps base).", "6", 0, 24, nullptr},
    {'I', "posterizeTime", "Posterize Time", nullptr, nullptr, "Hold the source every N frames (1 = off).", "1", 1, 30,
     nullptr},
    {'I', "seed", "Seed", nullptr, nullptr, "Random seed for the glitch.", "7", 0, 9999, nullptr},
    {'G', "tempGroup", "Temporal", nullptr, nullptr, nullptr, "open", 0, 0, nullptr},
    {'I', "echoCount", "Echo Frames", nullptr, nullptr, "Number of source frames blended as a trailing echo (1 = off).",
     "1", 1, 8, nullptr},
    {'D', "echoDecay", "Echo Decay", nullptr, nullptr, "Weight ratio between successive echo frames.", "0.6", 0, 1,
     nullptr},
    {'G', "glowGroup", "Glow", nullptr, nullptr, nullptr, "open", 0, 0, nullptr},
    {'D', "glowIntensity", "Glow", nullptr, nullptr, "Bloom strength added back over the bright molvys. 0 = off.", "0",
     0, 4, nullptr},
    {'D', "glowThreshold", "Glow Threshold", nullptr, nullptr, "Luminance above which pixels bloom.", "0.35", 0, 1,
     nullptr},
    {'D', "glowRadius", "Glow Radius", nullptr, nullptr, "Bloom blur radius in pixels.", "12", 1, 48, nullptr},
    {'D', "mix", "Mix", nullptr, nullptr, "Dry/wet blend. 0 = bypass.", "1", 0, 1, nullptr},
    {'G', "userGroup", "My Presets", nullptr, nullptr, nullptr, "open", 0, 0, nullptr},
    {'S', "presetName", "Preset Name", nullptr, nullptr, "Name used when saving or loading your own preset",
     "My Preset", 0, 0, nullptr},
    {'P', "savePreset", "Save Preset", nullptr, "Save the current settings to the preset folder", nullptr, nullptr, 0,
     0, nullptr},
    {'P', "loadPreset", "Load Preset", nullptr, "Load the named preset from the preset folder", nullptr, nullptr, 0, 0,
     nullptr},
    {'S', "presetFolder", "Preset Folder", nullptr, nullptr,
     "Folder where your presets are stored; point it anywhere to import/export (a shared drive, USB, etc.)",
     "/home/someone with spaces/Library/Application Support/OrvaneMolvy/Presets", 0, 0, kFilePath},
    {'P', "openFolder", "Open Preset Folder", "Open Folder", "Reveal the preset folder in Finder", nullptr, nullptr, 0,
     0, nullptr},
};

// Turns a row's kind letter into the OFX type name. 'P' has no case of its own and takes the
// default branch, as would any unlisted letter, so a mistyped kind shows up as a type mismatch on
// any parameter that is not a push button.
const char* ofxType(char kind) {
    switch (kind) {
        case 'G':
            return kOfxParamTypeGroup;
        case 'D':
            return kOfxParamTypeDouble;
        case 'I':
            return kOfxParamTypeInteger;
        case 'C':
            return kOfxParamTypeChoice;
        case 'B':
            return kOfxParamTypeBoolean;
        case 'R':
            return kOfxParamTypeRGB;
        case 'S':
            return kOfxParamTypeString;
        default:
            return kOfxParamTypePushButton;
    }
}

// Cuts at each separator with std::getline: "0.2,1,0.4" at ',' gives three parts. An empty string
// gives no parts, two separators in a row give an empty part between them, and a separator at the
// very end adds nothing.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string part;
    while (std::getline(ss, part, sep)) out.push_back(part);
    return out;
}

// Reads all values of a string property in index order. Comparing the resulting vector checks
// count and order together, so a surplus or missing value fails just as a wrong one does.
std::vector<std::string> strings(const ofxhost::PropertySet& props, const char* name) {
    std::vector<std::string> out;
    for (int i = 0; i < props.dimensionOf(name); ++i) out.push_back(props.getString(name, i));
    return out;
}

// A property set as text, one "name=values" per property, so two sets compare as lists.
std::vector<std::string> asText(const ofxhost::PropertySet& props) {
    std::vector<std::string> out;
    for (const auto& e : props.entries()) {
        std::ostringstream line;
        // The name comes first and ends at '=', which is where changed() cuts the line to get it
        // back.
        line << e.name << "=";
        // An entry's values are written list by list, each value followed by a comma, so a
        // different number of values also makes a different line.
        for (int v : e.ints) line << v << ",";
        for (double v : e.doubles) line << v << ",";
        // The quotes keep an empty string apart from no value at all: one prints '' and the other
        // prints nothing after the '='.
        for (const std::string& v : e.strings) line << "'" << v << "',";
        // Only null or not null is written. Two separate sets may hold different addresses for the
        // same role, and printing them would report differences that mean nothing.
        for (void* v : e.pointers) line << (v ? "pointer" : "null") << ",";
        out.push_back(line.str());
    }
    return out;
}

// The names whose values differ from a freshly declared set of the same kind.
std::set<std::string> changed(const ofxhost::PropertySet& fresh, const ofxhost::PropertySet& described) {
    // Both sets become lists of lines, and a described line counts as unchanged only if the very
    // same text occurs in the fresh list. If a fresh set has "x=0," and the described one "x=1,",
    // the result holds "x".
    const auto a = asText(fresh), b = asText(described);
    std::set<std::string> names;
    for (const std::string& line : b)
        if (std::find(a.begin(), a.end(), line) == a.end()) names.insert(line.substr(0, line.find('=')));
    // A set, so a name appears once and the callers can test each one against their list of
    // allowed names. The walk goes over the described lines, which means properties the plug-in
    // added are reported as well as those it altered.
    return names;
}

// Runs each test with HOME pointing at kHome, since the expected default of `presetFolder` lies
// below the home directory and would otherwise depend on the machine. The variable belongs to the
// whole process, so the fixture saves the old state and puts it back.
class DescribeTest : public PluginHost {
protected:
    // Only prepares the environment. Each test calls start() itself, which comes after this, so
    // HOME is already replaced when the plug-in describes its parameters.
    void SetUp() override {
        PluginHost::SetUp();
        const char* home = std::getenv("HOME");
        // Kept apart from the value, because an unset HOME and an empty one have to be restored
        // differently.
        hadHome_ = home != nullptr;
        // Copied into a string before setenv runs, since the pointer from getenv may no longer be
        // valid once the variable is changed.
        if (home) home_ = home;
        ::setenv("HOME", kHome, 1);
    }
    // The base class is torn down first, while HOME still has the test's value; only then does the
    // old state return. GoogleTest calls this after a failed ASSERT too, so the replacement does
    // not leak into later tests.
    void TearDown() override {
        PluginHost::TearDown();
        if (hadHome_)
            ::setenv("HOME", home_.c_str(), 1);
        else
            ::unsetenv("HOME");
    }
    // Chooses between setenv and unsetenv in TearDown.
    bool hadHome_ = false;
    // Meaningful only while hadHome_ is true.
    std::string home_;
};

// The identifier is pinned by its last component only, so whatever stands before ".OrvaneMolvy"
// may vary between builds; the version is pinned exactly.
TEST_F(DescribeTest, BundleHoldsOneEffectOfVersion1Point17) {
    start();
    // Opened here against the same host just to count its effects; the identifier and version
    // checks below go through plugin_.
    ofxhost::Bundle bundle(kBundle, host_->ofxHost());
    EXPECT_EQ(bundle.count(), 1);
    const std::string id = plugin_->identifier();
    // The suffix is 12 characters long, so the identifier needs at least 13: something has to
    // stand in front of the last component. The ASSERT ends the test before the string is cut.
    ASSERT_GT(id.size(), std::string(".OrvaneMolvy").size());
    // Cutting at the last dot keeps the dot itself, so "a.b.OrvaneMolvy" would give
    // ".OrvaneMolvy".
    EXPECT_EQ(id.substr(id.rfind('.')), ".OrvaneMolvy");
    EXPECT_EQ(plugin_->versionMajor(), 1u);
    EXPECT_EQ(plugin_->versionMinor(), 17u);
}

// Works in two passes: first each expected property is checked by value, then the whole descriptor
// is compared with a fresh one, so a property set by accident fails even though no line here names
// it.
TEST_F(DescribeTest, DescribesTheEffectsIdentityAndCapabilities) {
    start();
    const ofxhost::PropertySet& d = plugin_->descriptor().props();
    EXPECT_EQ(d.getString(kOfxPropLabel), "Orvane Molvy");
    EXPECT_EQ(d.getString(kOfxPropShortLabel), "Orvane Molvy");
    EXPECT_EQ(d.getString(kOfxPropLongLabel), "Orvane Molvy");
    EXPECT_EQ(d.getString(kOfxImageEffectPluginPropGrouping), "OrvaneKestrin");
    const std::string description = d.getString(kOfxPropPluginDescription);
    EXPECT_EQ(
        description,
        "Stylized Metal image renderer with molvy grids, word streams, mosaic, scan lines, hologram, spectral CRT "
        "and a source-driven procedural particle field. Includes dissolve, turbulence, chromatic split, temporal "
        "echo and deep glow.");
    // Pins the length on its own: the three literals hold 105, 104 and 19 characters, counting the
    // spaces at the joins, which makes 228. An edit to the text has to update this number too.
    EXPECT_EQ(description.size(), 228u);
    // The vectors are compared element by element, so the filter context must be listed before the
    // general one.
    EXPECT_EQ(strings(d, kOfxImageEffectPropSupportedContexts),
              (std::vector<std::string>{kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}));
    EXPECT_EQ(strings(d, kOfxImageEffectPropSupportedPixelDepths), std::vector<std::string>{kOfxBitDepthFloat});
    EXPECT_EQ(d.getInt(kOfxImageEffectPluginPropSingleInstance), 0);
    EXPECT_EQ(d.getInt(kOfxImageEffectPluginPropHostFrameThreading), 0);
    EXPECT_EQ(d.getInt(kOfxImageEffectPropSupportsMultiResolution), 0);
    EXPECT_EQ(d.getInt(kOfxImageEffectPropSupportsTiles), 0);
    // OFX requires this of an effect that fetches source images at times other than the one being
    // rendered, as the echo and the held frames do. The Source clip has to declare it as well,
    // which DefinesSourceOutputAndMaskClips checks.
    EXPECT_EQ(d.getInt(kOfxImageEffectPropTemporalClipAccess), 1);
    EXPECT_EQ(d.getInt(kOfxImageEffectPropSupportsMultipleClipPARs), 0);
    EXPECT_EQ(d.getString(kOfxImageEffectPluginRenderThreadSafety), kOfxImageEffectRenderFullySafe);
    // This and the next three properties are strings holding "true" or "false", unlike the integer
    // flags above, so they are read with getString.
    EXPECT_EQ(d.getString(kOfxImageEffectPropMetalRenderSupported), "true");
    EXPECT_EQ(d.getString(kOfxImageEffectPropNoSpatialAwareness), "false");
    // OpenCL and CUDA are missing from the allowed names below. The two values must therefore
    // equal what a fresh descriptor already holds; declaring either one differently fails both
    // here and in the final comparison.
    EXPECT_EQ(d.getString(kOfxImageEffectPropOpenCLRenderSupported), "false");
    EXPECT_EQ(d.getString(kOfxImageEffectPropCudaRenderSupported), "false");
    // The property has two elements, and both name the same file.
    // RefusedIconLeavesTheRestOfTheDescription covers a host that turns one of them down.
    EXPECT_EQ(strings(d, kOfxPropIcon), (std::vector<std::string>{"OrvaneMolvy.png", "OrvaneMolvy.png"}));
    // Nothing else departs from what a fresh descriptor holds.
    const std::set<std::string> allowed = {kOfxPropLabel,
                                           kOfxPropShortLabel,
                                           kOfxPropLongLabel,
                                           kOfxImageEffectPluginPropGrouping,
                                           kOfxPropPluginDescription,
                                           kOfxImageEffectPropSupportedContexts,
                                           kOfxImageEffectPropSupportedPixelDepths,
                                           kOfxImageEffectPluginPropSingleInstance,
                                           kOfxImageEffectPluginPropHostFrameThreading,
                                           kOfxImageEffectPropSupportsMultiResolution,
                                           kOfxImageEffectPropSupportsTiles,
                                           kOfxImageEffectPropTemporalClipAccess,
                                           kOfxImageEffectPropSupportsMultipleClipPARs,
                                           kOfxImageEffectPluginRenderThreadSafety,
                                           kOfxImageEffectPropMetalRenderSupported,
                                           kOfxImageEffectPropNoSpatialAwareness,
                                           kOfxPropIcon,
                                           kOfxPluginPropFilePath};
    // Built with the same host as the plug-in's descriptor, so defaults that come from the host
    // are equal on both sides and only the plug-in's own changes remain.
    ofxhost::Effect fresh("fresh descriptor", host_.get());
    for (const std::string& name : changed(fresh.props(), d)) EXPECT_TRUE(allowed.count(name)) << name;
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(host_->reports().empty()) << host_->reports().front();
}

// A host that refuses the icon still gets the whole description; after a refused first element
// the second is not written.
TEST_F(DescribeTest, RefusedIconLeavesTheRestOfTheDescription) {
    for (int refused : {0, 1}) {
        // Has to be set before start(), since the checks read the description made for that start.
        // Each pass starts again and so gets a description made under its own fault.
        faults().rejectIconIndex = refused;
        start();
        const ofxhost::PropertySet& d = plugin_->descriptor().props();
        // With refused = 0 both elements stay empty. With refused = 1 the first keeps its file
        // name and only the second is empty.
        EXPECT_EQ(d.getString(kOfxPropIcon, 0), refused == 0 ? "" : "OrvaneMolvy.png");
        EXPECT_EQ(d.getString(kOfxPropIcon, 1), "");
        // These properties, together with the parameter count below, show that the describe action
        // carried on after the refusal instead of giving up.
        EXPECT_EQ(d.getString(kOfxPropLabel), "Orvane Molvy");
        EXPECT_EQ(d.getString(kOfxImageEffectPropNoSpatialAwareness), "false");
        EXPECT_EQ(d.getString(kOfxImageEffectPropMetalRenderSupported), "true");
        // The page, the 74 leaves and the 10 groups, 85 in all: the second describe step must be
        // complete as well.
        EXPECT_EQ(plugin_->describeInContext(kOfxImageEffectContextFilter).params().params().size(), 1u + 74u + 10u);
    }
}

// Checks the clips in definition order against a small table, then compares each with a fresh clip
// so that no further property may differ.
TEST_F(DescribeTest, DefinesSourceOutputAndMaskClips) {
    start();
    const ofxhost::Effect& e = plugin_->describeInContext(kOfxImageEffectContextFilter);
    // An ASSERT, because the loop below indexes three clips without checking again.
    ASSERT_EQ(e.clips().size(), 3u);
    struct Clip {
        const char* name;
        int temporal, optional, isMask;
    };
    // Only Source is read at other times, and only Mask may be left unconnected, so an effect
    // without a mask input stays usable.
    const Clip clips[] = {{"Source", 1, 0, 0}, {"Output", 0, 0, 0}, {"Mask", 0, 1, 1}};
    for (size_t i = 0; i < 3; ++i) {
        const ofxhost::Clip& c = *e.clips()[i];
        // The cast is there only to reach props() from a const clip; the set is read and not
        // modified.
        const ofxhost::PropertySet& p = const_cast<ofxhost::Clip&>(c).props();
        EXPECT_EQ(c.name(), clips[i].name);
        EXPECT_EQ(strings(p, kOfxImageEffectPropSupportedComponents), std::vector<std::string>{kOfxImageComponentRGBA});
        EXPECT_EQ(p.getInt(kOfxImageEffectPropTemporalClipAccess), clips[i].temporal) << c.name();
        EXPECT_EQ(p.getInt(kOfxImageEffectPropSupportsTiles), 0) << c.name();
        EXPECT_EQ(p.getInt(kOfxImageClipPropOptional), clips[i].optional) << c.name();
        EXPECT_EQ(p.getInt(kOfxImageClipPropIsMask), clips[i].isMask) << c.name();
        // Given the same name and host, so that anything derived from these does not count as a
        // change.
        ofxhost::Clip fresh(c.name(), host_.get());
        const std::set<std::string> allowed = {kOfxImageEffectPropSupportedComponents,
                                               kOfxImageEffectPropTemporalClipAccess, kOfxImageEffectPropSupportsTiles,
                                               kOfxImageClipPropOptional, kOfxImageClipPropIsMask};
        for (const std::string& name : changed(fresh.props(), p))
            EXPECT_TRUE(allowed.count(name)) << c.name() << " " << name;
    }
}

// Every parameter with its type, labels, hint, default, range, increment, options, string mode,
// parent and animation, in definition order after the page, and nothing else set.
TEST_F(DescribeTest, DefinesEveryParameterInOrder) {
    start();
    const ofxhost::Effect& e = plugin_->describeInContext(kOfxImageEffectContextGeneral);
    const auto& params = e.params().params();
    // Taken from the table itself, so added rows are included without touching this line; the leaf
    // count near the end of the test is a separate, fixed number.
    const size_t count = sizeof kParams / sizeof kParams[0];
    // Must stop the test on a mismatch, because the loop reads params[1 + i] for every row. The
    // extra one is the page at index 0.
    ASSERT_EQ(params.size(), 1 + count);
    const ofxhost::Param& page = *params[0];
    EXPECT_EQ(page.name(), "Controls");
    EXPECT_STREQ(page.type().ofxType, kOfxParamTypePage);
    // Collects the names of all rows that are not groups, to be compared with the page's children
    // after the loop.
    std::vector<std::string> leaves;
    // Holds the last group row seen and is empty until the first one. Nothing resets it, so it
    // still says "glowGroup" when `mix` is reached.
    std::string group;
    for (size_t i = 0; i < count; ++i) {
        const Expected& x = kParams[i];
        const ofxhost::Param& p = *params[1 + i];
        const ofxhost::PropertySet& props = p.props();
        // Stops at the first name out of place. Going on would compare every later row with the
        // wrong parameter and bury the real cause.
        ASSERT_EQ(p.name(), x.name) << "parameter " << i;
        EXPECT_STREQ(p.type().ofxType, ofxType(x.kind)) << x.name;
        EXPECT_EQ(props.getString(kOfxPropLabel), x.label) << x.name;
        EXPECT_EQ(props.getString(kOfxPropShortLabel), x.shortLabel ? x.shortLabel : x.label) << x.name;
        EXPECT_EQ(props.getString(kOfxPropLongLabel), x.longLabel ? x.longLabel : x.label) << x.name;
        // Starts with the labels, which every kind sets, and grows in the branches below with the
        // properties each kind may set. The comparison at the end of the loop body reports
        // anything outside it.
        std::set<std::string> allowed = {kOfxPropLabel, kOfxPropShortLabel, kOfxPropLongLabel};
        if (x.kind == 'G') {
            group = x.name;
            EXPECT_EQ(props.getInt(kOfxParamPropGroupOpen), std::string(x.def) == "open" ? 1 : 0) << x.name;
            // Groups are not nested: each one stands at the top level. Its hint is not in the
            // allowed set either, so it has to keep the default.
            EXPECT_EQ(props.getString(kOfxParamPropParent), "") << x.name;
            allowed.insert(kOfxParamPropGroupOpen);
        } else {
            leaves.push_back(x.name);
            // `preset` comes before the first group and would get an empty parent anyway. `mix`
            // follows `glowRadius` and would be expected in "glowGroup" without this exception.
            const bool grouped = std::string(x.name) != "preset" && std::string(x.name) != "mix";
            EXPECT_EQ(props.getString(kOfxParamPropParent), grouped ? group : "") << x.name;
            EXPECT_EQ(props.getString(kOfxParamPropHint), x.hint ? x.hint : "") << x.name;
            allowed.insert({kOfxParamPropParent, kOfxParamPropHint});
        }
        // Groups and push buttons hold no value. Their animation and default properties are not
        // added to the allowed set, so a change to one of them is reported at the end of the loop
        // body.
        if (x.kind != 'G' && x.kind != 'P') {
            // Only `preset` is set not to animate; every other parameter keeps the host's default.
            const ofxhost::Param fresh(p.type(), p.name(), host_.get());
            EXPECT_EQ(props.getInt(kOfxParamPropAnimates),
                      std::string(x.name) == "preset" ? 0 : fresh.props().getInt(kOfxParamPropAnimates))
                << x.name;
            // The comparison with a fresh parameter would also pass if the host's default were 0.
            // For numbers and colours the flag must really be 1, since these are the kinds meant
            // to take keyframes.
            if (x.kind == 'D' || x.kind == 'I' || x.kind == 'R') {
                EXPECT_EQ(props.getInt(kOfxParamPropAnimates), 1) << x.name;
            }
            allowed.insert({kOfxParamPropAnimates, kOfxParamPropDefault});
        }
        if (x.kind == 'D') {
            // std::stod reads the decimal text of the row, and the comparison tolerates a few
            // units in the last place.
            EXPECT_DOUBLE_EQ(props.getDouble(kOfxParamPropDefault), std::stod(x.def)) << x.name;
            EXPECT_DOUBLE_EQ(props.getDouble(kOfxParamPropMin), x.min) << x.name;
            EXPECT_DOUBLE_EQ(props.getDouble(kOfxParamPropMax), x.max) << x.name;
            // The display range equals the hard range, so a slider reaches every permitted value,
            // such as -400 to 400 for `offsetX`.
            EXPECT_DOUBLE_EQ(props.getDouble(kOfxParamPropDisplayMin), x.min) << x.name;
            EXPECT_DOUBLE_EQ(props.getDouble(kOfxParamPropDisplayMax), x.max) << x.name;
            // One step for all Doubles, whatever their range. Integers have no such check, and
            // their increment is not in the allowed set, so it must stay at the default.
            EXPECT_DOUBLE_EQ(props.getDouble(kOfxParamPropIncrement), 0.01) << x.name;
            allowed.insert({kOfxParamPropMin, kOfxParamPropMax, kOfxParamPropDisplayMin, kOfxParamPropDisplayMax,
                            kOfxParamPropIncrement});
        }
        if (x.kind == 'I') {
            EXPECT_EQ(props.getInt(kOfxParamPropDefault), std::stoi(x.def)) << x.name;
            // The table stores limits as double for both number kinds; the integer limits are
            // whole numbers, so the cast loses nothing.
            EXPECT_EQ(props.getInt(kOfxParamPropMin), static_cast<int>(x.min)) << x.name;
            EXPECT_EQ(props.getInt(kOfxParamPropMax), static_cast<int>(x.max)) << x.name;
            EXPECT_EQ(props.getInt(kOfxParamPropDisplayMin), static_cast<int>(x.min)) << x.name;
            EXPECT_EQ(props.getInt(kOfxParamPropDisplayMax), static_cast<int>(x.max)) << x.name;
            allowed.insert({kOfxParamPropMin, kOfxParamPropMax, kOfxParamPropDisplayMin, kOfxParamPropDisplayMax});
        }
        if (x.kind == 'B') {
            // Only `molvyEnable` starts switched on; the other Booleans expect 0.
            EXPECT_EQ(props.getInt(kOfxParamPropDefault), std::stoi(x.def)) << x.name;
        }
        if (x.kind == 'C') {
            // Compared with a literal 0, so the row's def is not read for this kind. A Choice with
            // another default would need this line changed as well as its row.
            EXPECT_EQ(props.getInt(kOfxParamPropDefault), 0) << x.name;
            // Option order matters, because a Choice stores an index: for "Luma|Edge" 0 is Luma
            // and 1 is Edge, and swapping them would change the meaning of saved settings.
            EXPECT_EQ(strings(props, kOfxParamPropChoiceOption), split(x.extra, '|')) << x.name;
            allowed.insert(kOfxParamPropChoiceOption);
        }
        if (x.kind == 'R') {
            // For `fgColor` the text "0.2,1,0.4" gives 0.2, 1 and 0.4 for k = 0, 1 and 2. The loop
            // takes three parts as given, so an R row must list exactly three numbers.
            const auto rgb = split(x.def, ',');
            for (int k = 0; k < 3; ++k)
                EXPECT_DOUBLE_EQ(props.getDouble(kOfxParamPropDefault, k), std::stod(rgb[k])) << x.name << " " << k;
        }
        if (x.kind == 'S') {
            // For `presetFolder` this holds only because SetUp has put kHome into HOME.
            EXPECT_EQ(props.getString(kOfxParamPropDefault), x.def) << x.name;
            // Where no mode is set, the OFX default (single line) holds.
            EXPECT_EQ(props.getString(kOfxParamPropStringMode), x.extra ? x.extra : kSingleLine) << x.name;
            // Expected to be 1 for every String, yet left out of the allowed names, so it must be
            // the fresh parameter's own value and not one the plug-in changed.
            EXPECT_EQ(props.getInt(kOfxParamPropStringFilePathExists), 1) << x.name;
            allowed.insert(kOfxParamPropStringMode);
        }
        // Same type, name and host as the described parameter, so only what the plug-in set can
        // differ. This closes the gap left by the checks above, which look only at properties they
        // know by name.
        ofxhost::Param fresh(p.type(), p.name(), host_.get());
        for (const std::string& name : changed(fresh.props(), props))
            EXPECT_TRUE(allowed.count(name)) << x.name << " " << name;
    }
    // The page holds the 74 leaves in definition order, and no group.
    EXPECT_EQ(leaves.size(), 74u);
    // A parameter missing from the page, listed twice or out of order makes the vectors differ,
    // even if the parameter itself is defined correctly.
    EXPECT_EQ(strings(page.props(), kOfxParamPropPageChild), leaves);
    EXPECT_EQ(page.props().getString(kOfxPropLabel), "Controls");
    EXPECT_TRUE(host_->reports().empty()) << host_->reports().front();
}

// Describes the effect in each context and compares the results as text, so the row-by-row test
// needs to run in one context only.
TEST_F(DescribeTest, FilterAndGeneralContextsAreTheSame) {
    start();
    // Flattens all clips and then all parameters into lines that start with the owner's name, so a
    // failure shows where the contexts part. The result holds copies, so describing the second
    // context cannot alter the first list.
    auto all = [&](const char* context) {
        std::vector<std::string> out;
        ofxhost::Effect& e = plugin_->describeInContext(context);
        for (const auto& c : e.clips())
            for (const std::string& line : asText(c->props())) out.push_back("clip " + c->name() + " " + line);
        for (const auto& p : e.params().params())
            for (const std::string& line : asText(p->props())) out.push_back(p->name() + " " + line);
        return out;
    };
    const auto filter = all(kOfxImageEffectContextFilter);
    // Order counts too: the same clips and parameters defined in another sequence would fail.
    EXPECT_EQ(filter, all(kOfxImageEffectContextGeneral));
    // Two empty lists would be equal as well. Asking for more than 425 lines, five for each of the
    // 85 parameters, makes sure that something was really described.
    EXPECT_GT(filter.size(), 85u * 5);
}

}  // namespace
}  // namespace plugintest
