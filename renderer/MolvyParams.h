// The render record: every value one frame needs apart from the images and the words.
// This header is compiled both as C++ and as kernel code, so it keeps to plain int and float.
#ifndef MOLVY_PARAMS_H
#define MOLVY_PARAMS_H

#include "passes/Prelude.h"

// Option indexes of the choice parameters, carried as ints in the record.
enum StyleMode {
    kStyleClassicGrid = 0, kStyleWordStream = 1, kStyleMosaic = 2, kStyleScanLines = 3,
    kStyleHologram = 4, kStyleSpectralCrt = 5, kStyleParticleField = 6
};
enum MolvyPack {
    kPackDots = 0, kPackBars = 1, kPackBlocks = 2, kPackLines = 3, kPackRings = 4, kPackCross = 5,
    kPackDiamond = 6, kPackLetters = 7, kPackKana = 8, kPackBraille = 9, kPackAlphabet = 10,
    // Packs from here on draw atlas characters; the ones before are procedural shapes.
    kPackFirstAtlas = kPackLetters,
    // The pack the text styles (Word Stream, Mosaic, Scan Lines) draw their letters from.
    kPackText = kPackAlphabet
};
enum InputMode { kInputLuma = 0, kInputEdge = 1 };
enum ColorMode { kColorSource = 0, kColorFixed = 1, kColorGradient = 2 };
enum SortAffect { kSortHighlights = 0, kSortShadows = 1, kSortAll = 2 };
enum ParticleSource { kParticleLuminance = 0, kParticleEdges = 1, kParticleHighlights = 2, kParticleShadows = 3 };
enum ParticleShape { kShapeDot = 0, kShapeStreak = 1, kShapeSquare = 2, kShapeRing = 3 };
enum DissolveDirection { kDissolveRandom = 0, kDissolveLeftToRight = 1, kDissolveTopToBottom = 2, kDissolveRadial = 3 };

// 82 four-byte fields in this exact order; the GPU kernels read the same bytes at buffer index 11.
struct MolvyParams {
    int width;
    int height;
    int pixelSort;
    int psAffect;
    float psThreshold;
    int psLength;
    int psReverse;
    int molvyEnable;
    int cell;
    int nlevels;
    int pack;
    int invert;
    int inputMode;
    float edgeGain;
    int colorMode;
    int orvane;
    float fgR;
    float fgG;
    float fgB;
    float gradR;
    float gradG;
    float gradB;
    float bgR;
    float bgG;
    float bgB;
    float levelMin;
    float levelMax;
    float connect;
    float connectThresh;
    float connectWidth;
    float offsetX;
    float offsetY;
    float lineSwitch;
    float jitter;
    float flicker;
    int echoCount;
    float echoDecay;
    float glowIntensity;
    float glowThreshold;
    float glowRadius;
    int hasMask;
    float mix;
    int atlasCell;
    int atlasOffset;
    int atlasCount;
    int frame;
    int seed;
    int styleMode;
    float scrollSpeed;
    int wordCount;
    float boostAmount;
    float boostThresh;
    float pulseRate;
    float pulseAmount;
    int lineSpacing;
    float lineAmp;
    float lineWidth;
    float sparkleAmount;
    int sparkleSize;
    float sparkleSat;
    float scanlineDark;
    int mosaicLevels;
    float mosaicThresh;
    float mosaicGap;
    int textOffset;
    int textCount;
    int particleSource;
    int particleShape;
    int particleSpacing;
    float particleSize;
    float particleDensity;
    float particleThreshold;
    float particleSoftness;
    float particleScatter;
    float particleTurbulence;
    float particleFrequency;
    float particleSpeed;
    float particleDissolve;
    float particleDissolveSoft;
    int particleDissolveDir;
    float particleOpacity;
    float particleHalo;
};

#if !defined(__METAL_VERSION__)
static_assert(sizeof(int) == 4 && sizeof(float) == 4, "record fields are four bytes");
static_assert(sizeof(MolvyParams) == 328, "MolvyParams is 82 four-byte fields");
static_assert(offsetof(MolvyParams, particleHalo) == 81 * 4, "no padding inside MolvyParams");
#endif

#endif
