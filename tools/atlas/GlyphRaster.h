// Drawing atlas characters: font glyphs centred on their ink, and braille cells on a fixed grid.
#ifndef MOLVY_ATLAS_GLYPH_RASTER_H
#define MOLVY_ATLAS_GLYPH_RASTER_H

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int kSide = 16;

// Coverage levels k (the value is k / 255) of one character, row 0 at the top.
using Bitmap = std::array<uint8_t, kSide * kSide>;

// A greyscale picture of a line of text, for labels.
struct TextMask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> levels;
};

// One face of a font file, opened for the lifetime of the object.
class FontRaster {
public:
    // Opens the face whose family name is `family` in the font file (a collection is searched).
    // Throws std::runtime_error when the file or the face cannot be opened.
    FontRaster(const std::string& path, const std::string& family);
    ~FontRaster();
    FontRaster(const FontRaster&) = delete;
    FontRaster& operator=(const FontRaster&) = delete;

    // A Latin letter, digit or sign at the common Latin scale; throws when the face lacks it.
    Bitmap latin(char32_t c) const;
    // A katakana at the common kana scale; throws when the face lacks it.
    Bitmap kana(char32_t c) const;
    // The text in the face at a pixel size, hinted, for the contact sheet.
    TextMask text(const std::string& s, int pixelSize) const;

    std::string faceName() const;

private:
    struct Scale {
        double x;  // texels per font unit across
        double y;  // texels per font unit down
    };
    // A glyph centred on its ink, and where that ink box's centre landed, in texels.
    struct Drawn {
        Bitmap bitmap;
        double centreX;
        double centreY;
    };
    Drawn draw(char32_t c, Scale s) const;
    void loadOutline(char32_t c) const;

    struct Handles;
    std::unique_ptr<Handles> h_;
    Scale latin_{};
    Scale kana_{};
};

// An 8-dot braille cell with dots 1 to `dots` raised.
Bitmap brailleCell(int dots);

// Adds an antialiased filled ellipse centred at (cx, cy) texels, keeping the denser coverage.
void stampEllipse(Bitmap& b, double cx, double cy, double rx, double ry);

// Stretches the levels so that the densest texel is 255, each level k becoming
// round(k * 255 / densest). Returns the densest level found (0 for an empty bitmap).
int normaliseToFull(Bitmap& b);

#endif
