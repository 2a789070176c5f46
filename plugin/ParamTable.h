// The effect's parameters as one table, in definition order: groups, their members, and the two
// parameters outside any group. Each row says how the parameter is defined, where its value goes
// in the render record, when the built-in looks set it and under which key preset files keep it.
// The factory, the instance, the render setup, the looks, the preset files and molvy-frame all
// read this table; it is plain data and needs no OFX header.
#ifndef MOLVY_PARAM_TABLE_H
#define MOLVY_PARAM_TABLE_H

#include <cstddef>
#include <vector>

#include "MolvyParams.h"
#include "ParamNames.h"
#include "PresetFormat.h"

// Decides how a row is defined, fetched and written. A new kind needs a case in defineLeaf, an
// entry in kFetchByKind and a branch in setNumbers; without the fetch entry its handle stays null,
// and without the case no descriptor comes back for the page.
enum class ParamKind { Group, Double, Int, Choice, Boolean, RGB, String, PushButton };
// Read for String rows alone. NotSet makes no call, so the descriptor keeps the string type it was
// created with.
enum class StringMode { NotSet, SingleLine, FilePath };

// The record field a value lands in: one int (Int, Choice, Boolean), one float (Double) or
// three floats R, G, B (RGB). Empty for parameters that feed no field directly.
struct RecordSlot {
    // storeInRecord looks at this first and returns after writing it, so a slot that had both an
    // int and floats would have its floats ignored. The constructors below fill one or the other.
    int MolvyParams::*asInt = nullptr;
    // Filled from the front: storeInRecord stops at the first null, so a gap would cut off the
    // entries behind it.
    float MolvyParams::*asFloat[3] = {nullptr, nullptr, nullptr};

    // An empty pair of braces in a table row ends up here. Posterize Time is such a row: its value
    // shifts the time the source is read at and has no field of its own.
    constexpr RecordSlot() = default;
    // Not explicit, because the table writes the slot as a bare braced member pointer. The field's
    // type then picks the constructor: &MolvyParams::styleMode takes this one, &MolvyParams::mix
    // the next.
    constexpr RecordSlot(int MolvyParams::*i) : asInt(i) {}
    // The two nulls end the loop in storeInRecord after one value, so the unused second and third
    // numbers of a Double go nowhere.
    constexpr RecordSlot(float MolvyParams::*f) : asFloat{f, nullptr, nullptr} {}
    // The fields must be given in the order red, green, blue, because value[0] to value[2] are
    // stored by position.
    constexpr RecordSlot(float MolvyParams::*r, float MolvyParams::*g, float MolvyParams::*b) : asFloat{r, g, b} {}
    // Testing the first float is enough, as a float slot is filled from the front.
    constexpr bool empty() const { return asInt == nullptr && asFloat[0] == nullptr; }
};

// When a built-in look sets a parameter: never, always, only when the look gives a value
// (`words`), or only in the looks of the Particle Field style.
enum class LookUse { Never, Always, WhenGiven, ParticleField };

// Empty braces leave a parameter out of the looks. Seed, Mix and the Pixel Sort rows do this yet
// have a file place, so a look has no place for them while a preset file keeps them.
struct LookPlace {
    // rowsInLookOrder does not read this; it picks rows by order alone. A row marked Always whose
    // order is 0 would therefore be missing from that list.
    LookUse use = LookUse::Never;
    // Runs from 1 to 60 without repeats; 0 means not listed. It is independent of the table
    // position: Pack stands well down the table but comes first with 1, and Style has 25. A new
    // row takes an unused number, as equal ones would sort unpredictably.
    int order = 0;  // looks set their values in rising order
};

// Preset files keep a parameter under its script name, or under key (an RGB: key + "R", "G",
// "B"), in rising order; order 0: not kept.
struct FilePlace {
    // Null falls back to the script name through fileKey(). The three colours and Words give their
    // own: "fg" is kept as fgR, fgG and fgB. Changing a key, or the name behind a null one, means
    // that files already saved no longer match.
    const char* key = nullptr;
    // Runs from 1 to 68 without repeats, separately from the look order: Pack is 1 there and 7
    // here. Words comes last with 68.
    int order = 0;
};

