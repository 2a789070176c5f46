/*
 * Reads and writes pictures through OpenImageIO and serves a clip's frames from a small cache. A
 * read goes through openInput, which turns open failures into HostErrors; readSubimage then
 * decodes to float and toOfx makes the result bottom-up RGBA. A write encodes the picture into
 * memory first, and TempFile then puts the bytes in place with a rename. ImageSource settles in
 * its constructor whether its pattern is a sequence, a movie or a still, and its later lookups
 * branch on that choice. One mutex guards its cache maps, another the decoder a movie's frames
 * share.
 */
#include "ImageIO.h"

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "Status.h"

namespace ofxhost {

namespace fs = std::filesystem;
using OIIO::ImageInput;
using OIIO::ImageOutput;
using OIIO::ImageSpec;
using OIIO::TypeDesc;

namespace {

constexpr size_t kCacheFrames = 8;

// The system's words for an errno value (strerror's text, without its shared buffer).
std::string reason(int error) { return std::error_code(error, std::generic_category()).message(); }

// An image library's error text on one line.
std::string oneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i)) text.replace(i, 1, "; ");
    return text.empty() ? "unknown error" : text;
}

// A new file beside `target` under a hidden temporary name, removed again unless committed,
// when it is renamed over the target in one step.
class TempFile {
public:
    // O_EXCL makes open fail on a name that is already taken, so another writer's file is never
    // reused and a new random suffix is tried. If fail throws here the destructor does not run, as
    // the object was never completed, so nothing is unlinked.
    explicit TempFile(const fs::path& target) : target_(target) {
        std::random_device random;
        for (int attempt = 0; fd_ < 0; ++attempt) {
            const std::string name = "." + target.filename().string() + ".part-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(random());
            temp_ = target.parent_path() / name;
            fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            // Errors other than a taken name end the loop at once, since another name would not
            // cure them.
            if (fd_ < 0 && (errno != EEXIST || attempt == 100)) fail(errno);
        }
    }
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!committed_) ::unlink(temp_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // The system may take fewer bytes than offered, so the loop advances by what was taken. An
    // interrupted call is repeated; a result of 0 sets no errno and is reported as EIO, so the
    // loop cannot spin.
    void write(const unsigned char* data, size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(fd_, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) fail(n < 0 ? errno : EIO);
            data += n;
            size -= static_cast<size_t>(n);
        }
    }
    void commit() {
        const int fd = fd_;
        // Cleared before close, so that the destructor does not close the same descriptor number
        // again when close fails.
        fd_ = -1;
        // Some file systems report a write error only at close, so this must succeed before the
        // rename; until then the old target stays as it was.
        if (::close(fd) != 0) fail(errno);
        if (::rename(temp_.c_str(), target_.c_str()) != 0) fail(errno);
        committed_ = true;
    }

private:
    [[noreturn]] void fail(int error) const {
        throw HostError("cannot write " + target_.string() + ": " + reason(error));
    }

    fs::path target_;
    fs::path temp_;
    int fd_ = -1;
    bool committed_ = false;
};

void writeWholeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    const fs::path target(path);
    if (target.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        if (ec) throw HostError("cannot create folder " + target.parent_path().string() + ": " + ec.message());
    }
    TempFile file(target);
    file.write(bytes.data(), bytes.size());
    file.commit();
}

struct Placeholder {
    size_t begin = std::string::npos;
    size_t end = 0;
    int width = 0;
};

// Finds the first '%' followed by optional digits and a 'd'. "shot_%04d.exr" gives begin 5, end 9
// and width 4. Without a match begin stays npos.
Placeholder findPlaceholder(const std::string& pattern) {
    Placeholder ph;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        size_t j = i + 1;
        int width = 0;
        while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])))
            width = std::min(width * 10 + (pattern[j++] - '0'), 32);
        if (j < pattern.size() && pattern[j] == 'd') {
            ph.begin = i;
            ph.end = j + 1;
            ph.width = width;
            return ph;
        }
    }
    return ph;
}

