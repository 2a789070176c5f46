/*
 * Holds the built-in looks and expands one into a list of parameter settings. Each look in
 * kPresets is sparse: it names just the parameters it cares about, and lookSettings fills in the
 * rest from the defaults in kParamDefs. Whether rows reserved for the particle style take part is
 * decided once per look by setsParticleValues. The functions only read these tables and the look
 * they are given, so they can be called in any order. kPresetCount has to move with the list: too
 * many entries do not compile, while too few leave blank looks at the end.
 */
#include "Presets.h"

#include "ParamTable.h"

// clang-format off
const MolvyPreset kPresets[kPresetCount] = {
    {"Soft Dots",
     {{kParamCell, 14}}},
    {"Bars",
     {{kParamPack, kPackBars}, {kParamLevels, 10}, {kParamFgColor, 0.9, 0.9, 0.9},
      {kParamGradColor, 1, 0.5, 0.2}}},
    {"Katakana",
     {{kParamPack, kPackKana}, {kParamCell, 16}, {kParamLevels, 6}, {kParamColorMode, kColorFixed},
      {kParamFgColor, 0.3, 1, 0.5}, {kParamBgColor, 0, 0.02, 0}}},
    {"Tech Grid",
     {{kParamPack, kPackCross}, {kParamCell, 14}, {kParamLevels, 6}, {kParamInputMode, kInputEdge},
      {kParamEdgeGain, 8}, {kParamColorMode, kColorFixed}, {kParamFgColor, 0.6, 0.9, 1},
      {kParamBgColor, 0, 0, 0.02}, {kParamConnect, 0.8}, {kParamConnectThresh, 0.35}}},
    {"Shapes",
     {{kParamPack, kPackDiamond}, {kParamCell, 16}, {kParamFgColor, 0.9, 0.9, 0.9},
      {kParamGradColor, 1, 0.4, 0.1}}},
    {"Braille",
     {{kParamPack, kPackBraille}, {kParamCell, 14}, {kParamColorMode, kColorFixed}, {kParamFgColor, 1, 1, 1}}},
    {"Lines & Rings",
     {{kParamPack, kPackRings}, {kParamCell, 16}, {kParamInputMode, kInputEdge}, {kParamEdgeGain, 9},
      {kParamFgColor, 0.9, 0.9, 0.9}, {kParamGradColor, 1, 0.4, 0.1}}},
    {"Grid",
     {{kParamPack, kPackBlocks}, {kParamCell, 18}, {kParamLevels, 4}, {kParamColorMode, kColorGradient},
      {kParamFgColor, 0.1, 0.6, 1}, {kParamGradColor, 1, 0.2, 0.4}, {kParamBgColor, 0, 0, 0.03},
      {kParamConnect, 0.7}, {kParamConnectThresh, 0.4}, {kParamConnectWidth, 2}}},
    {"Letters",
     {{kParamPack, kPackLetters}, {kParamCell, 16}, {kParamLevels, 12}}},
    {"Blocks",
     {{kParamPack, kPackBlocks}, {kParamCell, 20}, {kParamLevels, 6}, {kParamFgColor, 0.9, 0.9, 0.9},
      {kParamGradColor, 1, 0.4, 0.1}}},
    {"Binary",
     {{kParamPack, kPackBlocks}, {kParamLevels, 2}, {kParamColorMode, kColorFixed},
      {kParamFgColor, 0.2, 1, 0.3}, {kParamBgColor, 0, 0.05, 0}}},
    {"Heavy",
     {{kParamPack, kPackLetters}, {kParamCell, 10}, {kParamLevels, 12}, {kParamColorMode, kColorFixed},
      {kParamFgColor, 1, 1, 1}, {kParamOrvane, 3}, {kParamFlicker, 0.08}}},
    {"Datastream",
     {{kParamPack, kPackLetters}, {kParamLevels, 10}, {kParamColorMode, kColorFixed},
      {kParamFgColor, 0.3, 1, 0.5}, {kParamBgColor, 0, 0.02, 0}, {kParamJitter, 0.25}, {kParamFlicker, 0.15},
      {kParamEchoCount, 4}, {kParamEchoDecay, 0.7}}},
    {"Signal Loss",
     {{kParamPack, kPackBlocks}, {kParamCell, 14}, {kParamLevels, 6}, {kParamFgColor, 0.9, 0.9, 0.9},
      {kParamGradColor, 1, 0.4, 0.1}, {kParamOrvane, 6}, {kParamLineSwitch, 0.5}, {kParamFlicker, 0.2},
      {kParamPosterizeTime, 3}}},
    {"Word Rain",
     {{kParamPack, kPackLetters}, {kParamCell, 16}, {kParamLevels, 10}, {kParamGradColor, 1, 0.5, 0.15},
      {kParamLevelMin, 0.06}, {kParamStyleMode, kStyleWordStream}, {kParamScrollSpeed, 0.15},
      {kParamBoostAmount, 1}, {kParamBoostThresh, 0.72}, {kParamScanlineDark, 0.15},
      {kParamGlowIntensity, 1.8}, {kParamGlowThreshold, 0.3}, {kParamGlowRadius, 10},
      {kParamWords, "DREAM CREATE INSPIRE FLOW"}}},
    {"Mosaic Tiles",
     {{kParamPack, kPackBlocks}, {kParamCell, 26}, {kParamFgColor, 0.2, 0.35, 0.95},
      {kParamGradColor, 1, 0.45, 0.1}, {kParamBgColor, 0.07, 0.16, 0.55}, {kParamLevelMin, 0.05},
      {kParamStyleMode, kStyleMosaic}, {kParamMosaicLevels, 2}, {kParamMosaicThresh, 0.1},
      {kParamMosaicGap, 1.5}, {kParamGlowIntensity, 0.4}, {kParamGlowThreshold, 0.5}, {kParamGlowRadius, 8}}},
    {"Oscillo Trace",
     {{kParamCell, 16}, {kParamColorMode, kColorFixed}, {kParamFgColor, 0.55, 1, 0.55},
      {kParamGradColor, 1, 0.45, 0.1}, {kParamBgColor, 0.01, 0.02, 0.01}, {kParamStyleMode, kStyleScanLines},
      {kParamBoostAmount, 1}, {kParamBoostThresh, 0.55}, {kParamLineSpacing, 42}, {kParamLineAmp, 90},
      {kParamLineWidth, 1.2}, {kParamGlowIntensity, 2}, {kParamGlowThreshold, 0.25}}},
    {"Hologram Flash",
     {{kParamStyleMode, kStyleHologram}, {kParamPulseRate, 8}, {kParamPulseAmount, 0.45},
      {kParamSparkleAmount, 1.3}, {kParamSparkleSat, 0.5}, {kParamScanlineDark, 0.35},
      {kParamGlowIntensity, 1.6}, {kParamGlowThreshold, 0.3}, {kParamGlowRadius, 14}}},
    {"Phosphor Tear",
     {{kParamCell, 8}, {kParamLevels, 16}, {kParamColorMode, kColorFixed}, {kParamFgColor, 0.08, 1, 0.18},
      {kParamGradColor, 0.7, 1, 0.35}, {kParamBgColor, 0, 0.005, 0}, {kParamOrvane, 7},
      {kParamLineSwitch, 0.68}, {kParamJitter, 0.18}, {kParamFlicker, 0.08},
      {kParamStyleMode, kStyleSpectralCrt}, {kParamBoostAmount, 0.65}, {kParamBoostThresh, 0.58},
      {kParamPulseAmount, 0.1}, {kParamLineSpacing, 12}, {kParamLineAmp, 52}, {kParamSparkleSat, 0.2},
      {kParamScanlineDark, 0.48}, {kParamGlowIntensity, 1.9}, {kParamGlowThreshold, 0.28},
      {kParamGlowRadius, 18}}},
    {"Spectral Static",
     {{kParamCell, 8}, {kParamLevels, 16}, {kParamColorMode, kColorGradient}, {kParamFgColor, 0.05, 0.85, 1},
      {kParamGradColor, 1, 0.12, 0.75}, {kParamBgColor, 0, 0, 0.01}, {kParamOrvane, 10},
      {kParamLineSwitch, 0.52}, {kParamJitter, 0.3}, {kParamFlicker, 0.1},
      {kParamStyleMode, kStyleSpectralCrt}, {kParamBoostAmount, 0.9}, {kParamBoostThresh, 0.52},
      {kParamPulseRate, 7}, {kParamPulseAmount, 0.16}, {kParamLineSpacing, 9}, {kParamLineAmp, 76},
      {kParamScanlineDark, 0.38}, {kParamGlowIntensity, 2.4}, {kParamGlowThreshold, 0.22},
      {kParamGlowRadius, 22}}},
    {"Blue Particle Hologram",
     {{kParamCell, 7}, {kParamLevels, 16}, {kParamEdgeGain, 8}, {kParamColorMode, kColorGradient},
      {kParamFgColor, 0.08, 0.75, 1}, {kParamGradColor, 0.72, 0.18, 1}, {kParamBgColor, 0, 0, 0.01},
      {kParamOrvane, 6}, {kParamLineSwitch, 0.08}, {kParamJitter, 0.08}, {kParamFlicker, 0.05},
      {kParamEchoCount, 3}, {kParamEchoDecay, 0.72}, {kParamStyleMode, kStyleParticleField},
      {kParamBoostAmount, 0.8}, {kParamBoostThresh, 0.58}, {kParamPulseAmount, 0.08}, {kParamLineSpacing, 18},
      {kParamLineAmp, 55}, {kParamSparkleSat, 0.25}, {kParamScanlineDark, 0.22}, {kParamGlowIntensity, 2.2},
      {kParamGlowThreshold, 0.18}, {kParamGlowRadius, 18}, {kParamParticleSize, 2.2},
      {kParamParticleDensity, 1.25}, {kParamParticleThreshold, 0.14}, {kParamParticleSoftness, 0.15},
      {kParamParticleScatter, 0.72}, {kParamParticleTurbulence, 0.38}, {kParamParticleFrequency, 0.82},
      {kParamParticleSpeed, 0.72}, {kParamParticleDissolve, 0.04}, {kParamParticleOpacity, 1.15},
      {kParamParticleHalo, 0.68}}},
    {"Edge Sparks",
     {{kParamCell, 6}, {kParamLevels, 16}, {kParamInputMode, kInputEdge}, {kParamEdgeGain, 11},
      {kParamColorMode, kColorGradient}, {kParamFgColor, 0.15, 0.75, 1}, {kParamGradColor, 1, 0.18, 0.5},
      {kParamOrvane, 8}, {kParamLineSwitch, 0.04}, {kParamJitter, 0.1}, {kParamFlicker, 0.03},
      {kParamEchoCount, 2}, {kParamEchoDecay, 0.65}, {kParamStyleMode, kStyleParticleField},
      {kParamBoostAmount, 0.7}, {kParamBoostThresh, 0.45}, {kParamPulseRate, 7}, {kParamPulseAmount, 0.05},
      {kParamLineSpacing, 16}, {kParamLineAmp, 70}, {kParamSparkleSat, 0.2}, {kParamScanlineDark, 0.12},
      {kParamMosaicThresh, 0.1}, {kParamGlowIntensity, 1.8}, {kParamGlowThreshold, 0.16},
      {kParamGlowRadius, 14}, {kParamParticleSource, kParticleEdges}, {kParamParticleShape, kShapeStreak},
      {kParamParticleSpacing, 6}, {kParamParticleSize, 1.45}, {kParamParticleDensity, 1.55},
      {kParamParticleThreshold, 0.08}, {kParamParticleSoftness, 0.1}, {kParamParticleScatter, 0.55},
      {kParamParticleTurbulence, 0.72}, {kParamParticleFrequency, 1.35}, {kParamParticleSpeed, 1.15},
      {kParamParticleDissolve, 0.02}, {kParamParticleDissolveSoft, 0.1}, {kParamParticleOpacity, 1.25},
      {kParamParticleHalo, 0.42}}},
    {"Phosphor Dissolve",
     {{kParamCell, 8}, {kParamLevels, 16}, {kParamEdgeGain, 8}, {kParamColorMode, kColorFixed},
      {kParamFgColor, 0.05, 1, 0.12}, {kParamGradColor, 0.45, 1, 0.25}, {kParamBgColor, 0, 0.004, 0},
      {kParamOrvane, 5}, {kParamLineSwitch, 0.12}, {kParamJitter, 0.12}, {kParamFlicker, 0.06},
      {kParamEchoCount, 4}, {kParamEchoDecay, 0.7}, {kParamStyleMode, kStyleParticleField},
      {kParamBoostAmount, 1}, {kParamBoostThresh, 0.5}, {kParamPulseAmount, 0.08}, {kParamLineSpacing, 14},
      {kParamLineAmp, 64}, {kParamSparkleSat, 0.15}, {kParamScanlineDark, 0.32}, {kParamGlowIntensity, 2.5},
      {kParamGlowThreshold, 0.15}, {kParamGlowRadius, 22}, {kParamParticleSpacing, 8},
      {kParamParticleSize, 2.1}, {kParamParticleDensity, 1.35}, {kParamParticleThreshold, 0.16},
      {kParamParticleSoftness, 0.13}, {kParamParticleScatter, 0.82}, {kParamParticleTurbulence, 0.58},
      {kParamParticleFrequency, 0.68}, {kParamParticleSpeed, 0.82}, {kParamParticleDissolve, 0.34},
      {kParamParticleDissolveSoft, 0.2}, {kParamParticleDissolveDir, kDissolveTopToBottom},
      {kParamParticleOpacity, 1.2}, {kParamParticleHalo, 0.78}}},
    {"Data Modulation",
     {{kParamCell, 8}, {kParamLevels, 12}, {kParamEdgeGain, 8}, {kParamColorMode, kColorGradient},
      {kParamFgColor, 0.05, 0.8, 1}, {kParamGradColor, 1, 0.08, 0.65}, {kParamBgColor, 0, 0, 0.01},
      {kParamOrvane, 12}, {kParamLineSwitch, 0.32}, {kParamJitter, 0.18}, {kParamFlicker, 0.08},
      {kParamPosterizeTime, 2}, {kParamEchoCount, 3}, {kParamEchoDecay, 0.68},
      {kParamStyleMode, kStyleParticleField}, {kParamBoostAmount, 1.1}, {kParamBoostThresh, 0.42},
      {kParamPulseRate, 8}, {kParamPulseAmount, 0.12}, {kParamLineSpacing, 9}, {kParamLineAmp, 92},
      {kParamSparkleSat, 0.3}, {kParamScanlineDark, 0.42}, {kParamGlowIntensity, 2},
      {kParamGlowThreshold, 0.18}, {kParamGlowRadius, 18}, {kParamParticleSource, kParticleHighlights},
      {kParamParticleShape, kShapeSquare}, {kParamParticleSpacing, 8}, {kParamParticleSize, 2.65},
      {kParamParticleDensity, 1.65}, {kParamParticleThreshold, 0.32}, {kParamParticleSoftness, 0.1},
      {kParamParticleScatter, 0.92}, {kParamParticleTurbulence, 0.88}, {kParamParticleFrequency, 1.55},
      {kParamParticleSpeed, 1.35}, {kParamParticleDissolve, 0.14}, {kParamParticleDissolveSoft, 0.1},
      {kParamParticleOpacity, 1.15}, {kParamParticleHalo, 0.36}}},
};
// clang-format on

