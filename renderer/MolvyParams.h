// The render record: every value one frame needs apart from the images and the words.
// This header is compiled both as C++ and as kernel code, so it keeps to plain int and float.
#ifndef MOLVY_PARAMS_H
#define MOLVY_PARAMS_H

#include "passes/Prelude.h"

// Option indexes of the choice parameters, carried as ints in the record.
// clang-format off
enum StyleMode {
    kStyleClassicGrid = 0, kStyleWordStream = 1, kStyleMosaic = 2, kStyleScanLines = 3, kStyleHologram = 4,
    kStyleSpectralCrt = 5, kStyleParticleField = 6
};
enum MolvyPack {
    kPackDots = 0, kPackBars = 1, kPackBlocks = 2, kPackLines = 3, kPackRings = 4, kPackCross = 5, kPackDiamond = 6,
    kPackLetters = 7, kPackKana = 8, kPackBraille = 9, kPackAlphabet = 10,
    // Packs from here on draw atlas characters; the ones before are procedural shapes.
    kPackFirstAtlas = kPackLetters,
    // The pack the text styles (Word Stream, Mosaic, Scan Lines) draw their letters from.
    kPackText = kPackAlphabet
};
// clang-format on
enum InputMode { kInputLuma = 0, kInputEdge = 1 };
enum ColorMode { kColorSource = 0, kColorFixed = 1, kColorGradient = 2 };
enum SortAffect { kSortHighlights = 0, kSortShadows = 1, kSortAll = 2 };
enum ParticleSource { kParticleLuminance = 0, kParticleEdges = 1, kParticleHighlights = 2, kParticleShadows = 3 };
enum ParticleShape { kShapeDot = 0, kShapeStreak = 1, kShapeSquare = 2, kShapeRing = 3 };
enum DissolveDirection { kDissolveRandom = 0, kDissolveLeftToRight = 1, kDissolveTopToBottom = 2, kDissolveRadial = 3 };

