// A busy record for the renderer's frame-wide loops.
#ifndef MOLVY_BUSY_RECORD_H
#define MOLVY_BUSY_RECORD_H

#include "MolvyParams.h"

// Rows shifted by the line switch, cells by the jitter, flicker and pulse, links, boost, row
// darkening and a partial mix: every value the front hands on differs from its plain default.
inline void setBusyStyle(MolvyParams& p, int styleMode, int pack) {
    p.styleMode = styleMode;
    p.pack = pack;
    p.atlasCount = pack >= kPackLetters ? 10 : 1;
    p.textCount = 36;
    p.wordCount = 4;
    p.cell = 5;
    p.colorMode = kColorSource;
    p.orvane = 3;
    p.offsetX = 2.5f;
    p.offsetY = -1.25f;
    p.lineSwitch = 0.4f;
    p.jitter = 0.6f;
    p.flicker = 0.3f;
    p.pulseAmount = 0.4f;
    p.pulseRate = 3.0f;
    p.frame = 11;
    p.seed = 3;
    p.scrollSpeed = 0.7f;
    p.connect = 0.8f;
    p.connectThresh = 0.3f;
    p.boostAmount = 0.5f;
    p.boostThresh = 0.4f;
    p.lineAmp = 3.0f;
    p.sparkleAmount = 0.8f;
    p.sparkleSat = 0.5f;
    p.mosaicGap = 1.0f;
    p.mosaicThresh = 0.3f;
    p.particleSize = 2.0f;
    p.particleDensity = 1.0f;
    p.particleHalo = 0.5f;
    p.particleOpacity = 1.0f;
    p.scanlineDark = 0.2f;
    p.mix = 0.7f;
}

#endif
