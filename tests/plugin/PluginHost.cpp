/*
 * Supplies what the plugin tests share: generated pictures, an independent reference render and a
 * fixture that runs the effect inside a test host. A test calls start() to create the host and
 * load the plugin, then node() to connect image files, then set() and renderStatus(); each step
 * needs the one before. The result is compared bit for bit with reference(), which repeats the
 * echo average in plain loops and then calls the pass code directly. Host, plugin and instance
 * depend on each other in that order, so they are destroyed in reverse.
 */
#include "PluginHost.h"
#include "ScratchDir.h"

#include <unistd.h>

#include <cmath>
#include <cstring>

#include "FrameOptions.h"
#include "Renderer.h"
#include "Status.h"
#include "passes/MaskBlend.h"

using namespace molvy;  // the pass code under test

namespace plugintest {

namespace {

// Noise from 0 to 1 that depends on nothing but its arguments, so a picture can be regenerated
// exactly. The arithmetic is unsigned because it is meant to wrap; the low 16 bits divided by
// 65535 give the result.
float detail(int x, int y, int f) {
    unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^
                 static_cast<unsigned>(f + 1000) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

}  // namespace

// Every channel varies with f, so using the wrong frame changes the pixels. The red blob is
// centred at x = 30 + 4f, for example 42 in frame 3. Values stay within 0 to 1 and alpha within
// 0.5 to 1.
ofxhost::FloatImage makeFrame(int f, int w, int h) {
    ofxhost::FloatImage img;
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float* px = &img.pixels[(static_cast<size_t>(y) * w + x) * 4];
            const float blob =
                std::exp(-((x - 30.0f - 4.0f * f) * (x - 30.0f - 4.0f * f) + (y - 32.0f) * (y - 32.0f)) / 300.0f);
            px[0] = 0.15f + 0.6f * blob + 0.25f * detail(x, y, f);
            px[1] = 0.5f + 0.4f * std::sin(0.11f * x + 0.7f * f) * std::cos(0.09f * y);
            px[2] = 0.8f * detail(y, x, f);
            px[3] = 0.5f + 0.5f * detail(x + 7, y, f);
        }
    return img;
}

ofxhost::FloatImage makeMask(int w, int h, int f) {
    ofxhost::FloatImage img;
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float* px = &img.pixels[(static_cast<size_t>(y) * w + x) * 4];
            // A ramp from -0.5 to 2, so the mask also holds values below 0 and above 1. Each frame
            // moves it by 5 columns, wrapping at the width. The width must be at least 2, or the
            // divisor is zero.
            const float v = -0.5f + 2.5f * static_cast<float>((x + 5 * f) % w) / static_cast<float>(w - 1);
            px[0] = px[1] = px[2] = v;
            px[3] = 0.3f;
        }
    return img;
}

// Eight slots of 16 ints, each a length followed by its codes and zeros. The caller must pass at
// most 8 words of at most 15 codes. A third word {3, 0, 19, 0} puts 4 at index 32 and its codes at
// 33 to 36.
std::vector<int32_t> wordBlock(const std::vector<std::vector<int32_t>>& words) {
    std::vector<int32_t> block(128, 0);
    for (size_t s = 0; s < words.size(); ++s) {
        block[s * 16] = static_cast<int32_t>(words[s].size());
        for (size_t i = 0; i < words[s].size(); ++i) block[s * 16 + 1 + i] = words[s][i];
    }
    return block;
}

const std::vector<int32_t>& defaultWords() {
    static const std::vector<int32_t> w = wordBlock({{14, 17, 21, 0, 13, 4}, {12, 14, 11, 21, 24}, {3, 0, 19, 0}});
    return w;
}

MolvyParams defaultRecord(int frame) {
    // The leading :: is needed, since this function's own name hides the global one inside the
    // namespace.
    MolvyParams p = ::defaultRecord();
    p.frame = frame;
    return p;
}

// Computes the expected picture in three steps: echo average, the CPU render, mask blend.
// frames[0] is the current frame and sets the size; later entries go further back, and they and
// the mask must have as many pixels.
std::vector<float> reference(MolvyParams p, const std::vector<const ofxhost::FloatImage*>& frames,
                             const ofxhost::FloatImage* mask, const std::vector<int32_t>& words) {
    p.width = frames[0]->width;
    p.height = frames[0]->height;
    const size_t floats = static_cast<size_t>(p.width) * p.height * 4;
    const float* cur = frames[0]->pixels.data();
    // At least one frame, and no more than were passed: echoCount 3 with two frames averages two.
    const size_t e = std::min<size_t>(static_cast<size_t>(std::max(p.echoCount, 1)), frames.size());
    std::vector<float> echo;
    const float* input = cur;
    if (e >= 2) {
        // Weights 1, d, d^2, ... by repeated multiplication; products summed frame by frame, then
        // scaled by the reciprocal of the floored weight sum.
        float w = 1.0f;
        float sum = 0.0f;
        echo.assign(floats, 0.0f);
        for (size_t k = 0; k < e; ++k) {
            for (size_t i = 0; i < floats; ++i) echo[i] += w * frames[k]->pixels[i];
            sum += w;
            w = w * p.echoDecay;
        }
        // With a decay of 0.5 and three frames the sum is 1 + 0.5 + 0.25 = 1.75. The order of
        // operations affects the last bits, which the comparison sees.
        const float inv = 1.0f / std::max(sum, 0.000001f);
        for (float& v : echo) v *= inv;
        input = echo.data();
    }
    std::vector<float> out(floats);
    OrvaneMolvy_RenderCPU(p, input, words.empty() ? nullptr : words.data(), out.data());
    if (mask && p.hasMask) {
        // The blend goes back to the current frame `cur`, not to the echo average the effect was
        // fed.
        const float* mk = mask->pixels.data();
        for (size_t i = 0; i < floats; i += 4) {
            const float4 r = maskBlendPixel(make_float4(cur[i], cur[i + 1], cur[i + 2], cur[i + 3]),
                                            make_float4(out[i], out[i + 1], out[i + 2], out[i + 3]),
                                            make_float4(mk[i], mk[i + 1], mk[i + 2], mk[i + 3]));
            out[i] = r.x;
            out[i + 1] = r.y;
            out[i + 2] = r.z;
            out[i + 3] = r.w;
        }
    }
    return out;
}

