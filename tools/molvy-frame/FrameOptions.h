// The command line of molvy-frame: what to read, how to fill the record, what to write.
#ifndef MOLVY_FRAME_OPTIONS_H
#define MOLVY_FRAME_OPTIONS_H

#include <string>
#include <vector>

#include "Atlas.h"
#include "DerivedFields.h"
#include "MolvyParams.h"

// The default words text of the Word Stream style.
extern const char* const kDefaultWords;

// The record a new effect node renders with: every parameter at its default, the derived fields
// filled as the render setup fills them, width and height 0.
MolvyParams defaultRecord();

// The pack value of a pack name ("Dots" .. "Alphabet", any case) or of any int, so that values
// outside the options can be tried too. False for anything else.
bool parsePack(const std::string& text, int& pack);

struct FrameOptions {
    std::string input;
    std::string output;
    int subimage = 0;
    MolvyParams params{};
    int32_t words[kWordBlockInts] = {};
    bool help = false;
    bool listFields = false;
};

// Fills options from the arguments (without the program name). Options apply in order; after
// them the fields the render setup derives (atlasOffset and atlasCount from pack, cell from
// particleSpacing in Particle Field, wordCount from the words, frame from the subimage) are
// derived unless set by name. Returns an empty string, or a one-line error.
std::string parseFrameOptions(const std::vector<std::string>& args, FrameOptions& options);

extern const char* const kFrameUsage;

#endif
