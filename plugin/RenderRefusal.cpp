#include "RenderRefusal.h"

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

std::string pixelTypeText(OFX::BitDepthEnum depth, OFX::PixelComponentEnum components) {
    std::string d;
    switch (depth) {
        case OFX::eBitDepthUByte:
            d = "8-bit";
            break;
        case OFX::eBitDepthUShort:
            d = "16-bit";
            break;
        case OFX::eBitDepthHalf:
            d = "16-bit half float";
            break;
        case OFX::eBitDepthFloat:
            d = "32-bit float";
            break;
        default:
            d = "unknown depth";
            break;
    }
    switch (components) {
        case OFX::ePixelComponentRGBA:
            return d + " RGBA";
        case OFX::ePixelComponentRGB:
            return d + " RGB";
        case OFX::ePixelComponentAlpha:
            return d + " alpha";
        default:
            return d + " of other components";
    }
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
