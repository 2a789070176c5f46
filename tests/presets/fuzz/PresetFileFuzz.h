// One preset file's bytes through the reader and the number and name conversions, with the
// properties that must hold for any input. Shared by the libFuzzer target and the replay test.
#ifndef PRESET_FILE_FUZZ_H
#define PRESET_FILE_FUZZ_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Null when every property holds, else what broke.
const char* checkPresetFile(const uint8_t* data, size_t size);

// Deterministic inputs of the kinds that have broken readers: garbage, long lines, NULs, CRLF,
// huge numbers, nan and inf.
std::vector<std::string> presetFileCorpus();

#endif
