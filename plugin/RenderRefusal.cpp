#include "RenderRefusal.h"

#include <cstddef>
#include <locale>
#include <sstream>

void refuseRender(OFX::ImageEffect& effect, OfxStatus status, const std::string& why) {
    // The support library hands the text over as a printf format.
    std::string text = "Orvane Molvy cannot render: " + why;
    for (size_t i = text.find('%'); i != std::string::npos; i = text.find('%', i + 2)) text.insert(i, 1, '%');
    try {
        effect.sendMessage(OFX::Message::eMessageError, "", text);
    } catch (...) {
        // A host without a message suite still gets the status.
    }
    OFX::throwSuiteStatusException(status);
    throw OFX::Exception::Suite(status);
}

namespace {

template <class E>
struct Named {
    E value;
    const char* text;
};

const Named<OFX::BitDepthEnum> kDepthNames[] = {
    {OFX::eBitDepthUByte, "8-bit"},
    {OFX::eBitDepthUShort, "16-bit"},
    {OFX::eBitDepthHalf, "16-bit half float"},
    {OFX::eBitDepthFloat, "32-bit float"},
};

const Named<OFX::PixelComponentEnum> kComponentNames[] = {
    {OFX::ePixelComponentRGBA, "RGBA"},
    {OFX::ePixelComponentRGB, "RGB"},
    {OFX::ePixelComponentAlpha, "alpha"},
};

// The name of `value` in the table, or `otherwise` for a value it does not list.
template <class E, size_t N>
const char* nameOf(const Named<E> (&names)[N], E value, const char* otherwise) {
    for (const Named<E>& n : names)
        if (n.value == value) return n.text;
    return otherwise;
}

}  // namespace

std::string pixelTypeText(OFX::BitDepthEnum depth, OFX::PixelComponentEnum components) {
    return std::string(nameOf(kDepthNames, depth, "unknown depth")) + " " +
           nameOf(kComponentNames, components, "of other components");
}

std::string boundsText(const OfxRectI& b) {
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << static_cast<long long>(b.x2) - b.x1 << " x " << static_cast<long long>(b.y2) - b.y1 << " pixels from (" << b.x1
      << ", " << b.y1 << ")";
    return s.str();
}

std::string timeText(double t) {
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << t;
    return s.str();
}
