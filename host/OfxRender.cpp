#include "OfxRender.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include "CommandLine.h"
#include "DescribeJson.h"
#include "Instance.h"
#include "ofxGPURender.h"
#include "ofxImageEffect.h"
#include "SequenceIO.h"
#include "Status.h"

namespace ofxhost {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t kReadAhead = 2;    // output frames whose inputs are decoded ahead of the render
constexpr size_t kWriteBehind = 2;  // finished frames waiting for the writer

// A command line that cannot be carried out as it stands: exit status 2.
class UsageError : public HostError {
public:
    using HostError::HostError;
};

using Inputs = std::map<std::string, std::shared_ptr<ImageSource>>;

// The clip a --mask input goes to: the one declared as a mask, else one named "Mask".
std::string maskClip(const Effect& desc) {
    for (const auto& c : desc.clips())
        if (!c->isOutput() && c->props().getInt(kOfxImageClipPropIsMask) != 0) return c->name();
    if (desc.findClip("Mask")) return "Mask";
    throw HostError("the effect has no mask clip");
}

std::string timeText(double t) {
    std::ostringstream s;
    s << t;
    return s.str();
}

std::string msText(double ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", ms);
    return buf;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// The frame a time falls in; a time past every frame number is refused.
int frameOf(double t) {
    const double f = std::floor(t);
    if (!(f >= static_cast<double>(INT_MIN) && f <= static_cast<double>(INT_MAX)))
        throw HostError("time " + timeText(t) + " falls in no frame: frame numbers run from " +
                        std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX));
    return static_cast<int>(f);
}

// Every time must fall in a frame that every input has, before anything renders.
void checkFrames(const std::vector<double>& times, const Inputs& inputs) {
    for (double t : times) {
        const int f = frameOf(t);
        for (const auto& [clip, src] : inputs) {
            if (src->has(f)) continue;
            const std::string what =
                t == f ? "frame " + std::to_string(f) : "time " + timeText(t) + " (frame " + std::to_string(f) + ")";
            const std::string where = f < src->firstFrame()  ? " is before the start of "
                                      : f > src->lastFrame() ? " is past the end of "
                                                             : " is missing from ";
            throw HostError(what + where + src->pattern() + ", which has " + src->framesText());
        }
    }
}

// A file as the system knows it: its path with links resolved, and its device and inode.
struct FileKey {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    bool exists = false;
};

FileKey fileKey(const std::string& path) {
    FileKey k;
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    k.path = (ec ? fs::absolute(path).lexically_normal() : p).string();
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        k.exists = true;
        k.device = st.st_dev;
        k.inode = st.st_ino;
    }
    return k;
}

// Refuses, before anything renders, an output file that is one of the files the render reads.
void refuseOverwritingInputs(const std::string& output, const std::vector<double>& times, const Inputs& inputs) {
    std::map<std::string, std::string> byPath;
    std::map<std::pair<dev_t, ino_t>, std::string> byInode;
    for (const auto& kv : inputs)
        for (const std::string& file : kv.second->files()) {
            const FileKey k = fileKey(file);
            byPath.emplace(k.path, file);
            if (k.exists) byInode.emplace(std::make_pair(k.device, k.inode), file);
        }
    for (double t : times) {
        const std::string path = formatFrame(output, frameOf(t));
        const FileKey k = fileKey(path);
        auto same = byPath.find(k.path);
        std::string input = same != byPath.end() ? same->second : "";
        if (input.empty() && k.exists) {
            auto it = byInode.find(std::make_pair(k.device, k.inode));
            if (it != byInode.end()) input = it->second;
        }
        if (!input.empty())
            throw UsageError("--output " + path + " is the input file " + input +
                             ": the render would overwrite what it reads");
    }
}