// Expands channels to RGBA and flips the rows into the OFX orientation.
FloatImage toOfx(const std::vector<float>& file, int w, int h, int channels) {
    FloatImage img;
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // With h = 3, output row 0 comes from file row 2 and output row 2 from file row 0.
        const float* src = file.data() + static_cast<size_t>(h - 1 - y) * w * channels;
        float* dst = img.pixels.data() + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x, src += channels, dst += 4) {
            // Channels go by position: one is grey, two are grey and alpha, three are RGB, and
            // those after the fourth are dropped. Without an alpha channel the picture is opaque.
            if (channels >= 3) {
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
                dst[3] = channels >= 4 ? src[3] : 1.0f;
            } else {
                dst[0] = dst[1] = dst[2] = src[0];
                dst[3] = channels == 2 ? src[1] : 1.0f;
            }
        }
    }
    return img;
}

// Moves the decoder's position, so callers sharing one must hold a lock across the call, as load
// does for a movie. The spec is taken after the seek because subimages may differ in size and
// channels.
FloatImage readSubimage(ImageInput& in, const std::string& path, int subimage) {
    ImageSpec spec;
    if (!in.seek_subimage(subimage, 0))
        throw HostError("cannot read " + path + ": no frame " + std::to_string(subimage));
    spec = in.spec();
    if (spec.width <= 0 || spec.height <= 0 || spec.nchannels <= 0)
        throw HostError("cannot read " + path + ": empty image");
    std::vector<float> data(static_cast<size_t>(spec.width) * spec.height * spec.nchannels);
    if (!in.read_image(subimage, 0, 0, spec.nchannels, TypeDesc::FLOAT, data.data()))
        throw HostError("cannot read " + path + ": " + oneLine(in.geterror()));
    return toOfx(data, spec.width, spec.height, spec.nchannels);
}

// The checks run from the plainest message to the vaguest: a missing file, the system's reason for
// refusing it, then the library's reason for not decoding it.
std::unique_ptr<ImageInput> openInput(const std::string& path) {
    if (!fs::exists(path)) throw HostError("no such file: " + path);
    // The image library does not say why a file cannot be opened; the system does.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw HostError("cannot read " + path + ": " + reason(errno));
    ::close(fd);
    auto in = ImageInput::open(path);
    if (!in) throw HostError("cannot read " + path + ": " + oneLine(OIIO::geterror()));
    return in;
}

}  // namespace

FloatImage readImageFile(const std::string& path) {
    auto in = openInput(path);
    return readSubimage(*in, path, 0);
}

namespace {

// The type a file of this name holds its channels in: float for EXR and TIFF, bytes for PNG.
TypeDesc fileType(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".exr" || ext == ".tif" || ext == ".tiff") return TypeDesc::FLOAT;
    if (ext == ".png") return TypeDesc::UINT8;
    throw HostError("cannot write " + path + ": unknown image format '" + ext + "' (use .exr, .png or .tif)");
}

}  // namespace

// Uses the same lookup as writeImageFile, so the two agree; it goes by the name and touches no
// file.
void checkWritableFormat(const std::string& path) { fileType(path); }

void writeImageFile(const std::string& path, const FloatImage& image) {
    const TypeDesc type = fileType(path);
    // Encoded in memory, so that the file itself is written by calls whose errors the system names.
    auto out = ImageOutput::create(path);
    if (!out) throw HostError("cannot write " + path + ": " + oneLine(OIIO::geterror()));
    std::vector<unsigned char> bytes;
    OIIO::Filesystem::IOVecOutput proxy(bytes);
    if (!out->set_ioproxy(&proxy)) throw HostError("cannot write " + path + ": " + oneLine(out->geterror()));
    ImageSpec spec(image.width, image.height, 4, type);
    spec.channelnames = {"R", "G", "B", "A"};
    spec.alpha_channel = 3;
    if (!out->open(path, spec)) throw HostError("cannot write " + path + ": " + oneLine(out->geterror()));
    // The last row in memory is the top of the picture: start there and step backwards.
    const OIIO::stride_t row = static_cast<OIIO::stride_t>(image.width) * 4 * sizeof(float);
    // For an image 2 wide and 3 high, top lies 2 * 2 * 4 = 16 floats in and the row step is -32
    // bytes. max keeps the offset at zero for height 0.
    const float* top = image.pixels.data() + static_cast<size_t>(std::max(image.height - 1, 0)) * image.width * 4;
    bool ok = image.height == 0 || out->write_image(TypeDesc::FLOAT, top, OIIO::AutoStride, -row);
    // close finishes the encoding, so bytes is complete only once it has succeeded.
    if (!ok || !out->close()) throw HostError("cannot write " + path + ": " + oneLine(out->geterror()));
    writeWholeFile(path, bytes);
}

