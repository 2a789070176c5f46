// Opening user preset files: only regular files are read or written, so a FIFO, a device or a
// folder in a preset's place is left alone, and nothing ever waits on one.
#ifndef MOLVY_PRESET_FILE_H
#define MOLVY_PRESET_FILE_H

#include <cstddef>
#include <sstream>
#include <string>

// A preset file is a few kilobytes; anything longer is not one.
constexpr size_t kPresetFileMaxBytes = size_t(1) << 20;

// The whole file; false when the path is no regular file, cannot be read, or holds more than
// kPresetFileMaxBytes.
bool readPresetFile(const std::string& path, std::string& text);

// A preset file opened for writing, created or emptied; what is put into stream() reaches the
// file when the writer goes, also when that happens by an exception, as with a file stream.
// Write errors are not reported.
class PresetFileWriter {
public:
    explicit PresetFileWriter(const std::string& path);
    ~PresetFileWriter();
    PresetFileWriter(const PresetFileWriter&) = delete;
    PresetFileWriter& operator=(const PresetFileWriter&) = delete;

    // False when the path is something other than a regular file or cannot be opened.
    bool isOpen() const { return fd_ >= 0; }
    std::ostream& stream() { return text_; }

private:
    int fd_ = -1;
    std::ostringstream text_;
};

#endif