// An effect that renders no 32-bit float images cannot run on this host's images.
void refuseNonFloat(Plugin& plugin) {
    PropertySet& props = plugin.descriptor().props();
    const int n = props.dimensionOf(kOfxImageEffectPropSupportedPixelDepths);
    for (int i = 0; i < n; ++i)
        if (props.getString(kOfxImageEffectPropSupportedPixelDepths, i) == kOfxBitDepthFloat) return;
    throw HostError(plugin.identifier() + " supports no 32-bit float images, the only images this host renders");
}

// The messages the effect posted since the last call, as "type: text".
class MessageLog {
public:
    explicit MessageLog(Host& host) : host_(host) {}
    std::vector<std::string> take() {
        std::vector<std::string> all = host_.messages();
        std::vector<std::string> fresh(all.begin() + static_cast<long>(std::min(seen_, all.size())), all.end());
        seen_ = all.size();
        return fresh;
    }

private:
    Host& host_;
    size_t seen_ = 0;
};

// The text of a message without its type.
std::string messageText(const std::string& message) {
    const size_t colon = message.find(": ");
    return colon == std::string::npos ? message : message.substr(colon + 2);
}

// One sequence through one instance: inputs decoded ahead of the render, outputs written behind
// it, the effect's calls in the order a one-thread loop makes them.
class SequenceRender {
public:
    SequenceRender(const Options& o, Host& host, Console& console)
        : o_(o), host_(host), console_(console), log_(host) {}

    int run(Plugin& plugin, const std::string& context);

private:
    struct Needed {
        ImageSource* source;
        int frame;
    };
    struct Pending {
        std::shared_future<FrameReader::Read> read;
        bool counted = false;  // its decoding time is in some frame's read time
    };

    void renderFrame(Instance& instance, const Rect& window, FrameWriter& writer, size_t k);
    void applyEdit(Instance& instance, const Edit& e);
    void printMessages(const std::string& where);
    void requestAhead(size_t k);
    Pending& request(ImageSource& source, int frame);
    double readFor(const std::string& frame, const std::vector<Needed>& needed,
                   std::vector<std::shared_ptr<const FloatImage>>& held);
    bool interrupted() const { return host_.options().stop && host_.options().stop->load(); }
    bool aborted(const Instance& instance) const {
        return interrupted() || (o_.abortAfter >= 0 && instance.lastAbortQuestions() > o_.abortAfter);
    }

    const Options& o_;
    Host& host_;
    Console& console_;
    MessageLog log_;
    std::vector<double> times_;
    Inputs inputs_;
    FrameReader reader_;
    std::map<std::pair<ImageSource*, int>, Pending> reads_;
    size_t requested_ = 0;  // output frames whose current input frames are asked for
    std::vector<double> renderMs_, readMs_, writeMs_;
};

// An edit the effect cannot take as written (no such parameter, a value that does not fit) is
// the command line's fault; one the effect fails on while hearing of it is the effect's.
void SequenceRender::applyEdit(Instance& instance, const Edit& e) {
    const size_t heard = instance.changes().size();
    try {
        switch (e.kind) {
            case Edit::Set:
                instance.setValueText(e.name, e.value, times_.front());
                break;
            case Edit::Key:
                instance.setKeyText(e.name, e.time, e.value);
                break;
            case Edit::Press:
                instance.press(e.name, times_.front());
                break;
        }
    } catch (const HostError& err) {
        if (instance.changes().size() == heard) throw UsageError(err.what());
        throw;
    }
}

void SequenceRender::printMessages(const std::string& where) {
    for (const std::string& m : log_.take()) console_.err("ofxrender: " + where + m);
}

SequenceRender::Pending& SequenceRender::request(ImageSource& source, int frame) {
    auto key = std::make_pair(&source, frame);
    auto it = reads_.find(key);
    if (it == reads_.end()) it = reads_.emplace(key, Pending{reader_.request(source, frame), false}).first;
    return it->second;
}

