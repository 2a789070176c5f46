// Image files as RGBA float frames in the OFX orientation: the first row in memory is the bottom
// of the picture, so rows are flipped when a file is read and when one is written.
#ifndef MOLVY_IMAGE_FILE_H
#define MOLVY_IMAGE_FILE_H

#include <string>
#include <vector>

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<float> pixels;  // width x height x 4, rows packed
};

// Reads subimage (a movie's frame index; 0 for a still) of path. Grey images are spread to RGB,
// a missing alpha is 1. Returns an empty string or a one-line error.
std::string readFrame(const std::string& path, int subimage, Frame& frame);

// Writes the frame in the format of path's extension; formats without alpha get RGB.
std::string writeFrame(const std::string& path, const Frame& frame);

#endif