// The table fills this by position, so a member added, removed or moved here shifts the meaning of
// the values in every row. Change the rows and the column note above the table together with it.
struct ParamDef {
    // Selects which of the members below are read; the others hold placeholders such as 0 or
    // nullptr.
    ParamKind kind;
    // Used both to define the parameter and to fetch it, and by paramRow to find the row. It must
    // be unique, since paramRow stops at the first match.
    const char* name;
    // Must not be null. For Double, Int and Group rows it also serves as the short and long label.
    const char* label;
    // Read for Choice, Boolean, RGB, String and PushButton rows. Open Preset Folder is the one row
    // that gives it.
    const char* shortLabel;      // null: the label
    // Read for the same kinds as shortLabel. In a Double or Int row a text here would be dropped
    // without notice.
    const char* longLabel;       // null: the label
    // A Double or Int row must give one, since defineLeaf turns it into a std::string without a
    // null test. Choice and String rows may leave it null, and for Boolean, RGB and PushButton
    // rows it is not read.
    const char* hint;            // null: no hint is set
    // For a Choice the first number is the option's index. Numbers left out are 0, so {0.12} means
    // 0.12, 0, 0. recordOfDefaults stores these same values, which keeps the record's defaults and
    // the host's in step.
    double def[3];               // Double, Int, Boolean (0/1) and RGB defaults
    // Other kinds carry 0, 0 here and do not read it.
    double min, max;             // Double and Int ranges (display range equals range)
    // Must end in nullptr, because defineLeaf walks it until it meets one. Null for the whole list
    // also stops the parameter from being animated.
    const char* const* options;  // Choice options, null-terminated; null for `preset` (built from the looks)
    // NS in the rows that are not strings.
    StringMode stringMode;
    // Must be set for a String row unless the preset folder is what it should start with. An empty
    // text would still count as given, as the test is for null.
    const char* stringDefault;  // String default; null for `presetFolder` (the default folder)
    // True attaches the row to the nearest Group row above it, so membership follows from position
    // and a row has to stay below its own group. Mix sits after the Glow rows with false and so
    // belongs to none.
    bool inGroup;               // false for the two parameters on the page root
    // Pixel Sort is the one group that starts closed.
    bool groupOpen;             // Group rows only
    // Braces left empty mean that storeInRecord skips the row, as it does for groups, buttons,
    // texts, Posterize Time and Echo Frames.
    RecordSlot record;
    // Independent of file: a parameter can have either place, both or none.
    LookPlace look;
    // Left empty for the chooser, the preset name and folder, the groups and the buttons, so a
    // saved preset does not carry them.
    FilePlace file;

    // For Mix this gives the script name, and for FG Color it gives "fg".
    const char* fileKey() const { return file.key ? file.key : name; }
};

// Choice options, in the order of the record's enumerations.
inline constexpr const char* kStyleOptions[] = {"Classic Grid", "Word Stream",  "Mosaic",         "Scan Lines",
                                                "Hologram",     "Spectral CRT", "Particle Field", nullptr};
// The chosen index goes unchanged into particleSource, so an entry's position is its meaning.
// Adding or moving one has to go with the same change in the record's enumeration; no assertion
// below covers this list.
inline constexpr const char* kParticleSourceOptions[] = {"Luminance", "Edges", "Highlights", "Shadows", nullptr};
// Stored by index in particleShape. The assertion below checks the length but not the sequence, so
// two swapped names would still compile.
inline constexpr const char* kParticleShapeOptions[] = {"Dot", "Streak", "Square", "Ring", nullptr};
// Stored by index in particleDissolveDir. No assertion covers this list, so check it by hand
// against the enumeration that holds kDissolveRandom.
inline constexpr const char* kDissolveOptions[] = {"Random", "Left to Right", "Top to Bottom", "Radial", nullptr};
// Stored by index in psAffect, with kSortHighlights as the default. The last entry, All, has index
// 2.
inline constexpr const char* kAffectOptions[] = {"Highlights", "Shadows", "All", nullptr};
// Stored by index in inputMode: 0 for Luma, 1 for Edge.
inline constexpr const char* kInputOptions[] = {"Luma", "Edge", nullptr};
// Stored by index in pack, from 0 for Dots to 10 for Alphabet. Append new packs at the end: host
// projects and looks hold the number, so inserting one earlier would shift the packs behind it.
inline constexpr const char* kPackOptions[] = {"Dots",    "Bars",    "Blocks", "Lines",   "Rings",    "Cross",
                                               "Diamond", "Letters", "Kana",   "Braille", "Alphabet", nullptr};
// Stored by index in colorMode. FG Color serves both Fixed and Gradient, while Gradient End
// matters for Gradient alone.
inline constexpr const char* kColorOptions[] = {"Source", "Fixed", "Gradient", nullptr};

