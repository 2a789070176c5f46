#include "Presets.h"

#include "ParamTable.h"

// Each row: name; pack, cell, levels, invert, inputMode, edgeGain, colorMode, fgColor, gradColor,
// bgColor, levelMin, levelMax, orvane; connect, connectThresh, connectWidth, offsetX, offsetY,
// lineSwitch, jitter, flicker, posterizeTime, echoCount, echoDecay; styleMode, scrollSpeed,
// boostAmount, boostThresh, pulseRate, pulseAmount, lineSpacing, lineAmp, lineWidth,
// sparkleAmount, sparkleSize, sparkleSat, scanlineDark, mosaicLevels, mosaicThresh, mosaicGap,
// glowIntensity, glowThreshold, glowRadius; words; then the particle fields (applied only by the
// Particle Field looks): source, shape, spacing, size, density, threshold, softness, scatter,
// turbulence, frequency, speed, dissolve, dissolve softness, dissolve direction, opacity, halo.
const MolvyPreset kPresets[kPresetCount] = {
    {"Soft Dots",
     0, 14, 8, 0, 0, 6.0, 0, {0.2, 1.0, 0.4}, {1.0, 0.3, 0.1}, {0.0, 0.0, 0.0}, 0.0, 1.0, 0,
     0.0, 0.5, 1.5, 0.0, 0.0, 0.0, 0.0, 0.0, 1, 1, 0.6,
     0, 0.12, 0.0, 0.75, 6.0, 0.0, 24, 60.0, 1.5, 1.0, 2, 0.35, 0.0, 1, 0.12, 1.0, 0.0, 0.35, 12.0,
     nullptr,
     0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0},
    {"Bars",
     1, 12, 10, 0, 0, 6.0, 0, {0.9, 0.9, 0.9}, {1.0, 0.5, 0.2}, {0.0, 0.0, 0.0}, 0.0, 1.0, 0,
     0.0, 0.5, 1.5, 0.0, 0.0, 0.0, 0.0, 0.0, 1, 1, 0.6,
     0, 0.12, 0.0, 0.75, 6.0, 0.0, 24, 60.0, 1.5, 1.0, 2, 0.35, 0.0, 1, 0.12, 1.0, 0.0, 0.35, 12.0,
     nullptr,
     0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0},
    {"Katakana",
     8, 16, 6, 0, 0, 6.0, 1, {0.3, 1.0, 0.5}, {1.0, 0.3, 0.1}, {0.0, 0.02, 0.0}, 0.0, 1.0, 0,
     0.0, 0.5, 1.5, 0.0, 0.0, 0.0, 0.0, 0.0, 1, 1, 0.6,
     0, 0.12, 0.0, 0.75, 6.0, 0.0, 24, 60.0, 1.5, 1.0, 2, 0.35, 0.0, 1, 0.12, 1.0, 0.0, 0.35, 12.0,
     nullptr,
     0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0},
    {"Tech Grid",
     5, 14, 6, 0, 1, 8.0, 1, {0.6, 0.9, 1.0}, {1.0, 0.3, 0.1}, {0.0, 0.0, 0.02}, 0.0, 1.0, 0,
     0.8, 0.35, 1.5, 0.0, 0.0, 0.0, 0.0, 0.0, 1, 1, 0.6,
     0, 0.12, 0.0, 0.75, 6.0, 0.0, 24, 60.0, 1.5, 1.0, 2, 0.35, 0.0, 1, 0.12, 1.0, 0.0, 0.35, 12.0,
     nullptr,
     0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0},
    {"Shapes",
     6, 16, 8, 0, 0, 6.0, 0, {0.9, 0.9, 0.9}, {1.0, 0.4, 0.1}, {0.0, 0.0, 0.0}, 0.0, 1.0, 0,
     0.0, 0.5, 1.5, 0.0, 0.0, 0.0, 0.0, 0.0, 1, 1, 0.6,
     0, 0.12, 0.0, 0.75, 6.0, 0.0, 24, 60.0, 1.5, 1.0, 2, 0.35, 0.0, 1, 0.12, 1.0, 0.0, 0.35, 12.0,
     nullptr,
     0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0},
    {"Braille",
     9, 14, 8, 0, 0, 6.0, 1, {1.0, 1.0, 1.0}, {1.0, 0.3, 0.1}, {0.0, 0.0, 0.0}, 0.0, 1.0, 0,
     0.0, 0.5, 1.5, 0.0, 0.0, 0.0, 0.0, 0.0, 1, 1, 0.6,
     0, 0.12, 0.0, 0.75, 6.0, 0.0, 24, 60.0, 1.5, 1.0, 2, 0.35, 0.0, 1, 0.12, 1.0, 0.0, 0.35, 12.0,
     nullptr,
     0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0},
    {"Lines & Rings",
     4, 16, 8, 0, 1, 9.0, 0, {0.9, 0.9, 0.9}, {1.0, 0.4, 0.1}, {0.0, 0.0, 0.0}, 0.0, 1.0, 0,
     0.0, 0.5, 1.5, 0.0, 0.0, 0.0, 0.0, 0.0, 1, 1, 0.6,
     0, 0.12, 0.0, 0.75, 6.0, 0.0, 24, 60.0, 1.5, 1.0, 2, 0.35, 0.0, 1, 0.12, 1.0, 0.0, 0.35, 12.0,
     nullptr,
     0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0},
    {"Grid",
     2, 18, 4, 0, 0, 6.0, 2, {0.1, 0.6, 1.0}, {1.0, 0.2, 0.4}, {0.0, 0.0, 0.03}, 0.0, 1.0, 0,
     0.7, 0.4, 2.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1, 1, 0.6,
     0, 0.12, 0.0, 0.75, 6.0, 0.0, 24, 60.0, 1.5, 1.0, 2, 0.35, 0.0, 1, 0.12, 1.0, 0.0, 0.35, 12.0,
     nullptr,
     0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0},
    {"Letters",
     7, 16, 12, 0, 0, 6.0, 0, {0.2, 1.0, 0.4}, {1.0, 0.3, 0.1}, {0.0, 0.0, 0.0}, 0.0, 1.0, 0,
     0.0, 0.5, 1.5, 0.0, 0.0, 0.0, 0.0, 0.0, 1, 1, 0.6,
     0, 0.12, 0.0, 0.75, 6.0, 0.0, 24, 60.0, 1.5, 1.0, 2, 0.35, 0.0, 1, 0.12, 1.0, 0.0, 0.35, 12.0,
     nullptr,
     0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0},
    {"Blocks",
     2, 20, 6, 0, 0, 6.0, 0, {0.9, 0.9, 0.9}, {1.0, 0.4, 0.1}, {0.0, 0.0, 0.0}, 0.0, 1.0, 0,
     0.0, 0.5, 1.5, 0.0, 0.0, 0.0, 0.0, 0.0, 1, 1, 0.6,
     0, 0.12, 0.0, 0.75, 6.0, 0.0, 24, 60.0, 1.5, 1.0, 2, 0.35, 0.0, 1, 0.12, 1.0, 0.0, 0.35, 12.0,
     nullptr,
     0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0},
    {"Binary",
     2, 12, 2, 0, 0, 6.0, 1, {0.2, 1.0, 0.3}, {1.0, 0.3, 0.1}, {0.0, 0.05, 0.0}, 0.0, 1.0, 0,
     0.0, 0.5, 1.5, 0.0, 0.0, 0.0, 0.0, 0.0, 1, 1, 0.6,
     0, 0.12, 0.0, 0.75, 6.0, 0.0, 24, 60.0, 1.5, 1.0, 2, 0.35, 0.0, 1, 0.12, 1.0, 0.0, 0.35, 12.0,
     nullptr,
     0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0},
    {"Heavy",
     7, 10, 12, 0, 0, 6.0, 1, {1.0, 1.0, 1.0}, {1.0, 0.3, 0.1}, {0.0, 0.0, 0.0}, 0.0, 1.0, 3,
     0.0, 0.5, 1.5, 0.0, 0.0, 0.0, 0.0, 0.08, 1, 1, 0.6,
     0, 0.12, 0.0, 0.75, 6.0, 0.0, 24, 60.0, 1.5, 1.0, 2, 0.35, 0.0, 1, 0.12, 1.0, 0.0, 0.35, 12.0,
     nullptr,
     0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0},
    {"Datastream",
     7, 12, 10, 0, 0, 6.0, 1, {0.3, 1.0, 0.5}, {1.0, 0.3, 0.1}, {0.0, 0.02, 0.0}, 0.0, 1.0, 0,
     0.0, 0.5, 1.5, 0.0, 0.0, 0.0, 0.25, 0.15, 1, 4, 0.7,
     0, 0.12, 0.0, 0.75, 6.0, 0.0, 24, 60.0, 1.5, 1.0, 2, 0.35, 0.0, 1, 0.12, 1.0, 0.0, 0.35, 12.0,
     nullptr,
     0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0},
    {"Signal Loss",
     2, 14, 6, 0, 0, 6.0, 0, {0.9, 0.9, 0.9}, {1.0, 0.4, 0.1}, {0.0, 0.0, 0.0}, 0.0, 1.0, 6,
     0.0, 0.5, 1.5, 0.0, 0.0, 0.5, 0.0, 0.2, 3, 1, 0.6,
     0, 0.12, 0.0, 0.75, 6.0, 0.0, 24, 60.0, 1.5, 1.0, 2, 0.35, 0.0, 1, 0.12, 1.0, 0.0, 0.35, 12.0,
     nullptr,
     0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0},
    {"Word Rain",
     7, 16, 10, 0, 0, 6.0, 0, {0.2, 1.0, 0.4}, {1.0, 0.5, 0.15}, {0.0, 0.0, 0.0}, 0.06, 1.0, 0,
     0.0, 0.5, 1.5, 0.0, 0.0, 0.0, 0.0, 0.0, 1, 1, 0.6,
     1, 0.15, 1.0, 0.72, 6.0, 0.0, 24, 60.0, 1.5, 1.0, 2, 0.35, 0.15, 1, 0.12, 1.0, 1.8, 0.3, 10.0,
     "DREAM CREATE INSPIRE FLOW",
     0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0},
    {"Mosaic Tiles",
     2, 26, 8, 0, 0, 6.0, 0, {0.2, 0.35, 0.95}, {1.0, 0.45, 0.1}, {0.07, 0.16, 0.55}, 0.05, 1.0, 0,
     0.0, 0.5, 1.5, 0.0, 0.0, 0.0, 0.0, 0.0, 1, 1, 0.6,
     2, 0.12, 0.0, 0.75, 6.0, 0.0, 24, 60.0, 1.5, 1.0, 2, 0.35, 0.0, 2, 0.1, 1.5, 0.4, 0.5, 8.0,
     nullptr,
     0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0},
    {"Oscillo Trace",
     0, 16, 8, 0, 0, 6.0, 1, {0.55, 1.0, 0.55}, {1.0, 0.45, 0.1}, {0.01, 0.02, 0.01}, 0.0, 1.0, 0,
     0.0, 0.5, 1.5, 0.0, 0.0, 0.0, 0.0, 0.0, 1, 1, 0.6,
     3, 0.12, 1.0, 0.55, 6.0, 0.0, 42, 90.0, 1.2, 1.0, 2, 0.35, 0.0, 1, 0.12, 1.0, 2.0, 0.25, 12.0,
     nullptr,
     0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0},
    {"Hologram Flash",
     0, 12, 8, 0, 0, 6.0, 0, {0.2, 1.0, 0.4}, {1.0, 0.3, 0.1}, {0.0, 0.0, 0.0}, 0.0, 1.0, 0,
     0.0, 0.5, 1.5, 0.0, 0.0, 0.0, 0.0, 0.0, 1, 1, 0.6,
     4, 0.12, 0.0, 0.75, 8.0, 0.45, 24, 60.0, 1.5, 1.3, 2, 0.5, 0.35, 1, 0.12, 1.0, 1.6, 0.3, 14.0,
     nullptr,
     0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0},
    {"Phosphor Tear",
     0, 8, 16, 0, 0, 6.0, 1, {0.08, 1.0, 0.18}, {0.7, 1.0, 0.35}, {0.0, 0.005, 0.0}, 0.0, 1.0, 7,
     0.0, 0.5, 1.5, 0.0, 0.0, 0.68, 0.18, 0.08, 1, 1, 0.6,
     5, 0.12, 0.65, 0.58, 6.0, 0.1, 12, 52.0, 1.5, 1.0, 2, 0.2, 0.48, 1, 0.12, 1.0, 1.9, 0.28, 18.0,
     nullptr,
     0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0},
    {"Spectral Static",
     0, 8, 16, 0, 0, 6.0, 2, {0.05, 0.85, 1.0}, {1.0, 0.12, 0.75}, {0.0, 0.0, 0.01}, 0.0, 1.0, 10,
     0.0, 0.5, 1.5, 0.0, 0.0, 0.52, 0.3, 0.1, 1, 1, 0.6,
     5, 0.12, 0.9, 0.52, 7.0, 0.16, 9, 76.0, 1.5, 1.0, 2, 0.35, 0.38, 1, 0.12, 1.0, 2.4, 0.22, 22.0,
     nullptr,
     0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0},
    {"Blue Particle Hologram",
     0, 7, 16, 0, 0, 8.0, 2, {0.08, 0.75, 1.0}, {0.72, 0.18, 1.0}, {0.0, 0.0, 0.01}, 0.0, 1.0, 6,
     0.0, 0.5, 1.5, 0.0, 0.0, 0.08, 0.08, 0.05, 1, 3, 0.72,
     6, 0.12, 0.8, 0.58, 6.0, 0.08, 18, 55.0, 1.5, 1.0, 2, 0.25, 0.22, 1, 0.12, 1.0, 2.2, 0.18, 18.0,
     nullptr,
     0, 0, 7, 2.2, 1.25, 0.14, 0.15, 0.72, 0.38, 0.82, 0.72, 0.04, 0.12, 0, 1.15, 0.68},
    {"Edge Sparks",
     0, 6, 16, 0, 1, 11.0, 2, {0.15, 0.75, 1.0}, {1.0, 0.18, 0.5}, {0.0, 0.0, 0.0}, 0.0, 1.0, 8,
     0.0, 0.5, 1.5, 0.0, 0.0, 0.04, 0.1, 0.03, 1, 2, 0.65,
     6, 0.12, 0.7, 0.45, 7.0, 0.05, 16, 70.0, 1.5, 1.0, 2, 0.2, 0.12, 1, 0.1, 1.0, 1.8, 0.16, 14.0,
     nullptr,
     1, 1, 6, 1.45, 1.55, 0.08, 0.1, 0.55, 0.72, 1.35, 1.15, 0.02, 0.1, 0, 1.25, 0.42},
    {"Phosphor Dissolve",
     0, 8, 16, 0, 0, 8.0, 1, {0.05, 1.0, 0.12}, {0.45, 1.0, 0.25}, {0.0, 0.004, 0.0}, 0.0, 1.0, 5,
     0.0, 0.5, 1.5, 0.0, 0.0, 0.12, 0.12, 0.06, 1, 4, 0.7,
     6, 0.12, 1.0, 0.5, 6.0, 0.08, 14, 64.0, 1.5, 1.0, 2, 0.15, 0.32, 1, 0.12, 1.0, 2.5, 0.15, 22.0,
     nullptr,
     0, 0, 8, 2.1, 1.35, 0.16, 0.13, 0.82, 0.58, 0.68, 0.82, 0.34, 0.2, 2, 1.2, 0.78},
    {"Data Modulation",
     0, 8, 12, 0, 0, 8.0, 2, {0.05, 0.8, 1.0}, {1.0, 0.08, 0.65}, {0.0, 0.0, 0.01}, 0.0, 1.0, 12,
     0.0, 0.5, 1.5, 0.0, 0.0, 0.32, 0.18, 0.08, 2, 3, 0.68,
     6, 0.12, 1.1, 0.42, 8.0, 0.12, 9, 92.0, 1.5, 1.0, 2, 0.3, 0.42, 1, 0.12, 1.0, 2.0, 0.18, 18.0,
     nullptr,
     2, 2, 8, 2.65, 1.65, 0.32, 0.1, 0.92, 0.88, 1.55, 1.35, 0.14, 0.1, 0, 1.15, 0.36},
};

