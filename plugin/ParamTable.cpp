#include "ParamTable.h"

namespace {

const char* const kStyleOptions[] = {"Classic Grid", "Word Stream", "Mosaic", "Scan Lines", "Hologram",
                                     "Spectral CRT", "Particle Field", nullptr};
const char* const kParticleSourceOptions[] = {"Luminance", "Edges", "Highlights", "Shadows", nullptr};
const char* const kParticleShapeOptions[] = {"Dot", "Streak", "Square", "Ring", nullptr};
const char* const kDissolveOptions[] = {"Random", "Left to Right", "Top to Bottom", "Radial", nullptr};
const char* const kAffectOptions[] = {"Highlights", "Shadows", "All", nullptr};
const char* const kInputOptions[] = {"Luma", "Edge", nullptr};
const char* const kPackOptions[] = {"Dots", "Bars", "Blocks", "Lines", "Rings", "Cross", "Diamond",
                                    "Letters", "Kana", "Braille", "Alphabet", nullptr};
const char* const kColorOptions[] = {"Source", "Fixed", "Gradient", nullptr};

constexpr ParamKind G = ParamKind::Group;
constexpr ParamKind D = ParamKind::Double;
constexpr ParamKind I = ParamKind::Int;
constexpr ParamKind C = ParamKind::Choice;
constexpr ParamKind B = ParamKind::Boolean;
constexpr ParamKind R = ParamKind::RGB;
constexpr ParamKind S = ParamKind::String;
constexpr ParamKind P = ParamKind::PushButton;
constexpr StringMode NS = StringMode::NotSet;
constexpr StringMode SL = StringMode::SingleLine;
constexpr StringMode FP = StringMode::FilePath;

}  // namespace

