// libFuzzer entry: preset file bytes through the reader.
#include <cstdio>
#include <cstdlib>

#include "PresetFileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const char* problem = checkPresetFile(data, size)) {
        std::fprintf(stderr, "preset file: %s\n", problem);
        std::abort();
    }
    return 0;
}