bool hasFramePlaceholder(const std::string& pattern) { return findPlaceholder(pattern).begin != std::string::npos; }

// The minus sign counts towards the width: with "%04d", 7 gives 0007, -7 gives -007, and 12345
// stays whole. The number is widened before negating because -INT_MIN does not fit an int.
std::string formatFrame(const std::string& pattern, int frame) {
    Placeholder ph = findPlaceholder(pattern);
    if (ph.begin == std::string::npos) return pattern;
    std::string digits = std::to_string(frame < 0 ? -static_cast<long long>(frame) : static_cast<long long>(frame));
    if (static_cast<int>(digits.size()) < ph.width - (frame < 0 ? 1 : 0))
        digits.insert(0, ph.width - (frame < 0 ? 1 : 0) - digits.size(), '0');
    if (frame < 0) digits.insert(0, "-");
    return pattern.substr(0, ph.begin) + digits + pattern.substr(ph.end);
}

// Holds a movie's open decoder. The destructor is defaulted below this definition because
// unique_ptr needs the complete type to delete it.
struct ImageSource::Movie {
    std::unique_ptr<ImageInput> input;
};

ImageSource::ImageSource(const std::string& pattern) : pattern_(pattern) {
    Placeholder ph = findPlaceholder(pattern);
    if (ph.begin != std::string::npos) {
        sequence_ = true;
        // "in/shot_%04d.exr" splits into folder "in", prefix "shot_" and suffix ".exr"; what a
        // file name has between the two must be the frame number.
        fs::path dir = fs::path(pattern.substr(0, ph.begin)).parent_path();
        std::string prefix = fs::path(pattern.substr(0, ph.begin)).filename().string();
        std::string suffix = pattern.substr(ph.end);
        std::error_code ec;
        fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
        if (!ec) {
            for (const auto& entry : it) {
                std::string name = entry.path().filename().string();
                if (name.size() <= prefix.size() + suffix.size()) continue;
                if (name.compare(0, prefix.size(), prefix) != 0) continue;
                if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
                std::string mid = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
                // Nine digits reach 999999999 at most, which fits an int, so stoi cannot overflow.
                // A minus sign is no digit, so files with negative numbers are passed over.
                if (mid.size() > 9 ||
                    !std::all_of(mid.begin(), mid.end(), [](unsigned char c) { return std::isdigit(c); }))
                    continue;
                int n = std::stoi(mid);
                // The number must format back to the same name, because load opens files by the
                // formatted one. With "%04d", shot_0007.exr passes and shot_7.exr does not.
                if (formatFrame(pattern, n) == (dir / name).string() || formatFrame(pattern, n) == name)
                    frames_.push_back(n);
            }
        }
        std::sort(frames_.begin(), frames_.end());
        if (frames_.empty()) throw HostError("no files match " + pattern);
        first_ = frames_.front();
        last_ = frames_.back();
        auto in = openInput(formatFrame(pattern, first_));
        width_ = in->spec().width;
        height_ = in->spec().height;
        return;
    }
    auto in = openInput(pattern);
    width_ = in->spec().width;
    height_ = in->spec().height;
    float fps = in->spec().get_float_attribute("FramesPerSecond", 0.0f);
    if (fps > 0.0f) fps_ = fps;
    // Opening the file has already shown subimage 0; seeking on until it fails counts the rest.
    // With three subimages, 1 and 2 succeed, 3 fails, and last_ becomes 2.
    int count = 1;
    while (in->seek_subimage(count, 0)) ++count;
    if (count == 1) {
        still_ = true;
        return;
    }
    last_ = count - 1;
    movie_ = std::make_unique<Movie>();
    movie_->input = std::move(in);
}

