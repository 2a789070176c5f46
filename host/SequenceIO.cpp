/*
 * Keeps decoding and file writing off the calling thread, and keeps output lines whole. Reads and
 * frames each pass through a mutex-guarded queue to one worker thread, which takes them from the
 * front and does the slow work with the mutex released. A failed read reaches its requester
 * through the job's promise, while a failed write is stored and rethrown by push or finish.
 */
#include "SequenceIO.h"

#include <chrono>

namespace ofxhost {

namespace {

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// ---- Console ----

Console::Console(std::ostream& out, std::ostream& err)
    : out_(out), err_(err), hostBuffer_(*this), hostErr_(&hostBuffer_) {}

void Console::out(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    out_ << line << '\n' << std::flush;
}

void Console::err(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    err_ << line << '\n' << std::flush;
}

// With no put area set, single characters can arrive here. For eof there is nothing to store, and
// not_eof reports success.
Console::LineBuffer::int_type Console::LineBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return c;
}

// For "ab\ncd" this sends "ab" and keeps "cd" in line_ until a later newline arrives.
std::streamsize Console::LineBuffer::xsputn(const char* s, std::streamsize n) {
    for (std::streamsize i = 0; i < n; ++i) {
        if (s[i] != '\n') {
            line_ += s[i];
            continue;
        }
        console_.err(line_);
        line_.clear();
    }
    return n;
}

// ---- FrameReader ----

FrameReader::FrameReader() : thread_([this] { run(); }) {}

// A read already under way finishes before the join; the futures of dropped jobs report a broken
// promise.
FrameReader::~FrameReader() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

// Only the address of source is queued, so the source must outlive the read.
std::shared_future<FrameReader::Read> FrameReader::request(ImageSource& source, int frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(Job{&source, frame, {}});
    // Taken before the lock is released, since the worker may then move the job away.
    std::shared_future<Read> result = jobs_.back().result.get_future().share();
    wake_.notify_one();
    return result;
}

void FrameReader::run() {
    for (;;) {
        Job job{nullptr, 0, {}};
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            const auto start = std::chrono::steady_clock::now();
            Read read;
            read.image = job.source->frame(job.frame);
            read.ms = msSince(start);
            job.result.set_value(std::move(read));
        } catch (...) {
            job.result.set_exception(std::current_exception());
        }
    }
}

// ---- FrameWriter ----

FrameWriter::FrameWriter(size_t depth) : depth_(depth), thread_([this] { run(); }) {}

FrameWriter::~FrameWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        frames_.clear();
    }
    changed_.notify_all();
    thread_.join();
}

// The frame being written has already left the queue: with a depth of 2, two frames wait while a
// third is written.
void FrameWriter::push(Frame frame) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return failure_ || frames_.size() < depth_; });
    if (failure_) std::rethrow_exception(failure_);
    frames_.push_back(std::move(frame));
    changed_.notify_all();
}

void FrameWriter::finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return failure_ || (frames_.empty() && !busy_); });
    if (failure_) std::rethrow_exception(failure_);
}

void FrameWriter::cancel() {
    std::unique_lock<std::mutex> lock(mutex_);
    frames_.clear();
    changed_.wait(lock, [this] { return !busy_; });
}

void FrameWriter::run() {
    for (;;) {
        Frame frame;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !frames_.empty(); });
            if (stopping_) return;
            frame = std::move(frames_.front());
            frames_.pop_front();
            // Set under the same lock as the pop, so that finish and cancel can't take the work
            // for done while a frame is in hand.
            busy_ = true;
        }
        std::exception_ptr failure;
        try {
            const auto start = std::chrono::steady_clock::now();
            writeImageFile(frame.path, frame.image);
            // An exception from the callback counts as a failed write.
            if (frame.written) frame.written(msSince(start));
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(mutex_);
        busy_ = false;
        if (failure) {
            // Never reset, so each later push or finish throws it again.
            failure_ = failure;
            frames_.clear();
        }
        changed_.notify_all();
    }
}

}  // namespace ofxhost
