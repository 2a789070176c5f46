// Noise frames in.0001.exr .. in.NNNN.exr and a mask, written into a folder of their own that
// goes with the object: footage for tests that render through the host library.
#ifndef MOLVY_NOISE_FOOTAGE_H
#define MOLVY_NOISE_FOOTAGE_H

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "ImageIO.h"
#include "NoiseFrame.h"

class NoiseFootage {
public:
    // Frame f is noise of seed firstSeed + f; the mask file `maskName` is noise of `maskSeed`.
    NoiseFootage(const std::string& tag, int width, int height, int frames, unsigned firstSeed,
                 const std::string& maskName, unsigned maskSeed)
        : dir_(std::filesystem::temp_directory_path() / (tag + "-" + std::to_string(::getpid()))),
          width_(width),
          height_(height) {
        std::filesystem::create_directories(dir_);
        for (int f = 1; f <= frames; ++f) write(ofxhost::formatFrame("in.%04d.exr", f), firstSeed + unsigned(f));
        write(maskName, maskSeed);
    }
    ~NoiseFootage() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    NoiseFootage(const NoiseFootage&) = delete;
    NoiseFootage& operator=(const NoiseFootage&) = delete;

    // A file name or a numbered pattern in the folder.
    std::string path(const char* name) const { return (dir_ / name).string(); }

private:
    void write(const std::string& name, unsigned seed) const {
        ofxhost::FloatImage img;
        img.width = width_;
        img.height = height_;
        img.pixels = makeNoiseFrame(width_, height_, seed);
        ofxhost::writeImageFile((dir_ / name).string(), img);
    }
    std::filesystem::path dir_;
    int width_, height_;
};

#endif
