/*
 * Moves pictures between files and Frame through OpenImageIO. Both directions pass through a
 * temporary float buffer in the file's own channel count and top-down row order, and the copy into
 * or out of the frame flips rows and converts between that count and four channels. Errors come
 * back as text, with the library's message made to fit on one line.
 */
#include "ImageFile.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <OpenImageIO/imageio.h>

namespace {

// Every buffer of a render is indexed with 32-bit ints: width x height x 4 floats must fit.
constexpr int64_t kMaxFloats = INT32_MAX;

// Strips trailing newlines and spaces, then turns inner newlines into spaces, so "a\nb\n" becomes
// "a b". An empty detail leaves only the prefix, without a colon.
std::string oiioError(const std::string& what, const std::string& detail) {
    std::string d = detail;
    while (!d.empty() && (d.back() == '\n' || d.back() == ' ')) d.pop_back();
    for (char& c : d) {
        if (c == '\n') c = ' ';
    }
    return d.empty() ? what : what + ": " + d;
}

}  // namespace

std::string readFrame(const std::string& path, int subimage, Frame& frame) {
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing, so that case
    // gets this message too.
    if (!std::filesystem::exists(path, ec)) return "cannot read '" + path + "': no such file";
    auto in = OIIO::ImageInput::open(path);
    if (!in) return oiioError("cannot read '" + path + "'", OIIO::geterror());
    if (subimage != 0 && !in->seek_subimage(subimage, 0))
        return "'" + path + "' has no frame " + std::to_string(subimage);
    // Taken after the seek, so the size and channel count are those of the chosen subimage.
    const OIIO::ImageSpec& spec = in->spec();
    const int w = spec.width;
    const int h = spec.height;
    const int nch = spec.nchannels;
    if (w <= 0 || h <= 0 || nch <= 0) return "'" + path + "' holds no pixels";
    // The product is formed in 64 bits. 32768 x 16384 needs 2147483648 floats, one more than the
    // limit, and is refused before anything is allocated.
    if (int64_t(w) * h * 4 > kMaxFloats) return "'" + path + "' is too large to render";
    std::vector<float> file(size_t(w) * h * nch);
    if (!in->read_image(subimage, 0, 0, nch, OIIO::TypeDesc::FLOAT, file.data()))
        return oiioError("cannot read '" + path + "'", in->geterror());

    // The frame is first touched here, so an error return above leaves it as it was.
    frame.width = w;
    frame.height = h;
    // Filling with 1 supplies the alpha of files with one or three channels, as the copy below
    // skips that slot for them.
    frame.pixels.assign(size_t(w) * h * 4, 1.0f);
    for (int y = 0; y < h; ++y) {
        // In an image of 4 rows, frame row 0 takes file row 3, the bottom one.
        const float* row = file.data() + size_t(h - 1 - y) * w * nch;
        float* out = frame.pixels.data() + size_t(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            const float* s = row + size_t(x) * nch;
            float* d = out + size_t(x) * 4;
            // One or two channels are grey, the second being alpha. From five channels on, the
            // first four are taken by position and the rest dropped.
            if (nch < 3) {
                d[0] = d[1] = d[2] = s[0];
                if (nch == 2) d[3] = s[1];
            } else {
                std::memcpy(d, s, sizeof(float) * (nch >= 4 ? 4 : 3));
            }
        }
    }
    return "";
}

std::string writeFrame(const std::string& path, const Frame& frame) {
    auto out = OIIO::ImageOutput::create(path);
    if (!out) return oiioError("cannot write '" + path + "'", OIIO::geterror());
    const int w = frame.width;
    const int h = frame.height;
    const int nch = out->supports("alpha") ? 4 : 3;
    const std::string format = out->format_name();
    // OpenEXR and TIFF store floats, which keeps values outside 0 to 1. Other formats get 8 bits
    // per channel, converted by the library from the float buffer.
    const bool keepsFloat = format == "openexr" || format == "tiff";
    OIIO::ImageSpec spec(w, h, nch, keepsFloat ? OIIO::TypeDesc::FLOAT : OIIO::TypeDesc::UINT8);
    if (nch == 4) spec.alpha_channel = 3;

    std::vector<float> file(size_t(w) * h * nch);
    for (int y = 0; y < h; ++y) {
        const float* row = frame.pixels.data() + size_t(h - 1 - y) * w * 4;
        float* d = file.data() + size_t(y) * w * nch;
        // The frame advances by 4 floats and the file by nch, so with 3 channels the alpha is left
        // behind.
        for (int x = 0; x < w; ++x) std::memcpy(d + size_t(x) * nch, row + size_t(x) * 4, sizeof(float) * nch);
    }
    if (!out->open(path, spec)) return oiioError("cannot write '" + path + "'", out->geterror());
    if (!out->write_image(OIIO::TypeDesc::FLOAT, file.data()))
        return oiioError("cannot write '" + path + "'", out->geterror());
    // Closing may still write buffered data, so a failure here means the file is incomplete.
    if (!out->close()) return oiioError("cannot write '" + path + "'", out->geterror());
    return "";
}