namespace {

void add(std::vector<LookSetting>& out, const char* name, double v) {
    LookSetting s;
    s.row = paramRow(name);
    s.value[0] = v;
    out.push_back(s);
}

void addColour(std::vector<LookSetting>& out, const char* name, const double (&c)[3]) {
    LookSetting s;
    s.row = paramRow(name);
    for (int k = 0; k < 3; ++k) s.value[k] = c[k];
    out.push_back(s);
}

}  // namespace

std::vector<LookSetting> lookSettings(const MolvyPreset& r) {
    std::vector<LookSetting> out;
    add(out, kParamPack, r.pack);
    add(out, kParamCell, r.cell);
    add(out, kParamLevels, r.levels);
    add(out, kParamInvert, r.invert != 0);
    add(out, kParamInputMode, r.inputMode);
    add(out, kParamEdgeGain, r.edgeGain);
    add(out, kParamColorMode, r.colorMode);
    addColour(out, kParamFgColor, r.fgColor);
    addColour(out, kParamGradColor, r.gradColor);
    addColour(out, kParamBgColor, r.bgColor);
    add(out, kParamLevelMin, r.levelMin);
    add(out, kParamLevelMax, r.levelMax);
    add(out, kParamOrvane, r.orvane);
    add(out, kParamConnect, r.connect);
    add(out, kParamConnectThresh, r.connectThresh);
    add(out, kParamConnectWidth, r.connectWidth);
    add(out, kParamOffsetX, r.offsetX);
    add(out, kParamOffsetY, r.offsetY);
    add(out, kParamLineSwitch, r.lineSwitch);
    add(out, kParamJitter, r.jitter);
    add(out, kParamFlicker, r.flicker);
    add(out, kParamPosterizeTime, r.posterizeTime);
    add(out, kParamEchoCount, r.echoCount);
    add(out, kParamEchoDecay, r.echoDecay);
    add(out, kParamStyleMode, r.styleMode);
    add(out, kParamScrollSpeed, r.scrollSpeed);
    add(out, kParamBoostAmount, r.boostAmount);
    add(out, kParamBoostThresh, r.boostThresh);
    add(out, kParamPulseRate, r.pulseRate);
    add(out, kParamPulseAmount, r.pulseAmount);
    add(out, kParamLineSpacing, r.lineSpacing);
    add(out, kParamLineAmp, r.lineAmp);
    add(out, kParamLineWidth, r.lineWidth);
    add(out, kParamSparkleAmount, r.sparkleAmount);
    add(out, kParamSparkleSize, r.sparkleSize);
    add(out, kParamSparkleSat, r.sparkleSat);
    add(out, kParamScanlineDark, r.scanlineDark);
    add(out, kParamMosaicLevels, r.mosaicLevels);
    add(out, kParamMosaicThresh, r.mosaicThresh);
    add(out, kParamMosaicGap, r.mosaicGap);
    add(out, kParamGlowIntensity, r.glowIntensity);
    add(out, kParamGlowThreshold, r.glowThreshold);
    add(out, kParamGlowRadius, r.glowRadius);
    if (r.words) {
        LookSetting s;
        s.row = paramRow(kParamWords);
        s.text = r.words;
        out.push_back(s);
    }
    if (r.styleMode != 6) return out;
    add(out, kParamParticleSource, r.particleSource);
    add(out, kParamParticleShape, r.particleShape);
    add(out, kParamParticleSpacing, r.particleSpacing);
    add(out, kParamParticleSize, r.particleSize);
    add(out, kParamParticleDensity, r.particleDensity);
    add(out, kParamParticleThreshold, r.particleThreshold);
    add(out, kParamParticleSoftness, r.particleSoftness);
    add(out, kParamParticleScatter, r.particleScatter);
    add(out, kParamParticleTurbulence, r.particleTurbulence);
    add(out, kParamParticleFrequency, r.particleFrequency);
    add(out, kParamParticleSpeed, r.particleSpeed);
    add(out, kParamParticleDissolve, r.particleDissolve);
    add(out, kParamParticleDissolveSoft, r.particleDissolveSoft);
    add(out, kParamParticleDissolveDir, r.particleDissolveDir);
    add(out, kParamParticleOpacity, r.particleOpacity);
    add(out, kParamParticleHalo, r.particleHalo);
    return out;
}
