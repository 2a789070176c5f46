// Reading ahead of a sequence render and writing behind it, each on a thread of its own, so that
// a sequence takes about the slowest of read, render and write per frame rather than their sum.
#ifndef OFXHOST_SEQUENCEIO_H
#define OFXHOST_SEQUENCEIO_H

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <thread>

#include "ImageIO.h"

namespace ofxhost {

// The command's two streams, shared by the threads of a render: every line goes out whole.
class Console {
public:
    Console(std::ostream& out, std::ostream& err);
    void out(const std::string& line);  // a line on the output stream, newline added
    void err(const std::string& line);  // a line on the error stream, newline added, flushed
    // An error stream for the host library whose lines join the others whole.
    std::ostream& hostErr() { return hostErr_; }

private:
    // Collects characters into lines and hands each complete line to the error stream.
    class LineBuffer : public std::streambuf {
    public:
        explicit LineBuffer(Console& console) : console_(console) {}

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;

    private:
        Console& console_;
        std::string line_;
    };

    std::mutex mutex_;
    std::ostream& out_;
    std::ostream& err_;
    LineBuffer hostBuffer_;
    std::ostream hostErr_;
};

// Decodes frames on its own thread in the order they are asked for.
class FrameReader {
public:
    struct Read {
        std::shared_ptr<const FloatImage> image;  // null when the source has no such frame
        double ms = 0.0;                          // time spent decoding it
    };

    FrameReader();
    ~FrameReader();  // reads still waiting are dropped
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    // The result, or the HostError of the read, arrives through the future.
    std::shared_future<Read> request(ImageSource& source, int frame);

private:
    struct Job {
        ImageSource* source;
        int frame;
        std::promise<Read> result;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

// Writes finished frames on its own thread in the order given, with at most `depth` waiting.
// After the first failed write nothing more is written, and the failure is thrown to the caller.
class FrameWriter {
public:
    struct Frame {
        std::string path;
        FloatImage image;
        std::function<void(double writeMs)> written;  // called on the writer's thread
    };

    explicit FrameWriter(size_t depth);
    ~FrameWriter();  // frames still waiting are dropped
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    void push(Frame frame);  // waits for room; throws the failure of an earlier write
    void finish();           // waits until every frame is written; throws the first failure
    void cancel();           // drops the frames still waiting; the one being written completes

private:
    void run();
    void throwFailure();

    size_t depth_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Frame> frames_;
    bool busy_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace ofxhost

#endif
