#include "GlyphRaster.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H
#include FT_BITMAP_H

namespace {

// Target extents in texels. Flat capitals (H) are exactly 10 rows tall, so their tops and bases
// fall on texel edges and stay sharp; round capitals and digits overshoot into an eleventh row.
// The round capital O is 8 columns wide. Katakana fit a box 12 columns wide and 13 rows tall.
constexpr double kFlatCapRows = 10.0;
constexpr double kRoundCapColumns = 8.0;
constexpr double kKanaColumns = 12.0;
constexpr double kKanaRows = 13.0;
// The dot added to a hollow zero: 2 texels wide, 3 tall.
constexpr double kZeroDotRadiusX = 1.0;
constexpr double kZeroDotRadiusY = 1.5;

// The characters whose extents fix the kana scale.
constexpr char32_t kKanaSet[] =
    U"\u30A2\u30A4\u30A6\u30AB\u30AD\u30B5\u30B7\u30CA"
    U"\u30CB\u30CF\u30DE\u30DF\u30E0\u30E1\u30E2\u30F3";

struct Extent {
    long width = 0;
    long height = 0;
};

}  // namespace

struct FontRaster::Handles {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ~Handles() {
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
};

FontRaster::FontRaster(const std::string& path, const std::string& family) : h_(std::make_unique<Handles>()) {
    if (FT_Init_FreeType(&h_->lib) != 0) throw std::runtime_error("cannot start FreeType");
    FT_Face probe = nullptr;
    long faces = 0;
    if (FT_New_Face(h_->lib, path.c_str(), -1, &probe) == 0) {
        faces = probe->num_faces;
        FT_Done_Face(probe);
    }
    for (long i = 0; i < faces && !h_->face; ++i) {
        FT_Face f = nullptr;
        if (FT_New_Face(h_->lib, path.c_str(), i, &f) != 0) continue;
        if (f->family_name && family == f->family_name && FT_IS_SCALABLE(f))
            h_->face = f;
        else
            FT_Done_Face(f);
    }
    if (!h_->face) throw std::runtime_error("no face \"" + family + "\" in " + path);

    auto extentOf = [this](char32_t c) {
        loadOutline(c);
        FT_BBox b;
        FT_Outline_Get_BBox(&h_->face->glyph->outline, &b);
        return Extent{b.xMax - b.xMin, b.yMax - b.yMin};
    };
    latin_.y = kFlatCapRows / double(extentOf(U'H').height);
    latin_.x = kRoundCapColumns / double(extentOf(U'O').width);

    Extent kanaBox;
    for (const char32_t* c = kKanaSet; *c; ++c) {
        Extent e = extentOf(*c);
        kanaBox.width = std::max(kanaBox.width, e.width);
        kanaBox.height = std::max(kanaBox.height, e.height);
    }
    double k = std::min(kKanaColumns / double(kanaBox.width), kKanaRows / double(kanaBox.height));
    kana_ = {k, k};
}

FontRaster::~FontRaster() = default;

std::string FontRaster::faceName() const { return std::string(h_->face->family_name) + " " + h_->face->style_name; }

void FontRaster::loadOutline(char32_t c) const {
    FT_UInt index = FT_Get_Char_Index(h_->face, c);
    if (index == 0) throw std::runtime_error("the face has no glyph for U+" + std::to_string(unsigned(c)));
    // Unscaled and unhinted: the outline is placed to a fraction of a texel below.
    if (FT_Load_Glyph(h_->face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        h_->face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        throw std::runtime_error("cannot load the outline of U+" + std::to_string(unsigned(c)));
}

Bitmap FontRaster::latin(char32_t c) const {
    Drawn d = draw(c, latin_);
    // A zero must not read as the letter O: when the face's zero is hollow, it gets a centre dot.
    if (c == U'0') {
        const int r = int(d.centreY), col = int(d.centreX);
        if (d.bitmap[r * kSide + col] == 0)
            stampEllipse(d.bitmap, d.centreX, d.centreY, kZeroDotRadiusX, kZeroDotRadiusY);
    }
    return d.bitmap;
}

Bitmap FontRaster::kana(char32_t c) const { return draw(c, kana_).bitmap; }

// The outline is scaled into 26.6 texel units and centred exactly across; down, its top is put
// on a texel edge so that flat tops stay sharp, and the drawn rows are then moved by whole rows
// to centre them (an odd spare row goes above). Both centres land within half a texel.
FontRaster::Drawn FontRaster::draw(char32_t c, Scale s) const {
    loadOutline(c);
    FT_Outline* outline = &h_->face->glyph->outline;
    FT_Matrix m;
    m.xx = FT_Fixed(std::lround(s.x * 64.0 * 65536.0));
    m.xy = 0;
    m.yx = 0;
    m.yy = FT_Fixed(std::lround(s.y * 64.0 * 65536.0));
    FT_Outline_Transform(outline, &m);
    FT_BBox b;
    FT_Outline_Get_BBox(outline, &b);
    if (b.xMax - b.xMin > kSide * 64 || b.yMax - b.yMin > kSide * 64)
        throw std::runtime_error("U+" + std::to_string(unsigned(c)) + " does not fit 16 x 16");
    // FreeType's y runs up from the bitmap's lower edge, which lies at 0.
    const FT_Pos dx = kSide * 32 - (b.xMin + b.xMax) / 2;
    FT_Outline_Translate(outline, dx, kSide * 64 - b.yMax);

    Bitmap drawn{};
    FT_Bitmap target;
    FT_Bitmap_Init(&target);
    target.rows = kSide;
    target.width = kSide;
    target.pitch = kSide;
    target.buffer = drawn.data();
    target.num_grays = 256;
    target.pixel_mode = FT_PIXEL_MODE_GRAY;
    if (FT_Outline_Get_Bitmap(h_->lib, outline, &target) != 0)
        throw std::runtime_error("cannot rasterise U+" + std::to_string(unsigned(c)));

    int first = kSide, last = -1;
    for (int r = 0; r < kSide; ++r)
        for (int col = 0; col < kSide; ++col)
            if (drawn[r * kSide + col] != 0) {
                first = std::min(first, r);
                last = std::max(last, r);
            }
    const double centreX = ((b.xMin + b.xMax) / 2.0 + double(dx)) / 64.0;
    if (last < 0) return {drawn, centreX, kSide / 2.0};
    int rows = last - first + 1;
    int top = (kSide - rows + 1) / 2;
    Drawn out{{}, centreX, top - first + (b.yMax - b.yMin) / 128.0};
    for (int r = 0; r < rows; ++r) std::copy_n(&drawn[(first + r) * kSide], kSide, &out.bitmap[(top + r) * kSide]);
    return out;
}

TextMask FontRaster::text(const std::string& s, int pixelSize) const {
    FT_Set_Pixel_Sizes(h_->face, 0, FT_UInt(pixelSize));
    TextMask mask;
    mask.height = pixelSize;
    mask.width = int(s.size()) * pixelSize;
    mask.levels.assign(size_t(mask.width) * size_t(mask.height), 0);
    int pen = 0;
    int baseline = pixelSize * 4 / 5;
    for (char ch : s) {
        if (FT_Load_Char(h_->face, FT_ULong(uint8_t(ch)), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = h_->face->glyph;
        for (unsigned r = 0; r < g->bitmap.rows; ++r)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                int x = pen + g->bitmap_left + int(col);
                int y = baseline - g->bitmap_top + int(r);
                if (x >= 0 && x < mask.width && y >= 0 && y < mask.height)
                    mask.levels[size_t(y) * size_t(mask.width) + size_t(x)] =
                        g->bitmap.buffer[int(r) * g->bitmap.pitch + int(col)];
            }
        pen += int(g->advance.x >> 6);
    }
    return mask;
}

void stampEllipse(Bitmap& b, double cx, double cy, double rx, double ry) {
    constexpr int kSub = 16;  // samples per texel side
    for (int r = 0; r < kSide; ++r)
        for (int col = 0; col < kSide; ++col) {
            int inside = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    double x = (col + (sx + 0.5) / kSub - cx) / rx;
                    double y = (r + (sy + 0.5) / kSub - cy) / ry;
                    inside += x * x + y * y < 1.0;
                }
            int k = int(std::lround(inside * 255.0 / (kSub * kSub)));
            uint8_t& t = b[r * kSide + col];
            t = uint8_t(std::max<int>(t, k));
        }
}

Bitmap brailleCell(int dots) {
    // Dot n sits in column kDotColumn[n - 1] and row kDotRow[n - 1] of the 2 x 4 dot grid.
    constexpr int kDotColumn[8] = {0, 0, 0, 1, 1, 1, 0, 1};
    constexpr int kDotRow[8] = {0, 1, 2, 0, 1, 2, 3, 3};
    constexpr int kDotLeft[2] = {3, 9};  // first texel column of the left and right dots
    constexpr int kDotPitch = 4;         // texel rows per dot row, and the side of a dot's box
    constexpr double kRadius = kDotPitch / 2.0;

    Bitmap out{};
    for (int n = 0; n < dots && n < 8; ++n)
        stampEllipse(out, kDotLeft[kDotColumn[n]] + kRadius, kDotRow[n] * kDotPitch + kRadius, kRadius, kRadius);
    return out;
}

int normaliseToFull(Bitmap& b) {
    int top = *std::max_element(b.begin(), b.end());
    if (top != 0 && top != 255) {
        for (uint8_t& k : b) k = uint8_t(std::lround(k * 255.0 / top));
    }
    return top;
}
