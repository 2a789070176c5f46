#include "RecordFields.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

#define MV_INT_FIELD(name) {#name, offsetof(MolvyParams, name), FieldType::Int}
#define MV_FLOAT_FIELD(name) {#name, offsetof(MolvyParams, name), FieldType::Float}

const RecordField kRecordFields[kRecordFieldCount] = {
    MV_INT_FIELD(width),
    MV_INT_FIELD(height),
    MV_INT_FIELD(pixelSort),
    MV_INT_FIELD(psAffect),
    MV_FLOAT_FIELD(psThreshold),
    MV_INT_FIELD(psLength),
    MV_INT_FIELD(psReverse),
    MV_INT_FIELD(molvyEnable),
    MV_INT_FIELD(cell),
    MV_INT_FIELD(nlevels),
    MV_INT_FIELD(pack),
    MV_INT_FIELD(invert),
    MV_INT_FIELD(inputMode),
    MV_FLOAT_FIELD(edgeGain),
    MV_INT_FIELD(colorMode),
    MV_INT_FIELD(orvane),
    MV_FLOAT_FIELD(fgR),
    MV_FLOAT_FIELD(fgG),
    MV_FLOAT_FIELD(fgB),
    MV_FLOAT_FIELD(gradR),
    MV_FLOAT_FIELD(gradG),
    MV_FLOAT_FIELD(gradB),
    MV_FLOAT_FIELD(bgR),
    MV_FLOAT_FIELD(bgG),
    MV_FLOAT_FIELD(bgB),
    MV_FLOAT_FIELD(levelMin),
    MV_FLOAT_FIELD(levelMax),
    MV_FLOAT_FIELD(connect),
    MV_FLOAT_FIELD(connectThresh),
    MV_FLOAT_FIELD(connectWidth),
    MV_FLOAT_FIELD(offsetX),
    MV_FLOAT_FIELD(offsetY),
    MV_FLOAT_FIELD(lineSwitch),
    MV_FLOAT_FIELD(jitter),
    MV_FLOAT_FIELD(flicker),
    MV_INT_FIELD(echoCount),
    MV_FLOAT_FIELD(echoDecay),
    MV_FLOAT_FIELD(glowIntensity),
    MV_FLOAT_FIELD(glowThreshold),
    MV_FLOAT_FIELD(glowRadius),
    MV_INT_FIELD(hasMask),
    MV_FLOAT_FIELD(mix),
    MV_INT_FIELD(atlasCell),
    MV_INT_FIELD(atlasOffset),
    MV_INT_FIELD(atlasCount),
    MV_INT_FIELD(frame),
    MV_INT_FIELD(seed),
    MV_INT_FIELD(styleMode),
    MV_FLOAT_FIELD(scrollSpeed),
    MV_INT_FIELD(wordCount),
    MV_FLOAT_FIELD(boostAmount),
    MV_FLOAT_FIELD(boostThresh),
    MV_FLOAT_FIELD(pulseRate),
    MV_FLOAT_FIELD(pulseAmount),
    MV_INT_FIELD(lineSpacing),
    MV_FLOAT_FIELD(lineAmp),
    MV_FLOAT_FIELD(lineWidth),
    MV_FLOAT_FIELD(sparkleAmount),
    MV_INT_FIELD(sparkleSize),
    MV_FLOAT_FIELD(sparkleSat),
    MV_FLOAT_FIELD(scanlineDark),
    MV_INT_FIELD(mosaicLevels),
    MV_FLOAT_FIELD(mosaicThresh),
    MV_FLOAT_FIELD(mosaicGap),
    MV_INT_FIELD(textOffset),
    MV_INT_FIELD(textCount),
    MV_INT_FIELD(particleSource),
    MV_INT_FIELD(particleShape),
    MV_INT_FIELD(particleSpacing),
    MV_FLOAT_FIELD(particleSize),
    MV_FLOAT_FIELD(particleDensity),
    MV_FLOAT_FIELD(particleThreshold),
    MV_FLOAT_FIELD(particleSoftness),
    MV_FLOAT_FIELD(particleScatter),
    MV_FLOAT_FIELD(particleTurbulence),
    MV_FLOAT_FIELD(particleFrequency),
    MV_FLOAT_FIELD(particleSpeed),
    MV_FLOAT_FIELD(particleDissolve),
    MV_FLOAT_FIELD(particleDissolveSoft),
    MV_INT_FIELD(particleDissolveDir),
    MV_FLOAT_FIELD(particleOpacity),
    MV_FLOAT_FIELD(particleHalo),
};

#undef MV_INT_FIELD
#undef MV_FLOAT_FIELD

const RecordField* findRecordField(const std::string& name) {
    for (const RecordField& f : kRecordFields) {
        if (name == f.name) return &f;
    }
    return nullptr;
}

namespace {

unsigned char* fieldBytes(MolvyParams& p, const RecordField& f) {
    return reinterpret_cast<unsigned char*>(&p) + f.offset;
}

bool parseInt(const std::string& text, int32_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool parseFloat(const std::string& text, float& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(text.c_str(), &end);
    // Underflow to a tiny value is fine; a finite text that overflows to infinity is not.
    if (*end != '\0' || (errno == ERANGE && std::isinf(v))) return false;
    value = v;
    return true;
}

}  // namespace

bool setRecordField(MolvyParams& p, const RecordField& f, const std::string& text) {
    if (f.type == FieldType::Int) {
        int32_t v = 0;
        if (!parseInt(text, v)) return false;
        std::memcpy(fieldBytes(p, f), &v, sizeof v);
    } else {
        float v = 0.0f;
        if (!parseFloat(text, v)) return false;
        std::memcpy(fieldBytes(p, f), &v, sizeof v);
    }
    return true;
}

std::string recordFieldText(const MolvyParams& p, const RecordField& f) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&p) + f.offset;
    std::ostringstream s;
    if (f.type == FieldType::Int) {
        int32_t v;
        std::memcpy(&v, bytes, sizeof v);
        s << v;
    } else {
        float v;
        std::memcpy(&v, bytes, sizeof v);
        s << v;
    }
    return s.str();
}
