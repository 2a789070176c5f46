/*
 * Paints the characters into one float RGB image held in memory, then converts it to bytes and
 * writes it through OpenImageIO. Each character gets a slot in a row-by-row grid, with its index
 * drawn by the font on top and its enlarged texels below. Nothing reaches the disk until the whole
 * sheet is painted.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <stdexcept>

#include <OpenImageIO/imageio.h>

namespace {

constexpr int kZoom = 8;        // screen pixels per texel
constexpr int kColumns = 12;    // characters per sheet row
constexpr int kGap = 10;        // space around each character
constexpr int kLabelSize = 14;  // label height in pixels
// With a side of 16 texels a slot is 138 pixels wide and 154 high.
constexpr int kSlotW = kSide * kZoom + kGap;
constexpr int kSlotH = kSide * kZoom + kGap + kLabelSize + 2;

struct Rgb {
    float r, g, b;
};

// Linear blend: a = 0 keeps the base, a = 1 gives the tint.
Rgb over(Rgb base, Rgb tint, float a) {
    return {base.r + (tint.r - base.r) * a, base.g + (tint.g - base.g) * a, base.b + (tint.b - base.b) * a};
}

}  // namespace

void writeContactSheet(const std::string& path, const std::vector<Bitmap>& chars, const FontRaster& font) {
    // Rounds up, so 94 characters take (94 + 11) / 12 = 8 rows.
    const int sheetRows = (int(chars.size()) + kColumns - 1) / kColumns;
    const int width = kColumns * kSlotW + kGap;
    const int height = sheetRows * kSlotH + kGap;
    const Rgb paper{0.16f, 0.16f, 0.18f};
    std::vector<Rgb> px(size_t(width) * size_t(height), paper);
    auto at = [&](int x, int y) -> Rgb& { return px[size_t(y) * size_t(width) + size_t(x)]; };

    for (size_t i = 0; i < chars.size(); ++i) {
        // Character 13 falls in column 1, row 1, at x0 = 10 + 138 = 148 and y0 = 10 + 154 = 164.
        const int x0 = kGap + int(i % kColumns) * kSlotW;
        const int y0 = kGap + int(i / kColumns) * kSlotH;

        // The mask is exactly kLabelSize rows high, so it ends above the texels, which start two
        // pixels further down.
        TextMask label = font.text(std::to_string(i), kLabelSize);
        for (int y = 0; y < label.height; ++y)
            for (int x = 0; x < label.width && x0 + x < width; ++x) {
                float a = label.levels[size_t(y) * size_t(label.width) + size_t(x)] / 255.0f;
                at(x0 + x, y0 + y) = over(at(x0 + x, y0 + y), {1.0f, 0.85f, 0.3f}, a);
            }

        // Texels as grey blocks, each texel edge a faint blue line and the square's middle lines
        // red, so centring and row spans can be read off.
        const int cy0 = y0 + kLabelSize + 2;
        for (int y = 0; y < kSide * kZoom; ++y)
            for (int x = 0; x < kSide * kZoom; ++x) {
                // Integer division maps a screen pixel to its texel: x = 20, y = 9 reads column 2
                // of row 1.
                float v = chars[i][(y / kZoom) * kSide + x / kZoom] / 255.0f;
                Rgb c{v, v, v};
                bool edgeX = x % kZoom == 0, edgeY = y % kZoom == 0;
                // Tested first, so the red middle lines, at pixel 64, win where they cross blue
                // ones.
                if ((edgeX && x / kZoom == kSide / 2) || (edgeY && y / kZoom == kSide / 2))
                    c = over(c, {0.9f, 0.1f, 0.1f}, 0.7f);
                else if (edgeX || edgeY)
                    c = over(c, {0.2f, 0.3f, 0.9f}, 0.35f);
                at(x0 + x, cy0 + y) = c;
            }
    }

    std::vector<unsigned char> bytes(px.size() * 3);
    for (size_t i = 0; i < px.size(); ++i) {
        // Clamping keeps the cast in range, and adding 0.5 rounds to nearest: 0.16 becomes 41.
        bytes[i * 3 + 0] = (unsigned char)(std::clamp(px[i].r, 0.0f, 1.0f) * 255.0f + 0.5f);
        bytes[i * 3 + 1] = (unsigned char)(std::clamp(px[i].g, 0.0f, 1.0f) * 255.0f + 0.5f);
        bytes[i * 3 + 2] = (unsigned char)(std::clamp(px[i].b, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    auto out = OIIO::ImageOutput::create(path);
    OIIO::ImageSpec spec(width, height, 3, OIIO::TypeDesc::UINT8);
    // Each step runs only if the one before succeeded. Closing counts too, because buffered data
    // may fail to be written only then.
    if (!out || !out->open(path, spec) || !out->write_image(OIIO::TypeDesc::UINT8, bytes.data()) || !out->close())
        throw std::runtime_error("cannot write " + path);
}