// 82 four-byte fields in this exact order; the GPU kernels read the same bytes at buffer index 11.
struct MolvyParams {
    int width;                   // frame width in pixels; set by the processor from source image 0
    int height;                  // frame height in pixels
    int pixelSort;               // Boolean: the pixel sort runs first and replaces the source
    int psAffect;                // SortAffect: which pixels form sorted spans
    float psThreshold;           // luma threshold of span membership, 0..1
    int psLength;                // longest sorted span in pixels; read as 1..256
    int psReverse;               // Boolean: spans sorted in descending luma
    int molvyEnable;             // Boolean; 0: the main pass passes its input through
    int cell;                    // cell size in pixels (particleSpacing in Particle Field); read as at least 1
    int nlevels;                 // posterize steps, from levels; read as 2..64
    int pack;                    // MolvyPack: character set of Classic Grid
    int invert;                  // Boolean: brightness values v become 1 - v
    int inputMode;               // InputMode: cell value from luma or edge strength
    float edgeGain;              // factor on the Sobel magnitude; read as at least 0
    int colorMode;               // ColorMode: colour rule of characters, lines and particles
    int orvane;                  // colour-split offset in pixels; the Source colour mode shifts by orvane / cell cells
    float fgR;                   // foreground colour, red; no bound
    float fgG;                   // foreground colour, green
    float fgB;                   // foreground colour, blue
    float gradR;                 // gradient end colour, red; no bound
    float gradG;                 // gradient end colour, green
    float gradB;                 // gradient end colour, blue
    float bgR;                   // background colour, red; no bound
    float bgG;                   // background colour, green
    float bgB;                   // background colour, blue
    float levelMin;              // lowest posterized level that draws, 0..1
    float levelMax;              // highest posterized level that draws, 0..1
    float connect;               // strength of links between neighbour cells, 0..1; 0: none
    float connectThresh;         // cell value both linked cells reach, 0..1
    float connectWidth;          // link half-thickness in pixels; read as at least 0.5
    float offsetX;               // horizontal sampling shift in pixels
    float offsetY;               // vertical sampling shift in pixels
    float lineSwitch;            // tearing of cell rows, 0..1: up to lineSwitch * cell * 3 pixels
    float jitter;                // random cell displacement, 0..1: up to jitter * cell * 0.7 pixels
    float flicker;               // frame-wide brightness flicker, 0..1
    int echoCount;               // source frames in the temporal echo, 1..8 (derived)
    float echoDecay;             // weight ratio of successive echo frames, 0..1
    float glowIntensity;         // glow strength, 0..4; 0: no glow
    float glowThreshold;         // luma at which pixels start to glow, 0..1
    float glowRadius;            // blur radius in pixels; read as 1..48
    int hasMask;                 // Boolean: a mask image came with the render (derived)
    float mix;                   // share of the styled colour in the output; read as 0..1
    int atlasCell;               // side of an atlas character in texels: always 16 (derived)
    int atlasOffset;             // first atlas character of the selected atlas pack (derived from pack)
    int atlasCount;              // characters in that pack, at least 1; offset + count at most 94 (derived)
    int frame;                   // frame number: floor of the posterized time (derived)
    int seed;                    // seed of every random choice
    int styleMode;               // StyleMode: style of the main pass
    float scrollSpeed;           // Word Stream: letters scrolled per frame
    int wordCount;               // Word Stream: filled word slots; read as 1..8 (derived)
    float boostAmount;           // highlight boost, 0..3; 0: off
    float boostThresh;           // cell value from which the boost applies, 0..1
    float pulseRate;             // pulses per 24 frames
    float pulseAmount;           // strength of the pulse flash, 0..1; 0: off
    int lineSpacing;             // Scan Lines spacing and Spectral CRT band height in pixels; read as at least 2
    float lineAmp;               // Scan Lines warp and Spectral CRT tear amplitude in pixels
    float lineWidth;             // Scan Lines half-width of a line in pixels; read as at least 0.5
    float sparkleAmount;         // Hologram: factor of the sparkle probability
    int sparkleSize;             // Hologram: sparkle block side in pixels; read as at least 1
    float sparkleSat;            // Hologram: share of random colour in a sparkle; read as 0..1
    float scanlineDark;          // darkening of every second pair of rows; read as 0..1
    int mosaicLevels;            // Mosaic merge depth: 1 allows 2 x 2 tiles, 2 also 4 x 4
    float mosaicThresh;          // Mosaic: luma spread below which a block merges
    float mosaicGap;             // Mosaic: gap around a tile in pixels
    int textOffset;              // first atlas character of the text pack: 48 (derived)
    int textCount;               // characters of the text pack: 46 (derived)
    int particleSource;          // ParticleSource: what emits particles
    int particleShape;           // ParticleShape: shape of a particle
    int particleSpacing;         // emitter spacing in pixels; carried, read by no renderer (it feeds cell)
    float particleSize;          // particle radius in pixels; read as at least 0.35
    float particleDensity;       // factor of the emission chance
    float particleThreshold;     // source level around which emission ramps up
    float particleSoftness;      // half-width of that ramp; read as at least 0.001
    float particleScatter;       // emitter offset from its cell centre, up to scatter * cell * 0.48 pixels
    float particleTurbulence;    // amplitude of the wave motion in cells
    float particleFrequency;     // spatial frequency of that wave across the grid
    float particleSpeed;         // animation speed: the phase is frame * speed * 0.09
    float particleDissolve;      // dissolve threshold on each particle's dissolve coordinate, 0..1
    float particleDissolveSoft;  // softness of the dissolve edge; read as at least 0.001
    int particleDissolveDir;     // DissolveDirection: order in which particles dissolve
    float particleOpacity;       // weight of a particle's core
    float particleHalo;          // weight of a particle's halo; its reach reads it as 0..2
};

#if !defined(__METAL_VERSION__)
static_assert(sizeof(int) == 4 && sizeof(float) == 4, "record fields are four bytes");
static_assert(sizeof(MolvyParams) == 328, "MolvyParams is 82 four-byte fields");
static_assert(offsetof(MolvyParams, particleHalo) == 81 * 4, "no padding inside MolvyParams");
#endif

#endif