// Asks for the frames at each input that the output frames up to k + kReadAhead show.
void SequenceRender::requestAhead(size_t k) {
    for (; requested_ < times_.size() && requested_ <= k + kReadAhead; ++requested_)
        for (const auto& kv : inputs_) request(*kv.second, frameOf(times_[requested_]));
}

// Waits for the frames a render needs and holds them until it is done; returns the time spent
// decoding those not already counted for an earlier frame.
double SequenceRender::readFor(const std::string& frame, const std::vector<Needed>& needed,
                               std::vector<std::shared_ptr<const FloatImage>>& held) {
    double ms = 0.0;
    for (const Needed& n : needed) {
        Pending& p = request(*n.source, n.frame);
        try {
            held.push_back(p.read.get().image);
        } catch (const HostError& e) {
            throw HostError(frame + ": " + e.what());
        }
        if (!p.counted) ms += p.read.get().ms;
        p.counted = true;
    }
    return ms;
}

void SequenceRender::renderFrame(Instance& instance, const Rect& window, FrameWriter& writer, size_t k) {
    const double t = times_[k];
    const int f = frameOf(t);
    const std::string frame = "frame " + std::to_string(f);
    if (interrupted()) throw HostError("interrupted before " + frame + "; nothing written for it");
    requestAhead(k);
    std::vector<Needed> needed;
    for (const auto& [clip, ranges] : instance.framesNeeded(t)) {
        auto input = inputs_.find(clip);
        for (size_t i = 0; input != inputs_.end() && i + 1 < ranges.size(); i += 2)
            for (double u = std::floor(ranges[i]); u <= ranges[i + 1] && u - ranges[i] < 1e6; u += 1.0)
                if (u >= INT_MIN && u <= INT_MAX && input->second->has(static_cast<int>(u)))
                    needed.push_back(Needed{input->second.get(), static_cast<int>(u)});
    }
    for (const auto& kv : inputs_) needed.push_back(Needed{kv.second.get(), f});
    std::vector<std::shared_ptr<const FloatImage>> held;
    readMs_.push_back(readFor(frame, needed, held));

    instance.clearOutput();
    try {
        instance.render(t, window);
    } catch (const HostError& e) {
        if (aborted(instance)) throw HostError(frame + ": interrupted; nothing written for it");
        // The effect's own account of a refused render says more than its status.
        const std::vector<std::string> messages = log_.take();
        for (size_t i = 0; i + 1 < messages.size(); ++i) console_.err("ofxrender: " + frame + ": " + messages[i]);
        throw HostError(frame + ": " + (messages.empty() ? std::string(e.what()) : messageText(messages.back())));
    }
    renderMs_.push_back(instance.lastActionMs());
    printMessages(frame + ": ");
    if (aborted(instance))
        throw HostError(frame + (interrupted() ? ": interrupted" : ": the render was stopped before it was complete") +
                        "; nothing written for it");
    for (auto it = reads_.begin(); it != reads_.end();)  // earlier frames are the sources' cache's business
        it = it->first.second < f ? reads_.erase(it) : std::next(it);

    const std::string path = formatFrame(o_.output, f);
    const std::string line = "ofxrender: frame " + std::to_string(k + 1) + " of " + std::to_string(times_.size()) +
                             ": " + path + " (render " + msText(renderMs_.back()) + " ms, read " +
                             msText(readMs_.back()) + " ms, write ";
    writer.push(FrameWriter::Frame{path, instance.output(), [this, line, path, k](double ms) {
                                       writeMs_[k] = ms;
                                       console_.err(line + msText(ms) + " ms)");
                                       console_.out(path);
                                   }});
}

