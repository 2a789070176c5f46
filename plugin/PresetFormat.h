// The parts of the user preset file format that need no OFX handles.
#ifndef MOLVY_PRESET_FORMAT_H
#define MOLVY_PRESET_FORMAT_H

#include <functional>
#include <istream>
#include <map>
#include <string>

constexpr const char* kPresetFileHeader = "OrvaneMolvyPreset 1";
constexpr const char* kPresetFileExtension = ".molvypreset";
// The key of the words text, the one value a file keeps as text.
constexpr const char* kPresetWordsKey = "wordsText";

// The preset name with "/", "\" and ":" each replaced by "_", plus the extension, so a name can
// never reach outside the preset folder.
std::string presetFileName(std::string name);

// A loaded number for an Int or Choice: plus 0.5, truncated toward zero; NaN gives 0 and numbers
// beyond the 32-bit range give its ends.
int presetInt(double v);

// Reads a preset file after its first line, which is skipped unread: every "key=rest" line goes
// into values as a number (atof's rules in the "C" locale, the later of two equal keys winning),
// except wordsText, whose rest is handed to onWords at once. Lines without "=" are skipped.
void readPresetLines(std::istream& in, std::map<std::string, double>& values,
                     const std::function<void(const std::string&)>& onWords);

#endif