// The list holds one entry more than its options, for the null, and the enumeration counts from 0,
// which together give the 2. Seven styles make 8 entries, so kStyleParticleField has to be 6. Only
// the count is checked, not which name stands where.
static_assert(sizeof kStyleOptions / sizeof kStyleOptions[0] == kStyleParticleField + 2, "one option per style");
// Eleven packs and the null make 12 entries, so kPackAlphabet has to be 10.
static_assert(sizeof kPackOptions / sizeof kPackOptions[0] == kPackAlphabet + 2, "one option per pack");
// Three modes and the null make 4 entries, so kColorGradient has to be 2.
static_assert(sizeof kColorOptions / sizeof kColorOptions[0] == kColorGradient + 2, "one option per colour mode");
// Four shapes and the null make 5 entries, so kShapeRing has to be 3.
static_assert(sizeof kParticleShapeOptions / sizeof kParticleShapeOptions[0] == kShapeRing + 2,
              "one option per particle shape");

// The table's short spellings, kept out of every includer's way.
namespace paramtable {
// These constants have internal linkage, so each source file that includes the header gets its own
// without a clash at link time. Group rows use little beyond their name, label and open flag.
constexpr ParamKind G = ParamKind::Group;
// Rows of this kind need a hint and a real range, and give one float field or none.
constexpr ParamKind D = ParamKind::Double;
// Default and range are written as doubles and cast, so they should be whole numbers within int.
constexpr ParamKind I = ParamKind::Int;
// The default is an option index, best written with the enumeration's name, as in
// {kStyleClassicGrid}.
constexpr ParamKind C = ParamKind::Choice;
// The default counts as on when it is not zero, and the record receives exactly 1 or 0.
constexpr ParamKind B = ParamKind::Boolean;
// Takes three defaults and three float fields, both in red, green, blue order.
constexpr ParamKind R = ParamKind::RGB;
// Has no number, so setNumbers ignores it; applyPreset sets it from text instead.
constexpr ParamKind S = ParamKind::String;
// Holds no value. A press reaches changedParam under the row's name, so a new button also needs a
// branch there.
constexpr ParamKind P = ParamKind::PushButton;
// Spelled out in each row without a string type, because the later columns are given by position.
constexpr StringMode NS = StringMode::NotSet;
// Used by Words, whose text is a single line of words separated by spaces.
constexpr StringMode SL = StringMode::SingleLine;
// Marks the preset folder, so that the host can offer its own path control.
constexpr StringMode FP = StringMode::FilePath;

// kind, name, label, short label, long label, hint, default, min, max, options, string mode,
// string default, in a group, group open; record slot, look place, file place
// clang-format off
inline constexpr ParamDef kParamDefs[] = {
    {C, kParamPreset, "Preset", nullptr, "Apply an original preset look",
     "Pick a starting look. Tweaking any control afterwards keeps your changes.", {0}, 0, 0, nullptr, NS, nullptr, false, false,
     {}, {}, {}},

    {G, kParamStyleGroup, "Style", nullptr, nullptr, nullptr, {0}, 0, 0, nullptr, NS, nullptr, false, true, {}, {}, {}},
    {C, kParamStyleMode, "Style", nullptr, "Render style",
     "Classic Grid, Word Stream, Mosaic, Scan Lines, Hologram, Spectral CRT, or Particle Field. Particle Field "
     "reconstructs the source with animated particles driven by luminance or contours.",
     {kStyleClassicGrid}, 0, 0, kStyleOptions, NS, nullptr, true, false,
     {&MolvyParams::styleMode}, {LookUse::Always, 25}, {nullptr, 36}},
    {S, kParamWords, "Words", nullptr, "Words used by the Word Stream style",
     "Words separated by spaces (A-Z, 0-9 and +-<>=*/#.: are kept). Each grid column runs one of these words vertically.",
     {0}, 0, 0, nullptr, SL, "ORVANE MOLVY DATA", true, false,
     {}, {LookUse::WhenGiven, 44}, {kPresetWordsKey, 68}},
    {D, kParamScrollSpeed, "Scroll Speed", nullptr, nullptr, "Word Stream: vertical scroll speed in cells per frame.",
     {0.12}, 0.0, 2.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::scrollSpeed}, {LookUse::Always, 26}, {nullptr, 37}},
    {D, kParamBoostAmount, "Highlight Boost", nullptr, nullptr,
     "Cells brighter than the threshold flash as boosted dither blocks (Classic, Word Stream); enables digits in Scan "
     "Lines. 0 = off.",
     {0.0}, 0.0, 3.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::boostAmount}, {LookUse::Always, 27}, {nullptr, 38}},
    {D, kParamBoostThresh, "Boost Threshold", nullptr, nullptr, "Cell brightness above which the highlight boost kicks in.",
     {0.75}, 0.0, 1.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::boostThresh}, {LookUse::Always, 28}, {nullptr, 39}},
    {I, kParamLineSpacing, "Line Spacing", nullptr, nullptr, "Scan Lines: distance between vertical lines, in pixels.",
     {24}, 2, 256, nullptr, NS, nullptr, true, false,
     {&MolvyParams::lineSpacing}, {LookUse::Always, 31}, {nullptr, 42}},
    {D, kParamLineAmp, "Line Warp", nullptr, nullptr, "Scan Lines: how far the lines bend around bright areas, in pixels.",
     {60.0}, 0.0, 300.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::lineAmp}, {LookUse::Always, 32}, {nullptr, 43}},
    {D, kParamLineWidth, "Line Width", nullptr, nullptr, "Scan Lines: line half-thickness in pixels.",
     {1.5}, 0.5, 8.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::lineWidth}, {LookUse::Always, 33}, {nullptr, 44}},
    {D, kParamSparkleAmount, "Sparkle", nullptr, nullptr, "Hologram: sparkle density (scaled by the pixel luminance).",
     {1.0}, 0.0, 2.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::sparkleAmount}, {LookUse::Always, 34}, {nullptr, 45}},
    {I, kParamSparkleSize, "Sparkle Size", nullptr, nullptr, "Hologram: sparkle block size in pixels.",
     {2}, 1, 8, nullptr, NS, nullptr, true, false,
     {&MolvyParams::sparkleSize}, {LookUse::Always, 35}, {nullptr, 46}},
    {D, kParamSparkleSat, "Sparkle Noise", nullptr, nullptr,
     "Hologram: 0 = sparkles keep the source color, 1 = full random RGB noise.",
     {0.35}, 0.0, 1.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::sparkleSat}, {LookUse::Always, 36}, {nullptr, 47}},
    {I, kParamMosaicLevels, "Mosaic Merge", nullptr, nullptr,
     "Mosaic: how far cells merge in flat areas (0 = never, 1 = up to 2x2, 2 = up to 4x4).",
     {1}, 0, 2, nullptr, NS, nullptr, true, false,
     {&MolvyParams::mosaicLevels}, {LookUse::Always, 38}, {nullptr, 49}},
    {D, kParamMosaicThresh, "Merge Threshold", nullptr, nullptr,
     "Mosaic: luminance spread below which neighbour cells merge into one tile.",
     {0.12}, 0.0, 1.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::mosaicThresh}, {LookUse::Always, 39}, {nullptr, 50}},
    {D, kParamMosaicGap, "Tile Gap", nullptr, nullptr, "Mosaic: gap between tiles, in pixels.",
     {1.0}, 0.0, 6.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::mosaicGap}, {LookUse::Always, 40}, {nullptr, 51}},
    {D, kParamScanlineDark, "Scanlines", nullptr, nullptr, "CRT scanline darkening (2px period), all styles. 0 = off.",
     {0.0}, 0.0, 1.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::scanlineDark}, {LookUse::Always, 37}, {nullptr, 48}},

    {G, kParamParticleGroup, "Particle Field", nullptr, nullptr, nullptr, {0}, 0, 0, nullptr, NS, nullptr, false, true, {}, {}, {}},
    {C, kParamParticleSource, "Emission Source", nullptr, "Image signal that emits particles", nullptr,
     {kParticleLuminance}, 0, 0, kParticleSourceOptions, NS, nullptr, true, false,
     {&MolvyParams::particleSource}, {LookUse::ParticleField, 45}, {nullptr, 52}},
    {C, kParamParticleShape, "Shape", nullptr, "Particle primitive", nullptr,
     {kShapeDot}, 0, 0, kParticleShapeOptions, NS, nullptr, true, false,
     {&MolvyParams::particleShape}, {LookUse::ParticleField, 46}, {nullptr, 53}},
    {I, kParamParticleSpacing, "Spacing", nullptr, nullptr,
     "Distance between particle emitters. Lower values create a denser reconstruction.",
     {7}, 3, 32, nullptr, NS, nullptr, true, false,
     {&MolvyParams::particleSpacing}, {LookUse::ParticleField, 47}, {nullptr, 54}},
    {D, kParamParticleSize, "Size", nullptr, nullptr, "Particle core radius in pixels.",
     {2.0}, 0.35, 12.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::particleSize}, {LookUse::ParticleField, 48}, {nullptr, 55}},
    {D, kParamParticleDensity, "Density", nullptr, nullptr, "Emitter probability multiplied by the source signal.",
     {1.2}, 0.0, 2.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::particleDensity}, {LookUse::ParticleField, 49}, {nullptr, 56}},
    {D, kParamParticleThreshold, "Threshold", nullptr, nullptr, "Minimum source signal needed to emit particles.",
     {0.15}, 0.0, 1.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::particleThreshold}, {LookUse::ParticleField, 50}, {nullptr, 57}},
    {D, kParamParticleSoftness, "Threshold Softness", nullptr, nullptr, "Feather around the emission threshold.",
     {0.12}, 0.001, 0.5, nullptr, NS, nullptr, true, false,
     {&MolvyParams::particleSoftness}, {LookUse::ParticleField, 51}, {nullptr, 58}},
    {D, kParamParticleScatter, "Scatter", nullptr, nullptr, "Random displacement inside each emitter cell.",
     {0.65}, 0.0, 1.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::particleScatter}, {LookUse::ParticleField, 52}, {nullptr, 59}},
    {D, kParamParticleTurbulence, "Turbulence", nullptr, nullptr, "Animated particle displacement measured in emitter cells.",
     {0.35}, 0.0, 1.25, nullptr, NS, nullptr, true, false,
     {&MolvyParams::particleTurbulence}, {LookUse::ParticleField, 53}, {nullptr, 60}},
    {D, kParamParticleFrequency, "Turbulence Scale", nullptr, nullptr, "Spatial frequency of the modulation field.",
     {0.8}, 0.05, 4.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::particleFrequency}, {LookUse::ParticleField, 54}, {nullptr, 61}},
    {D, kParamParticleSpeed, "Evolution Speed", nullptr, nullptr, "Animation speed of turbulence and particle shimmer.",
     {0.7}, 0.0, 4.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::particleSpeed}, {LookUse::ParticleField, 55}, {nullptr, 62}},
    {D, kParamParticleDissolve, "Dissolve", nullptr, nullptr, "Progressively removes particles. Animate from 0 to 1.",
     {0.0}, 0.0, 1.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::particleDissolve}, {LookUse::ParticleField, 56}, {nullptr, 63}},
    {D, kParamParticleDissolveSoft, "Dissolve Softness", nullptr, nullptr, "Width and irregularity of the dissolve frontier.",
     {0.12}, 0.001, 0.5, nullptr, NS, nullptr, true, false,
     {&MolvyParams::particleDissolveSoft}, {LookUse::ParticleField, 57}, {nullptr, 64}},
    {C, kParamParticleDissolveDir, "Dissolve Direction", nullptr, "Direction of the particle dissolve frontier", nullptr,
     {kDissolveRandom}, 0, 0, kDissolveOptions, NS, nullptr, true, false,
     {&MolvyParams::particleDissolveDir}, {LookUse::ParticleField, 58}, {nullptr, 65}},
    {D, kParamParticleOpacity, "Core Intensity", nullptr, nullptr, "Brightness and opacity of particle cores.",
     {1.1}, 0.0, 3.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::particleOpacity}, {LookUse::ParticleField, 59}, {nullptr, 66}},
    {D, kParamParticleHalo, "Local Halo", nullptr, nullptr, "Soft halo around each particle before the global Glow pass.",
     {0.55}, 0.0, 2.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::particleHalo}, {LookUse::ParticleField, 60}, {nullptr, 67}},

    {G, kParamPsGroup, "Pixel Sort", nullptr, nullptr, nullptr, {0}, 0, 0, nullptr, NS, nullptr, false, false, {}, {}, {}},
    {B, kParamPixelSort, "Pixel Sort", nullptr, "Sort pixels in vertical luma spans (drip look)", nullptr,
     {0}, 0, 0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::pixelSort}, {}, {nullptr, 1}},
    {C, kParamPsAffect, "Affect", nullptr, "Which spans get sorted", nullptr, {kSortHighlights}, 0, 0, kAffectOptions, NS, nullptr, true, false,
     {&MolvyParams::psAffect}, {}, {nullptr, 2}},
    {D, kParamPsThreshold, "Sort Threshold", nullptr, nullptr, "Luminance threshold defining the spans.",
     {0.5}, 0.0, 1.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::psThreshold}, {}, {nullptr, 3}},
    {I, kParamPsLength, "Sort Length", nullptr, nullptr, "Maximum streak length sorted, in pixels.",
     {80}, 1, 256, nullptr, NS, nullptr, true, false,
     {&MolvyParams::psLength}, {}, {nullptr, 4}},
    {B, kParamPsReverse, "Reverse", nullptr, "Reverse the sort direction", nullptr, {0}, 0, 0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::psReverse}, {}, {nullptr, 5}},

    {G, kParamGridGroup, "Grid", nullptr, nullptr, nullptr, {0}, 0, 0, nullptr, NS, nullptr, false, true, {}, {}, {}},
    {B, kParamMolvyEnable, "Molvys", nullptr,
     "Enable the molvy grid (off = pass the source through, for pixel-sort/glow only)", nullptr,
     {1}, 0, 0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::molvyEnable}, {}, {nullptr, 6}},
    {C, kParamInputMode, "Input", nullptr, "What drives each cell",
     "Luma: molvy density follows cell brightness. Edge: molvy density follows the Sobel contour magnitude (outline look).",
     {kInputLuma}, 0, 0, kInputOptions, NS, nullptr, true, false,
     {&MolvyParams::inputMode}, {LookUse::Always, 5}, {nullptr, 11}},
    {D, kParamEdgeGain, "Edge Gain", nullptr, nullptr, "Multiplier on the edge magnitude (Edge input only).",
     {6.0}, 0.0, 30.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::edgeGain}, {LookUse::Always, 6}, {nullptr, 12}},
    {C, kParamPack, "Pack", nullptr, "Molvy pack", "Procedural molvy family used to fill each cell.",
     {kPackDots}, 0, 0, kPackOptions, NS, nullptr, true, false,
     {&MolvyParams::pack}, {LookUse::Always, 1}, {nullptr, 7}},
    {I, kParamCell, "Cell Size", nullptr, nullptr, "Cell size in pixels.", {12}, 2, 128, nullptr, NS, nullptr, true, false,
     {&MolvyParams::cell}, {LookUse::Always, 2}, {nullptr, 8}},
    {I, kParamLevels, "Levels", nullptr, nullptr, "Quantisation steps.", {8}, 2, 32, nullptr, NS, nullptr, true, false,
     {&MolvyParams::nlevels}, {LookUse::Always, 3}, {nullptr, 9}},
    {B, kParamInvert, "Invert", nullptr, "Invert the mapped value", nullptr, {0}, 0, 0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::invert}, {LookUse::Always, 4}, {nullptr, 10}},

    {G, kParamColorGroup, "Color", nullptr, nullptr, nullptr, {0}, 0, 0, nullptr, NS, nullptr, false, true, {}, {}, {}},
    {C, kParamColorMode, "Color Mode", nullptr, "Molvy color source",
     "Take the molvy color from the source image, or use a fixed color.", {kColorSource}, 0, 0, kColorOptions, NS, nullptr, true, false,
     {&MolvyParams::colorMode}, {LookUse::Always, 7}, {nullptr, 13}},
    {R, kParamFgColor, "FG Color", nullptr, "Molvy color (Fixed mode), or gradient start (low level)", nullptr,
     {0.2, 1.0, 0.4}, 0, 0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::fgR, &MolvyParams::fgG, &MolvyParams::fgB}, {LookUse::Always, 8}, {"fg", 14}},
    {R, kParamGradColor, "Gradient End", nullptr, "Gradient end color (high level), when Color Mode = Gradient", nullptr,
     {1.0, 0.3, 0.1}, 0, 0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::gradR, &MolvyParams::gradG, &MolvyParams::gradB}, {LookUse::Always, 9}, {"grad", 15}},
    {R, kParamBgColor, "BG Color", nullptr, "Background (between molvys) color", nullptr,
     {0.0, 0.0, 0.0}, 0, 0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::bgR, &MolvyParams::bgG, &MolvyParams::bgB}, {LookUse::Always, 10}, {"bg", 16}},
    {D, kParamLevelMin, "Level Min", nullptr, nullptr, "Hide steps darker than this (per-level visibility).",
     {0.0}, 0.0, 1.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::levelMin}, {LookUse::Always, 11}, {nullptr, 17}},
    {D, kParamLevelMax, "Level Max", nullptr, nullptr, "Hide steps brighter than this (per-level visibility).",
     {1.0}, 0.0, 1.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::levelMax}, {LookUse::Always, 12}, {nullptr, 18}},

    {G, kParamConnGroup, "Connections", nullptr, nullptr, nullptr, {0}, 0, 0, nullptr, NS, nullptr, false, true, {}, {}, {}},
    {D, kParamConnect, "Connect", nullptr, nullptr, "Strength of links drawn between active neighbour cells. 0 = off.",
     {0.0}, 0.0, 1.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::connect}, {LookUse::Always, 14}, {nullptr, 20}},
    {D, kParamConnectThresh, "Threshold", nullptr, nullptr, "Both cells must exceed this level value to be linked.",
     {0.5}, 0.0, 1.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::connectThresh}, {LookUse::Always, 15}, {nullptr, 21}},
    {D, kParamConnectWidth, "Width", nullptr, nullptr, "Connection line half-thickness, in pixels.",
     {1.5}, 0.5, 8.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::connectWidth}, {LookUse::Always, 16}, {nullptr, 22}},

    {G, kParamGlitchGroup, "Glitch", nullptr, nullptr, nullptr, {0}, 0, 0, nullptr, NS, nullptr, false, true, {}, {}, {}},
    {I, kParamOrvane, "Chromatic Offset", nullptr, nullptr, "RGB split in pixels.", {0}, 0, 64, nullptr, NS, nullptr, true, false,
     {&MolvyParams::orvane}, {LookUse::Always, 13}, {nullptr, 19}},
    {D, kParamOffsetX, "Offset X", nullptr, nullptr, "Global grid shift in pixels.", {0.0}, -400.0, 400.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::offsetX}, {LookUse::Always, 17}, {nullptr, 23}},
    {D, kParamOffsetY, "Offset Y", nullptr, nullptr, "Global grid shift in pixels.", {0.0}, -400.0, 400.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::offsetY}, {LookUse::Always, 18}, {nullptr, 24}},
    {D, kParamLineSwitch, "Line Switch", nullptr, nullptr, "Random horizontal tearing per cell-row.",
     {0.0}, 0.0, 1.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::lineSwitch}, {LookUse::Always, 19}, {nullptr, 25}},
    {D, kParamJitter, "Jitter", nullptr, nullptr, "Random per-cell displacement.", {0.0}, 0.0, 1.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::jitter}, {LookUse::Always, 20}, {nullptr, 26}},
    {D, kParamFlicker, "Flicker", nullptr, nullptr, "Global brightness flicker.", {0.0}, 0.0, 1.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::flicker}, {LookUse::Always, 21}, {nullptr, 27}},
    {D, kParamPulseAmount, "Pulse Flash", nullptr, nullptr, "Rhythmic brightness flash (beat-like). 0 = off.",
     {0.0}, 0.0, 1.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::pulseAmount}, {LookUse::Always, 30}, {nullptr, 41}},
    {D, kParamPulseRate, "Pulse Rate", nullptr, nullptr, "Flashes per second (24 fps base).",
     {6.0}, 0.0, 24.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::pulseRate}, {LookUse::Always, 29}, {nullptr, 40}},
    {I, kParamPosterizeTime, "Posterize Time", nullptr, nullptr, "Hold the source every N frames (1 = off).",
     {1}, 1, 30, nullptr, NS, nullptr, true, false,
     {}, {LookUse::Always, 22}, {nullptr, 29}},
    {I, kParamSeed, "Seed", nullptr, nullptr, "Random seed for the glitch.", {7}, 0, 9999, nullptr, NS, nullptr, true, false,
     {&MolvyParams::seed}, {}, {nullptr, 28}},

    {G, kParamTempGroup, "Temporal", nullptr, nullptr, nullptr, {0}, 0, 0, nullptr, NS, nullptr, false, true, {}, {}, {}},
    {I, kParamEchoCount, "Echo Frames", nullptr, nullptr, "Number of source frames blended as a trailing echo (1 = off).",
     {1}, 1, 8, nullptr, NS, nullptr, true, false,
     {}, {LookUse::Always, 23}, {nullptr, 30}},
    {D, kParamEchoDecay, "Echo Decay", nullptr, nullptr, "Weight ratio between successive echo frames.",
     {0.6}, 0.0, 1.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::echoDecay}, {LookUse::Always, 24}, {nullptr, 31}},

    {G, kParamGlowGroup, "Glow", nullptr, nullptr, nullptr, {0}, 0, 0, nullptr, NS, nullptr, false, true, {}, {}, {}},
    {D, kParamGlowIntensity, "Glow", nullptr, nullptr, "Bloom strength added back over the bright molvys. 0 = off.",
     {0.0}, 0.0, 4.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::glowIntensity}, {LookUse::Always, 41}, {nullptr, 32}},
    {D, kParamGlowThreshold, "Glow Threshold", nullptr, nullptr, "Luminance above which pixels bloom.",
     {0.35}, 0.0, 1.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::glowThreshold}, {LookUse::Always, 42}, {nullptr, 33}},
    {D, kParamGlowRadius, "Glow Radius", nullptr, nullptr, "Bloom blur radius in pixels.",
     {12.0}, 1.0, 48.0, nullptr, NS, nullptr, true, false,
     {&MolvyParams::glowRadius}, {LookUse::Always, 43}, {nullptr, 34}},

    {D, kParamMix, "Mix", nullptr, nullptr, "Dry/wet blend. 0 = bypass.", {1.0}, 0.0, 1.0, nullptr, NS, nullptr, false, false,
     {&MolvyParams::mix}, {}, {nullptr, 35}},

    {G, kParamUserGroup, "My Presets", nullptr, nullptr, nullptr, {0}, 0, 0, nullptr, NS, nullptr, false, true, {}, {}, {}},
    {S, kParamPresetName, "Preset Name", nullptr, nullptr, "Name used when saving or loading your own preset",
     {0}, 0, 0, nullptr, NS, "My Preset", true, false,
     {}, {}, {}},
    {P, kParamSavePreset, "Save Preset", nullptr, "Save the current settings to the preset folder", nullptr,
     {0}, 0, 0, nullptr, NS, nullptr, true, false,
     {}, {}, {}},
    {P, kParamLoadPreset, "Load Preset", nullptr, "Load the named preset from the preset folder", nullptr,
     {0}, 0, 0, nullptr, NS, nullptr, true, false,
     {}, {}, {}},
    {S, kParamPresetFolder, "Preset Folder", nullptr, nullptr,
     "Folder where your presets are stored; point it anywhere to import/export (a shared drive, USB, etc.)",
     {0}, 0, 0, nullptr, FP, nullptr, true, false,
     {}, {}, {}},
    {P, kParamOpenFolder, "Open Preset Folder", "Open Folder", "Reveal the preset folder in Finder", nullptr,
     {0}, 0, 0, nullptr, NS, nullptr, true, false,
     {}, {}, {}},
};
// clang-format on
}  // namespace paramtable

