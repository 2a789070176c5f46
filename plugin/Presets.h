// The built-in looks: fixed sets of parameter values offered by the `preset` choice.
#ifndef MOLVY_PRESETS_H
#define MOLVY_PRESETS_H

#include <cstddef>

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

#endif