namespace {

// The value the look names for a parameter, or null.
const LookValue* namedValue(const MolvyPreset& look, const char* param) {
    // A linear search in the order the look was written, so if a look named the same parameter
    // twice the first entry would win. Binding by reference matters: the returned pointer
    // addresses the look's own entry, not a loop copy, and must not be used after the look is
    // gone.
    for (const LookValue& v : look.values) {
        if (paramtable::sameName(v.param, param)) return &v;
    }
    // Null is the only sign of an unnamed parameter. A named zero, such as the first component of
    // kParamBgColor in "Katakana", still returns an entry and so still overrides the default.
    return nullptr;
}

}  // namespace

// Answers from the style the look ends up with, not from whether it lists any particle parameters.
// "Edge Sparks" names kStyleParticleField and gives true; "Word Rain" names kStyleWordStream and
// gives false. A look that names particle parameters under another style would also give false,
// and lookSettings would then drop its ParticleField rows.
bool setsParticleValues(const MolvyPreset& look) {
    const LookValue* style = namedValue(look, kParamStyleMode);
    // A look without a style entry gets the table's default style, the same fallback lookSettings
    // uses for unnamed rows, so both agree on the style. "Soft Dots" names only kParamCell and
    // takes this path. The row index is used unchecked, so kParamStyleMode must have a row in
    // kParamDefs.
    const double styleMode = style ? style->value[0] : kParamDefs[paramRow(kParamStyleMode)].def[0];
    // Exact comparison of a double works here because looks store the style constants themselves,
    // with no arithmetic in between. A style reached by calculation or rounding would need
    // converting first.
    return styleMode == kStyleParticleField;
}