using paramtable::kParamDefs;
// Counts group rows too. It also sizes the plugin's params_ array, so a handle and its row share
// one index, and a new row needs no change to either.
inline constexpr size_t kParamDefCount = sizeof(kParamDefs) / sizeof(kParamDefs[0]);

namespace paramtable {
// Written out because std::strcmp cannot be used in a constant expression. Both pointers must be
// non-null, zero-terminated strings.
constexpr bool sameName(const char* a, const char* b) {
    // Neither string is read past its end: the first test stops at the end of a, and if b ends
    // sooner, its zero differs from the character in a and stops the loop as well.
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    // The loop ends at the first difference or at the end of a. For "mix" and "mix" both
    // characters are then zero and the names match; for "mix" and "mixer" it compares zero with
    // 'e', so a mere prefix is no match.
    return *a == *b;
}
}  // namespace paramtable

// The row of a script name. Used to initialise a constexpr, an unknown name does not compile.
constexpr size_t paramRow(const char* name) {
    // A plain scan that returns the first match. Its cost falls on the compiler where the result
    // initialises a constexpr, as the plugin's kRow constants do; called with a name known only at
    // run time, it walks the table on each call.
    for (size_t i = 0; i < kParamDefCount; ++i) {
        if (paramtable::sameName(kParamDefs[i].name, name)) return i;
    }
    // A throw cannot be part of a constant expression, which is what stops the build for an
    // unknown name. In a call made at run time it would raise a const char* exception instead.
    throw "no parameter of that name";
}

// A Double read into a record float: the nearest float, and values beyond the float range become
// infinities rather than leave the conversion undefined.
float toFloat(double v);

// One parameter value (three numbers for RGB, else the first) into its record slot, converted as
// the renderers expect it: a Double to the nearest float, a Boolean to 1 or 0, an Int or Choice
// unchanged. Rows without a slot leave the record as it is.
void storeInRecord(MolvyParams& p, const ParamDef& def, const double value[3]);

// Every slot filled with its parameter's default; the derived fields are left 0.
MolvyParams recordOfDefaults();

// The rows the looks set, in the order they set them; the rows preset files keep, in file order.
const std::vector<size_t>& rowsInLookOrder();
// Holds indices into kParamDefs, not copies of the rows. The list is built on the first call and
// kept in a static, so the reference stays valid and later calls cost nothing more. Pixel Sort
// comes first with order 1, Words last with 68.
const std::vector<size_t>& rowsInFileOrder();

#endif