// kind, name, label, short label, long label, hint, default, min, max, options, string mode,
// string default, in a group, group open
const ParamDef kParamDefs[] = {
    {C, "preset", "Preset", nullptr, "Apply an original preset look",
     "Pick a starting look. Tweaking any control afterwards keeps your changes.", {0}, 0, 0, nullptr, NS, nullptr, false, false},

    {G, "styleGroup", "Style", nullptr, nullptr, nullptr, {0}, 0, 0, nullptr, NS, nullptr, false, true},
    {C, "styleMode", "Style", nullptr, "Render style",
     "Classic Grid, Word Stream, Mosaic, Scan Lines, Hologram, Spectral CRT, or Particle Field. Particle Field "
     "reconstructs the source with animated particles driven by luminance or contours.",
     {0}, 0, 0, kStyleOptions, NS, nullptr, true, false},
    {S, "words", "Words", nullptr, "Words used by the Word Stream style",
     "Words separated by spaces (A-Z, 0-9 and +-<>=*/#.: are kept). Each grid column runs one of these words vertically.",
     {0}, 0, 0, nullptr, SL, "ORVANE MOLVY DATA", true, false},
    {D, "scrollSpeed", "Scroll Speed", nullptr, nullptr, "Word Stream: vertical scroll speed in cells per frame.",
     {0.12}, 0.0, 2.0, nullptr, NS, nullptr, true, false},
    {D, "boostAmount", "Highlight Boost", nullptr, nullptr,
     "Cells brighter than the threshold flash as boosted dither blocks (Classic, Word Stream); enables digits in Scan "
     "Lines. 0 = off.",
     {0.0}, 0.0, 3.0, nullptr, NS, nullptr, true, false},
    {D, "boostThresh", "Boost Threshold", nullptr, nullptr, "Cell brightness above which the highlight boost kicks in.",
     {0.75}, 0.0, 1.0, nullptr, NS, nullptr, true, false},
    {I, "lineSpacing", "Line Spacing", nullptr, nullptr, "Scan Lines: distance between vertical lines, in pixels.",
     {24}, 2, 256, nullptr, NS, nullptr, true, false},
    {D, "lineAmp", "Line Warp", nullptr, nullptr, "Scan Lines: how far the lines bend around bright areas, in pixels.",
     {60.0}, 0.0, 300.0, nullptr, NS, nullptr, true, false},
    {D, "lineWidth", "Line Width", nullptr, nullptr, "Scan Lines: line half-thickness in pixels.",
     {1.5}, 0.5, 8.0, nullptr, NS, nullptr, true, false},
    {D, "sparkleAmount", "Sparkle", nullptr, nullptr, "Hologram: sparkle density (scaled by the pixel luminance).",
     {1.0}, 0.0, 2.0, nullptr, NS, nullptr, true, false},
    {I, "sparkleSize", "Sparkle Size", nullptr, nullptr, "Hologram: sparkle block size in pixels.",
     {2}, 1, 8, nullptr, NS, nullptr, true, false},
    {D, "sparkleSat", "Sparkle Noise", nullptr, nullptr,
     "Hologram: 0 = sparkles keep the source color, 1 = full random RGB noise.",
     {0.35}, 0.0, 1.0, nullptr, NS, nullptr, true, false},
    {I, "mosaicLevels", "Mosaic Merge", nullptr, nullptr,
     "Mosaic: how far cells merge in flat areas (0 = never, 1 = up to 2x2, 2 = up to 4x4).",
     {1}, 0, 2, nullptr, NS, nullptr, true, false},
    {D, "mosaicThresh", "Merge Threshold", nullptr, nullptr,
     "Mosaic: luminance spread below which neighbour cells merge into one tile.",
     {0.12}, 0.0, 1.0, nullptr, NS, nullptr, true, false},
    {D, "mosaicGap", "Tile Gap", nullptr, nullptr, "Mosaic: gap between tiles, in pixels.",
     {1.0}, 0.0, 6.0, nullptr, NS, nullptr, true, false},
    {D, "scanlineDark", "Scanlines", nullptr, nullptr, "CRT scanline darkening (2px period), all styles. 0 = off.",
     {0.0}, 0.0, 1.0, nullptr, NS, nullptr, true, false},

    {G, "particleGroup", "Particle Field", nullptr, nullptr, nullptr, {0}, 0, 0, nullptr, NS, nullptr, false, true},
    {C, "particleSource", "Emission Source", nullptr, "Image signal that emits particles", nullptr,
     {0}, 0, 0, kParticleSourceOptions, NS, nullptr, true, false},
    {C, "particleShape", "Shape", nullptr, "Particle primitive", nullptr,
     {0}, 0, 0, kParticleShapeOptions, NS, nullptr, true, false},
    {I, "particleSpacing", "Spacing", nullptr, nullptr,
     "Distance between particle emitters. Lower values create a denser reconstruction.",
     {7}, 3, 32, nullptr, NS, nullptr, true, false},
    {D, "particleSize", "Size", nullptr, nullptr, "Particle core radius in pixels.",
     {2.0}, 0.35, 12.0, nullptr, NS, nullptr, true, false},
    {D, "particleDensity", "Density", nullptr, nullptr, "Emitter probability multiplied by the source signal.",
     {1.2}, 0.0, 2.0, nullptr, NS, nullptr, true, false},
    {D, "particleThreshold", "Threshold", nullptr, nullptr, "Minimum source signal needed to emit particles.",
     {0.15}, 0.0, 1.0, nullptr, NS, nullptr, true, false},
    {D, "particleSoftness", "Threshold Softness", nullptr, nullptr, "Feather around the emission threshold.",
     {0.12}, 0.001, 0.5, nullptr, NS, nullptr, true, false},
    {D, "particleScatter", "Scatter", nullptr, nullptr, "Random displacement inside each emitter cell.",
     {0.65}, 0.0, 1.0, nullptr, NS, nullptr, true, false},
    {D, "particleTurbulence", "Turbulence", nullptr, nullptr, "Animated particle displacement measured in emitter cells.",
     {0.35}, 0.0, 1.25, nullptr, NS, nullptr, true, false},
    {D, "particleFrequency", "Turbulence Scale", nullptr, nullptr, "Spatial frequency of the modulation field.",
     {0.8}, 0.05, 4.0, nullptr, NS, nullptr, true, false},
    {D, "particleSpeed", "Evolution Speed", nullptr, nullptr, "Animation speed of turbulence and particle shimmer.",
     {0.7}, 0.0, 4.0, nullptr, NS, nullptr, true, false},
    {D, "particleDissolve", "Dissolve", nullptr, nullptr, "Progressively removes particles. Animate from 0 to 1.",
     {0.0}, 0.0, 1.0, nullptr, NS, nullptr, true, false},
    {D, "particleDissolveSoft", "Dissolve Softness", nullptr, nullptr, "Width and irregularity of the dissolve frontier.",
     {0.12}, 0.001, 0.5, nullptr, NS, nullptr, true, false},
    {C, "particleDissolveDir", "Dissolve Direction", nullptr, "Direction of the particle dissolve frontier", nullptr,
     {0}, 0, 0, kDissolveOptions, NS, nullptr, true, false},
    {D, "particleOpacity", "Core Intensity", nullptr, nullptr, "Brightness and opacity of particle cores.",
     {1.1}, 0.0, 3.0, nullptr, NS, nullptr, true, false},
    {D, "particleHalo", "Local Halo", nullptr, nullptr, "Soft halo around each particle before the global Glow pass.",
     {0.55}, 0.0, 2.0, nullptr, NS, nullptr, true, false},

    {G, "psGroup", "Pixel Sort", nullptr, nullptr, nullptr, {0}, 0, 0, nullptr, NS, nullptr, false, false},
    {B, "pixelSort", "Pixel Sort", nullptr, "Sort pixels in vertical luma spans (drip look)", nullptr,
     {0}, 0, 0, nullptr, NS, nullptr, true, false},
    {C, "psAffect", "Affect", nullptr, "Which spans get sorted", nullptr, {0}, 0, 0, kAffectOptions, NS, nullptr, true, false},
    {D, "psThreshold", "Sort Threshold", nullptr, nullptr, "Luminance threshold defining the spans.",
     {0.5}, 0.0, 1.0, nullptr, NS, nullptr, true, false},
    {I, "psLength", "Sort Length", nullptr, nullptr, "Maximum streak length sorted, in pixels.",
     {80}, 1, 256, nullptr, NS, nullptr, true, false},
    {B, "psReverse", "Reverse", nullptr, "Reverse the sort direction", nullptr, {0}, 0, 0, nullptr, NS, nullptr, true, false},

    {G, "gridGroup", "Grid", nullptr, nullptr, nullptr, {0}, 0, 0, nullptr, NS, nullptr, false, true},
    {B, "molvyEnable", "Molvys", nullptr,
     "Enable the molvy grid (off = pass the source through, for pixel-sort/glow only)", nullptr,
     {1}, 0, 0, nullptr, NS, nullptr, true, false},
    {C, "inputMode", "Input", nullptr, "What drives each cell",
     "Luma: molvy density follows cell brightness. Edge: molvy density follows the Sobel contour magnitude (outline look).",
     {0}, 0, 0, kInputOptions, NS, nullptr, true, false},
    {D, "edgeGain", "Edge Gain", nullptr, nullptr, "Multiplier on the edge magnitude (Edge input only).",
     {6.0}, 0.0, 30.0, nullptr, NS, nullptr, true, false},
    {C, "pack", "Pack", nullptr, "Molvy pack", "Procedural molvy family used to fill each cell.",
     {0}, 0, 0, kPackOptions, NS, nullptr, true, false},
    {I, "cell", "Cell Size", nullptr, nullptr, "Cell size in pixels.", {12}, 2, 128, nullptr, NS, nullptr, true, false},
    {I, "levels", "Levels", nullptr, nullptr, "Quantisation steps.", {8}, 2, 32, nullptr, NS, nullptr, true, false},
    {B, "invert", "Invert", nullptr, "Invert the mapped value", nullptr, {0}, 0, 0, nullptr, NS, nullptr, true, false},

    {G, "colorGroup", "Color", nullptr, nullptr, nullptr, {0}, 0, 0, nullptr, NS, nullptr, false, true},
    {C, "colorMode", "Color Mode", nullptr, "Molvy color source",
     "Take the molvy color from the source image, or use a fixed color.", {0}, 0, 0, kColorOptions, NS, nullptr, true, false},
    {R, "fgColor", "FG Color", nullptr, "Molvy color (Fixed mode), or gradient start (low level)", nullptr,
     {0.2, 1.0, 0.4}, 0, 0, nullptr, NS, nullptr, true, false},
    {R, "gradColor", "Gradient End", nullptr, "Gradient end color (high level), when Color Mode = Gradient", nullptr,
     {1.0, 0.3, 0.1}, 0, 0, nullptr, NS, nullptr, true, false},
    {R, "bgColor", "BG Color", nullptr, "Background (between molvys) color", nullptr,
     {0.0, 0.0, 0.0}, 0, 0, nullptr, NS, nullptr, true, false},
    {D, "levelMin", "Level Min", nullptr, nullptr, "Hide steps darker than this (per-level visibility).",
     {0.0}, 0.0, 1.0, nullptr, NS, nullptr, true, false},
    {D, "levelMax", "Level Max", nullptr, nullptr, "Hide steps brighter than this (per-level visibility).",
     {1.0}, 0.0, 1.0, nullptr, NS, nullptr, true, false},

    {G, "connGroup", "Connections", nullptr, nullptr, nullptr, {0}, 0, 0, nullptr, NS, nullptr, false, true},
    {D, "connect", "Connect", nullptr, nullptr, "Strength of links drawn between active neighbour cells. 0 = off.",
     {0.0}, 0.0, 1.0, nullptr, NS, nullptr, true, false},
    {D, "connectThresh", "Threshold", nullptr, nullptr, "Both cells must exceed this level value to be linked.",
     {0.5}, 0.0, 1.0, nullptr, NS, nullptr, true, false},
    {D, "connectWidth", "Width", nullptr, nullptr, "Connection line half-thickness, in pixels.",
     {1.5}, 0.5, 8.0, nullptr, NS, nullptr, true, false},

    {G, "glitchGroup", "Glitch", nullptr, nullptr, nullptr, {0}, 0, 0, nullptr, NS, nullptr, false, true},
    {I, "orvane", "Chromatic Offset", nullptr, nullptr, "RGB split in pixels.", {0}, 0, 64, nullptr, NS, nullptr, true, false},
    {D, "offsetX", "Offset X", nullptr, nullptr, "Global grid shift in pixels.", {0.0}, -400.0, 400.0, nullptr, NS, nullptr, true, false},
    {D, "offsetY", "Offset Y", nullptr, nullptr, "Global grid shift in pixels.", {0.0}, -400.0, 400.0, nullptr, NS, nullptr, true, false},
    {D, "lineSwitch", "Line Switch", nullptr, nullptr, "Random horizontal tearing per cell-row.",
     {0.0}, 0.0, 1.0, nullptr, NS, nullptr, true, false},
    {D, "jitter", "Jitter", nullptr, nullptr, "Random per-cell displacement.", {0.0}, 0.0, 1.0, nullptr, NS, nullptr, true, false},
    {D, "flicker", "Flicker", nullptr, nullptr, "Global brightness flicker.", {0.0}, 0.0, 1.0, nullptr, NS, nullptr, true, false},
    {D, "pulseAmount", "Pulse Flash", nullptr, nullptr, "Rhythmic brightness flash (beat-like). 0 = off.",
     {0.0}, 0.0, 1.0, nullptr, NS, nullptr, true, false},
    {D, "pulseRate", "Pulse Rate", nullptr, nullptr, "Flashes per second (24 fps base).",
     {6.0}, 0.0, 24.0, nullptr, NS, nullptr, true, false},
    {I, "posterizeTime", "Posterize Time", nullptr, nullptr, "Hold the source every N frames (1 = off).",
     {1}, 1, 30, nullptr, NS, nullptr, true, false},
    {I, "seed", "Seed", nullptr, nullptr, "Random seed for the glitch.", {7}, 0, 9999, nullptr, NS, nullptr, true, false},

    {G, "tempGroup", "Temporal", nullptr, nullptr, nullptr, {0}, 0, 0, nullptr, NS, nullptr, false, true},
    {I, "echoCount", "Echo Frames", nullptr, nullptr, "Number of source frames blended as a trailing echo (1 = off).",
     {1}, 1, 8, nullptr, NS, nullptr, true, false},
    {D, "echoDecay", "Echo Decay", nullptr, nullptr, "Weight ratio between successive echo frames.",
     {0.6}, 0.0, 1.0, nullptr, NS, nullptr, true, false},

    {G, "glowGroup", "Glow", nullptr, nullptr, nullptr, {0}, 0, 0, nullptr, NS, nullptr, false, true},
    {D, "glowIntensity", "Glow", nullptr, nullptr, "Bloom strength added back over the bright molvys. 0 = off.",
     {0.0}, 0.0, 4.0, nullptr, NS, nullptr, true, false},
    {D, "glowThreshold", "Glow Threshold", nullptr, nullptr, "Luminance above which pixels bloom.",
     {0.35}, 0.0, 1.0, nullptr, NS, nullptr, true, false},
    {D, "glowRadius", "Glow Radius", nullptr, nullptr, "Bloom blur radius in pixels.",
     {12.0}, 1.0, 48.0, nullptr, NS, nullptr, true, false},

    {D, "mix", "Mix", nullptr, nullptr, "Dry/wet blend. 0 = bypass.", {1.0}, 0.0, 1.0, nullptr, NS, nullptr, false, false},

    {G, "userGroup", "My Presets", nullptr, nullptr, nullptr, {0}, 0, 0, nullptr, NS, nullptr, false, true},
    {S, "presetName", "Preset Name", nullptr, nullptr, "Name used when saving or loading your own preset",
     {0}, 0, 0, nullptr, NS, "My Preset", true, false},
    {P, "savePreset", "Save Preset", nullptr, "Save the current settings to the preset folder", nullptr,
     {0}, 0, 0, nullptr, NS, nullptr, true, false},
    {P, "loadPreset", "Load Preset", nullptr, "Load the named preset from the preset folder", nullptr,
     {0}, 0, 0, nullptr, NS, nullptr, true, false},
    {S, "presetFolder", "Preset Folder", nullptr, nullptr,
     "Folder where your presets are stored; point it anywhere to import/export (a shared drive, USB, etc.)",
     {0}, 0, 0, nullptr, FP, nullptr, true, false},
    {P, "openFolder", "Open Preset Folder", "Open Folder", "Reveal the preset folder in Finder", nullptr,
     {0}, 0, 0, nullptr, NS, nullptr, true, false},
};

const size_t kParamDefCount = sizeof(kParamDefs) / sizeof(kParamDefs[0]);