// Walks the parameter table rather than the look, so a look acts as a near-complete reset: a row
// the look does not name comes out with its default instead of being left out, apart from the two
// kinds of row skipped below. For "Bars", the kParamLevels row finds an entry and carries 10,
// while the kParamCell row finds none and, unless skipped, carries its default. An entry whose
// name matches no visited row has no effect and raises no error.
std::vector<LookSetting> lookSettings(const MolvyPreset& look) {
    // Worked out before the loop because it depends on the look alone. Rows can then be judged in
    // whatever order they come, even if a particle row precedes the style row.
    const bool particles = setsParticleValues(look);
    std::vector<LookSetting> out;
    // This order, not the order of entries inside the look, is the order of the result.
    // Rearranging a look's differently named entries in kPresets therefore changes nothing here.
    // Each row is an index into kParamDefs.
    for (size_t row : rowsInLookOrder()) {
        const ParamDef& def = kParamDefs[row];
        const LookValue* named = namedValue(look, def.name);
        // A WhenGiven row has no default filled in: if the look is silent, the result is silent
        // too. Without this test, every look that leaves such a parameter out would carry its
        // table default as a setting.
        if (def.look.use == LookUse::WhenGiven && !named) continue;
        // Stronger than the test above, since it drops the row even when the look names it. With
        // the particle style the row stays, and takes its default if unnamed: "Blue Particle
        // Hologram" gives no kParamParticleShape, so that row falls back to the table.
        if (def.look.use == LookUse::ParticleField && !particles) continue;
        // Declared inside the loop so that text copied for one named row cannot carry over into
        // the next, unnamed one.
        LookSetting s;
        s.row = row;
        // Chosen for the parameter as a whole, never per component: a named colour replaces all
        // three default components, and nothing is blended between the look and the table.
        const double* v = named ? named->value : def.def;
        // Three components are copied whatever the parameter's kind, so both arrays must hold at
        // least three. A colour such as 0.9, 0.9, 0.9 uses them all; for a single number such as
        // kParamCell the look's figure is in value[0].
        for (int k = 0; k < 3; ++k) s.value[k] = v[k];
        // Text comes only from the look, as with the kParamWords entry of "Word Rain". An unnamed
        // row gets its default numbers but no default text from here.
        if (named) s.text = named->text;
        out.push_back(s);
    }
    // Skipped rows leave no gap, so a position in this list is not a table index; go through each
    // setting's row to find its definition.
    return out;
}