// Compares bits, so 0 and -0 differ, while two NaNs count as equal whatever their bits.
long countDifferences(const float* a, const float* b, size_t floats) {
    long n = 0;
    for (size_t i = 0; i < floats; ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0 && !(std::isnan(a[i]) && std::isnan(b[i]))) ++n;
    return n;
}

void PluginHost::SetUp() {
    dir_ = makeScratchDir("plugin-test");
    faults().reset();
}

void PluginHost::TearDown() {
    instance_.reset();
    plugin_.reset();
    host_.reset();
    faults().reset();
    std::filesystem::remove_all(dir_);
}

// Can be called repeatedly in one test; it ends the previous run first, so a new node() is needed
// afterwards.
void PluginHost::start(unsigned threads, int rowPadding, bool metal) {
    instance_.reset();
    plugin_.reset();
    host_.reset();
    ofxhost::HostOptions o;
    o.threads = threads;
    o.err = &err_;
    o.rowPadding = rowPadding;
    o.metal = metal;
    host_ = std::make_unique<ofxhost::Host>(o);
    // The new host starts its own message list, so the old position no longer applies.
    messagesSeen_ = 0;
    // Installed before the plugin is constructed, so that it meets the fault suites from its first
    // call to the host.
    installFaultSuites(host_->ofxHost());
    plugin_ = std::make_unique<ofxhost::Plugin>(*host_, kBundle);
}

// An empty mask path leaves the Mask clip unconnected. The returned reference is valid until the
// next node(), start() or TearDown().
ofxhost::Instance& PluginHost::node(const std::string& source, const std::string& mask, const std::string& context) {
    instance_.reset();
    std::map<std::string, std::shared_ptr<ofxhost::ImageSource>> inputs{
        {"Source", std::make_shared<ofxhost::ImageSource>(source)}};
    if (!mask.empty()) inputs["Mask"] = std::make_shared<ofxhost::ImageSource>(mask);
    instance_ = std::make_unique<ofxhost::Instance>(*plugin_, context, inputs);
    return *instance_;
}

// Frame 3 of "in" becomes in.0003.exr. Times absent from the map get no file, which is how tests
// make gaps.
std::string PluginHost::writeSequence(const std::string& name, const std::map<int, ofxhost::FloatImage>& frames) {
    const std::string pattern = path(name + ".%04d.exr");
    for (const auto& kv : frames) ofxhost::writeImageFile(ofxhost::formatFrame(pattern, kv.first), kv.second);
    return pattern;
}

std::string PluginHost::writeStill(const std::string& name, const ofxhost::FloatImage& image) {
    const std::string file = path(name + ".exr");
    ofxhost::writeImageFile(file, image);
    return file;
}

// Turns only HostError into text; any other exception escapes and fails the test.
std::string PluginHost::renderStatus(double time, const ofxhost::Rect& window) {
    try {
        instance_->render(time, window);
    } catch (const ofxhost::HostError& e) {
        return e.what();
    }
    return "";
}

void PluginHost::set(const std::string& edits, double time) {
    std::stringstream ss(edits);
    std::string edit;
    while (std::getline(ss, edit, ';')) {
        if (edit.empty()) continue;
        // Splits at the first '=', so a value may contain more of them but no ';'. An edit without
        // one stops here, with the earlier edits already applied.
        const size_t eq = edit.find('=');
        ASSERT_NE(eq, std::string::npos) << edit;
        instance_->setValueText(edit.substr(0, eq), edit.substr(eq + 1), time);
    }
}

std::vector<std::string> PluginHost::newMessages() {
    const std::vector<std::string> all = host_->messages();
    std::vector<std::string> fresh(all.begin() + static_cast<long>(std::min(messagesSeen_, all.size())), all.end());
    messagesSeen_ = all.size();
    return fresh;
}

void PluginHost::expectOutput(const std::vector<float>& want, const std::string& what) {
    const ofxhost::FloatImage out = instance_->output();
    // Checked first because the comparison reads want.size() floats from both buffers.
    ASSERT_EQ(out.pixels.size(), want.size()) << what;
    EXPECT_EQ(countDifferences(out.pixels.data(), want.data(), want.size()), 0) << what;
}

}  // namespace plugintest