int SequenceRender::run(Plugin& plugin, const std::string& context) {
    const auto start = Clock::now();
    std::string mask;
    try {
        mask = o_.mask.empty() ? "" : maskClip(plugin.describeInContext(context));
        checkWritableFormat(o_.output);
    } catch (const HostError& e) {
        throw UsageError(e.what());
    }
    inputs_[kOfxImageEffectSimpleSourceClipName] = std::make_shared<ImageSource>(o_.input);
    if (!mask.empty()) inputs_[mask] = std::make_shared<ImageSource>(o_.mask);

    if (o_.frames)
        for (int f = o_.frames->first; f <= o_.frames->second; ++f) times_.push_back(f);
    else
        times_.push_back(*o_.time);
    if (times_.size() > 1 && !hasFramePlaceholder(o_.output))
        throw UsageError("--output needs a frame number such as %04d to hold several frames");
    checkFrames(times_, inputs_);
    refuseOverwritingInputs(o_.output, times_, inputs_);

    std::unique_ptr<Instance> made;
    try {
        made = std::make_unique<Instance>(plugin, context, inputs_);
        for (const Edit& e : o_.edits) applyEdit(*made, e);
    } catch (...) {
        printMessages("");
        throw;
    }
    Instance& instance = *made;
    printMessages("");
    const Rect window = o_.window ? *o_.window : instance.frame();
    if (window.x1 < 0 || window.y1 < 0 || window.x2 > instance.width() || window.y2 > instance.height() ||
        window.x1 > window.x2 || window.y1 > window.y2)
        throw UsageError("render window " + rectText(window) + " does not lie inside the frame " +
                         rectText(instance.frame()));
    const size_t n = times_.size();
    writeMs_.assign(n, 0.0);
    FrameWriter writer(kWriteBehind);
    instance.beginSequence(times_.front(), times_.back());
    try {
        for (size_t k = 0; k < n; ++k) renderFrame(instance, window, writer, k);
    } catch (...) {
        // The frames finished before a failure are still written; an interruption drops them.
        if (!interrupted()) try {
                writer.finish();
            } catch (...) {}
        throw;
    }
    writer.finish();
    instance.endSequence(times_.front(), times_.back());
    printMessages("");
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    char summary[200];
    std::snprintf(summary, sizeof summary,
                  "ofxrender: %zu frames in %.2f s; per frame: render %s ms, read %s ms, write %s ms (medians)", n,
                  seconds, msText(median(renderMs_)).c_str(), msText(median(readMs_)).c_str(),
                  msText(median(writeMs_)).c_str());
    console_.err(summary);
    return 0;
}

}  // namespace

int runOfxRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return runOfxRender(args, out, err, nullptr);
}

int runOfxRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 const std::atomic<bool>* stop) {
    Options o;
    try {
        o = parseCommandLine(args);
    } catch (const HostError& e) {
        err << "ofxrender: " << e.what() << "\n";
        return 2;
    }
    if (o.help) {
        out << usageText();
        return 0;
    }
    Console console(out, err);
    try {
        HostOptions ho;
        ho.threads = o.threads ? o.threads : std::max(1u, std::thread::hardware_concurrency());
        ho.strict = o.strict;
        ho.err = &console.hostErr();
        ho.rowPadding = o.rowPadding;
        ho.metal = o.metal;
        ho.printMessages = o.describe;
        ho.stop = stop;
        Host host(ho);
        host.setAbortAfter(o.abortAfter);
        Plugin plugin(host, o.plugin, o.identifier);
        const std::string context = o.context.empty() ? plugin.defaultContext() : o.context;
        if (o.describe) {
            writeDescription(out, plugin, context);
            return 0;
        }
        refuseNonFloat(plugin);
        // A careful host enables Metal only for an effect that says it renders with it.
        if (o.metal && plugin.descriptor().props().getString(kOfxImageEffectPropMetalRenderSupported) != "true")
            throw HostError(plugin.identifier() + " does not support Metal rendering");
        SequenceRender render(o, host, console);
        return render.run(plugin, context);
    } catch (const UsageError& e) {
        console.err(std::string("ofxrender: ") + e.what());
        return 2;
    } catch (const std::exception& e) {
        console.err(std::string("ofxrender: ") + e.what());
        return 1;
    }
}

}  // namespace ofxhost