ImageSource::~ImageSource() = default;

// A sequence may have gaps: with frames 1, 2 and 5, frame 3 is absent although it lies between
// first_ and last_. The search relies on frames_ being sorted.
bool ImageSource::has(int frame) const {
    if (still_) return true;
    if (sequence_) return std::binary_search(frames_.begin(), frames_.end(), frame);
    return frame >= first_ && frame <= last_;
}

// frame calls this without holding mutex_, so lookups go on during a slow decode. Sequence frames
// open their own files and can be decoded side by side; movie frames queue for the one decoder.
std::shared_ptr<const FloatImage> ImageSource::load(int frame) {
    if (sequence_) return std::make_shared<FloatImage>(readImageFile(formatFrame(pattern_, frame)));
    if (movie_) {
        std::lock_guard<std::mutex> lock(movieMutex_);
        return std::make_shared<FloatImage>(readSubimage(*movie_->input, pattern_, frame));
    }
    return std::make_shared<FloatImage>(readImageFile(pattern_));
}

// Looks in the cache, then among frames held elsewhere, then decodes. Two threads missing the same
// frame at once both decode it, and the later image takes the map entry.
std::shared_ptr<const FloatImage> ImageSource::frame(int frame) {
    if (!has(frame)) return nullptr;
    const int key = still_ ? 0 : frame;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = cache_.find(key);
        if (it != cache_.end()) return it->second;
        // A frame dropped from cache_ may still be in a caller's hands; lock gives it back unless
        // the last holder has let go.
        auto held = live_.find(key);
        if (held != live_.end())
            if (auto img = held->second.lock()) return img;
    }
    auto img = load(key);
    std::lock_guard<std::mutex> lock(mutex_);
    // With frames 1 to 8 cached, a request for 9 drops frame 1. Making room before the insert
    // keeps the map at eight entries or fewer.
    if (cache_.size() >= kCacheFrames) {
        // Drop the cached frame furthest from this one: renders walk forwards through time.
        auto far = std::max_element(cache_.begin(), cache_.end(), [key](const auto& a, const auto& b) {
            return std::abs(static_cast<long long>(a.first) - key) < std::abs(static_cast<long long>(b.first) - key);
        });
        cache_.erase(far);
    }
    // Sweeps out dead weak pointers, so live_ does not grow with the length of the clip.
    for (auto it = live_.begin(); it != live_.end();) it = it->second.expired() ? live_.erase(it) : std::next(it);
    cache_[key] = img;
    live_[key] = img;
    return img;
}

// Folds the sorted numbers into inclusive runs: 1, 2, 3, 5 becomes "frames 1-3, 5". With eight
// runs the text shows six and ends in " and 2 more runs".
std::string ImageSource::framesText() const {
    if (still_) return "one still image";
    std::vector<std::pair<int, int>> runs;
    if (sequence_) {
        for (int f : frames_)
            if (!runs.empty() && runs.back().second + 1 == f)
                runs.back().second = f;
            else
                runs.emplace_back(f, f);
    } else {
        runs.emplace_back(first_, last_);
    }
    constexpr size_t kShown = 6;
    std::string text = runs.size() == 1 && runs[0].first == runs[0].second ? "frame " : "frames ";
    for (size_t i = 0; i < runs.size() && i < kShown; ++i) {
        text += (i ? ", " : "") + std::to_string(runs[i].first);
        if (runs[i].second != runs[i].first) text += "-" + std::to_string(runs[i].second);
    }
    if (runs.size() > kShown) text += " and " + std::to_string(runs.size() - kShown) + " more runs";
    return text;
}

std::vector<std::string> ImageSource::files() const {
    std::vector<std::string> out;
    if (!sequence_) return {pattern_};
    for (int f : frames_) out.push_back(formatFrame(pattern_, f));
    return out;
}

}  // namespace ofxhost
