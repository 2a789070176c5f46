// Image files through OpenImageIO, as float RGBA in the OFX orientation: row 0 in memory is the
// bottom of the picture, so rows are flipped on the way in and on the way out.
#ifndef OFXHOST_IMAGEIO_H
#define OFXHOST_IMAGEIO_H

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ofxhost {

struct FloatImage {
    int width = 0;
    int height = 0;
    std::vector<float> pixels;  // width * height * 4, packed rows
};

// Both throw HostError with a one-line message that names the file and the reason.
FloatImage readImageFile(const std::string& path);
// The file is made under a temporary name in its folder (created when missing) and renamed into
// place once complete: a failed or interrupted write leaves nothing under `path`.
void writeImageFile(const std::string& path, const FloatImage& image);
// Throws the HostError writeImageFile would for a file name whose format it cannot write.
void checkWritableFormat(const std::string& path);

// A frame pattern with "%d" or "%0Nd" filled in; a pattern without one is returned as it is.
bool hasFramePlaceholder(const std::string& pattern);
std::string formatFrame(const std::string& pattern, int frame);

// The frames of one clip: a numbered file sequence (a pattern with %04d), a movie (every
// subimage is a frame, counted from 0), or a still image, which stands at every frame.
// Only frames that exist are delivered. Decoded frames are kept in a small cache, and a frame
// that someone still holds is handed out again rather than decoded twice. Safe to use from
// several threads; decoding happens outside the lookup lock.
class ImageSource {
public:
    explicit ImageSource(const std::string& pattern);  // throws HostError
    ~ImageSource();
    ImageSource(const ImageSource&) = delete;
    ImageSource& operator=(const ImageSource&) = delete;

    bool isStill() const { return still_; }
    bool isSequence() const { return sequence_; }
    int firstFrame() const { return first_; }
    int lastFrame() const { return last_; }
    double frameRate() const { return fps_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& pattern() const { return pattern_; }

    bool has(int frame) const;
    // The frames there are, for messages: "frames 1-3, 5-9", "frame 0" (a still stands at every frame).
    std::string framesText() const;
    // Every file the source reads.
    std::vector<std::string> files() const;
    // nullptr when the frame is not in the source; throws HostError when a file cannot be read.
    std::shared_ptr<const FloatImage> frame(int frame);

private:
    std::shared_ptr<const FloatImage> load(int frame);

    std::string pattern_;
    bool sequence_ = false;
    bool still_ = false;
    int first_ = 0;
    int last_ = 0;
    double fps_ = 24.0;
    int width_ = 0;
    int height_ = 0;
    std::vector<int> frames_;  // the numbers present, for a sequence
    std::mutex mutex_;
    std::map<int, std::shared_ptr<const FloatImage>> cache_;
    std::map<int, std::weak_ptr<const FloatImage>> live_;
    std::mutex movieMutex_;  // a movie's decoder reads one frame at a time
    struct Movie;
    std::unique_ptr<Movie> movie_;
};

}  // namespace ofxhost

#endif
