// The built-in looks: fixed sets of parameter values offered by the `preset` choice.
#ifndef MOLVY_PRESETS_H
#define MOLVY_PRESETS_H

#include <cstddef>
#include <vector>

struct MolvyPreset {
    const char* name;
    int pack, cell, levels, invert, inputMode;
    double edgeGain;
    int colorMode;
    double fgColor[3], gradColor[3], bgColor[3];
    double levelMin, levelMax;
    int orvane;
    double connect, connectThresh, connectWidth, offsetX, offsetY, lineSwitch, jitter, flicker;
    int posterizeTime, echoCount;
    double echoDecay;
    int styleMode;
    double scrollSpeed, boostAmount, boostThresh, pulseRate, pulseAmount;
    int lineSpacing;
    double lineAmp, lineWidth, sparkleAmount;
    int sparkleSize;
    double sparkleSat, scanlineDark;
    int mosaicLevels;
    double mosaicThresh, mosaicGap, glowIntensity, glowThreshold, glowRadius;
    const char* words;  // null: the look leaves `words` alone
    int particleSource, particleShape, particleSpacing;
    double particleSize, particleDensity, particleThreshold, particleSoftness, particleScatter, particleTurbulence,
        particleFrequency, particleSpeed, particleDissolve, particleDissolveSoft;
    int particleDissolveDir;
    double particleOpacity, particleHalo;
};

constexpr size_t kPresetCount = 24;
extern const MolvyPreset kPresets[kPresetCount];

// One value a look sets: three numbers for an RGB, the first for the other numeric kinds, the
// text for a String.
struct LookSetting {
    size_t row = 0;  // in kParamDefs
    double value[3] = {0.0, 0.0, 0.0};
    const char* text = nullptr;
};

// What applying a look does: every value it sets, in the order it sets them.
std::vector<LookSetting> lookSettings(const MolvyPreset& look);

#endif
