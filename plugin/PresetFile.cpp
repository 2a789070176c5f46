#include "PresetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// One open descriptor, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

bool isRegular(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Opens without waiting (a FIFO would block an open for reading), then checks what was opened,
// which may have been swapped in since the path was looked at.
int openRegular(const std::string& path, int flags) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return -1;
    Descriptor fd(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666));
    if (fd.get() < 0 || !isRegular(fd.get())) return -1;
    return fd.release();
}

}  // namespace

bool readPresetFile(const std::string& path, std::string& text) {
    Descriptor fd(openRegular(path, O_RDONLY));
    if (fd.get() < 0) return false;
    text.clear();
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (text.size() + static_cast<size_t>(n) > kPresetFileMaxBytes) return false;
        text.append(chunk, static_cast<size_t>(n));
    }
}

PresetFileWriter::PresetFileWriter(const std::string& path) {
    // Emptied only once it is known to be a regular file.
    Descriptor fd(openRegular(path, O_WRONLY | O_CREAT));
    if (fd.get() >= 0 && ::ftruncate(fd.get(), 0) == 0) fd_ = fd.release();
}

PresetFileWriter::~PresetFileWriter() {
    if (fd_ < 0) return;
    const std::string text = text_.str();
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd_);
}
