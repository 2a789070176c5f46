// Out of memory inside a suite function: the plug-in gets kOfxStatErrMemory (or the function's
// failure value) and never a C++ exception, and an image the host cannot make is named.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "FailingAllocator.h"
#include "HostFixture.h"
#include "Instance.h"
#include "ofxImageEffect.h"
#include "ofxMemory.h"
#include "ofxMessage.h"
#include "ofxMultiThread.h"
#include "ofxParam.h"
#include "ofxProperty.h"
#include "Status.h"
#include "Suites.h"

using namespace ofxhost;

namespace {

// The tests make allocations fail on purpose through a process hook and check what each suite call
// returns. withoutMemory installs a predicate, runs one call and removes the predicate again; this
// one fails every request, while frameSized fails only the large ones. Everything a call needs,
// such as hosts, handles and the wrapped lambdas, is therefore built beforehand, while memory is
// still available. The image tests first fetch a frame normally, so that the later failure hits
// the making of the image and not the reading of the file.
bool always(std::size_t) { return true; }
// The limit is one frame of four float channels in bytes. Smaller requests still succeed, so
// bookkeeping and messages work while the pixel buffer fails.
bool frameSized(std::size_t n) {
    return n >= static_cast<size_t>(hosttest::kWidth) * hosttest::kHeight * 4 * sizeof(float);
}

// Every allocation (or those `hook` picks) fails while the call runs.
template <typename T>
T withoutMemory(const std::function<T()>& call, AllocationHook hook = always) {
    setAllocationHook(hook);
    T result{};
    try {
        result = call();
    } catch (...) {
        // The hook has to go before the failure is recorded, because googletest allocates memory
        // for its message.
        setAllocationHook(nullptr);
        ADD_FAILURE() << "an exception crossed the suite function";
        // The value-initialised result is returned. For a status that is 0, which is kOfxStatOK,
        // so the caller's check for kOfxStatErrMemory fails too; for a pointer it is null, and
        // only the recorded failure tells it apart from the expected answer.
        return result;
    }
    setAllocationHook(nullptr);
    return result;
}

// At 49 characters it exceeds the inline buffer of the common standard libraries, so copying it
// into a std::string must allocate. A short text could be stored without memory and the call would
// succeed.
const char* const kLongText = "a text too long to be kept inside a string object";

TEST(SuiteGuard, EveryFunctionThatNeedsMemoryAnswersErrMemory) {
    std::ostringstream err;
    HostOptions o;
    o.err = &err;
    Host host(o);
    const auto& props = *static_cast<const OfxPropertySuiteV1*>(propertySuite());
    const auto& params = *static_cast<const OfxParameterSuiteV1*>(parameterSuite());
    const auto& mt = *static_cast<const OfxMultiThreadSuiteV1*>(multiThreadSuite());
    const auto& mem = *static_cast<const OfxMemorySuiteV1*>(memorySuite());
    const auto& msg = *static_cast<const OfxMessageSuiteV2*>(messageSuite());

    PropertySet set("test set", &host);
    set.declare("Text", PropKind::String, 0, "");
    auto* ps = reinterpret_cast<OfxPropertySetHandle>(&set);
    Param text(*findParamType(kOfxParamTypeString), "words", &host);
    auto* ph = reinterpret_cast<OfxParamHandle>(&text);
    const char* const many[] = {kLongText, kLongText, kLongText};
    OfxMutexHandle mutex = nullptr;
    void* block = nullptr;
    // Only provides a non-null address to pass as the effect handle; no effect instance is created
    // in this test.
    int effectHandle = 0;

    struct Case {
        const char* call;
        // The call is wrapped and not made here, because it must run later, inside withoutMemory,
        // with the hook in place.
        std::function<OfxStatus()> run;
    };
    const Case cases[] = {
        {"propSetString", [&] { return props.propSetString(ps, "Text", 0, kLongText); }},
        {"propSetStringN", [&] { return props.propSetStringN(ps, "Text", 3, many); }},
        {"paramSetValue", [&] { return params.paramSetValue(ph, kLongText); }},
        {"paramSetValueAtTime", [&] { return params.paramSetValueAtTime(ph, 2.0, kLongText); }},
        {"paramGetValue",
         [&] {
             char* out = nullptr;
             return params.paramGetValue(ph, &out);
         }},
        {"mutexCreate", [&] { return mt.mutexCreate(&mutex, 0); }},
        {"memoryAlloc", [&] { return mem.memoryAlloc(nullptr, 64, &block); }},
        {"message", [&] { return msg.message(&effectHandle, kOfxMessageError, nullptr, "%s", kLongText); }},
        {"setPersistentMessage",
         [&] { return msg.setPersistentMessage(&effectHandle, kOfxMessageError, nullptr, "%s", kLongText); }},
    };
    ASSERT_EQ(params.paramSetValue(ph, kLongText), kOfxStatOK);  // something to read back
    for (const Case& c : cases) EXPECT_EQ(withoutMemory(c.run), kOfxStatErrMemory) << c.call;
    // Still null as initialised, so the failed mutexCreate handed out no handle.
    EXPECT_EQ(mutex, nullptr);
    EXPECT_EQ(host.liveAllocations(), 0u) << "a block made before the failure is given back";
    // T is spelled out because it cannot be deduced from a lambda, only from a std::function such
    // as c.run above. The long suite name makes the lookup need memory, and null is its failure
    // value.
    EXPECT_EQ(withoutMemory<const void*>([&] { return fetchSuite(host.ofxHost()->host, kLongText, 1); }), nullptr);
}

// A source image the host cannot make, in padded host memory or as a Metal driver buffer. (A
// source in the host's own layout is the frame it holds, handed over without a copy.)
class ImageWithoutMemory : public hosttest::ScratchDir {};

TEST_F(ImageWithoutMemory, ClipGetImageAnswersErrMemoryAndSaysWhy) {
    const std::string in = writeSequence(1, 1);
    for (bool metal : {false, true}) {
        SCOPED_TRACE(metal ? "Metal" : "CPU");
        std::ostringstream err;
        HostOptions o;
        o.err = &err;
        o.metal = metal;
        // On the CPU the padding makes the row layout differ from the host's own, which forces a
        // copy into new memory. Without it the fetch would hand over the held frame and nothing
        // would fail.
        o.rowPadding = metal ? 0 : 1;
        Host host(o);
        Plugin plugin(host, hosttest::kBundle);
        Instance inst(plugin, kOfxImageEffectContextFilter, {{"Source", std::make_shared<ImageSource>(in)}});
        const auto& effects = *static_cast<const OfxImageEffectSuiteV1*>(imageEffectSuite());
        auto* clip = reinterpret_cast<OfxImageClipHandle>(inst.effect().findClip("Source"));
        OfxPropertySetHandle image = nullptr;
        // This fetch runs with memory available, so the frame has been read before the hook is
        // set.
        ASSERT_EQ(effects.clipGetImage(clip, 1.0, nullptr, &image), kOfxStatOK) << "the frame is read ahead";
        ASSERT_EQ(effects.clipReleaseImage(image), kOfxStatOK);
        EXPECT_EQ(
            withoutMemory<OfxStatus>([&] { return effects.clipGetImage(clip, 1.0, nullptr, &image); }, frameSized),
            kOfxStatErrMemory);
        // The first fetch left a handle here and the release took it by value, so a null now shows
        // that the failing call cleared its output.
        EXPECT_EQ(image, nullptr);
        if (metal) {
            EXPECT_NE(err.str().find("the Metal driver cannot hold an image"), std::string::npos) << err.str();
        }
    }
}

// In the host's own layout a source image is the frame the host holds: once the frame is read,
// a fetch needs no frame-sized memory and two fetches of one frame show the same pixels.
TEST_F(ImageWithoutMemory, ASourceInTheHostsLayoutIsTheFrameItHolds) {
    const std::string in = writeSequence(1, 1);
    Host host{HostOptions{}};
    Plugin plugin(host, hosttest::kBundle);
    Instance inst(plugin, kOfxImageEffectContextFilter, {{"Source", std::make_shared<ImageSource>(in)}});
    const auto& effects = *static_cast<const OfxImageEffectSuiteV1*>(imageEffectSuite());
    const auto& props = *static_cast<const OfxPropertySuiteV1*>(propertySuite());
    auto* clip = reinterpret_cast<OfxImageClipHandle>(inst.effect().findClip("Source"));
    OfxPropertySetHandle first = nullptr, second = nullptr;
    ASSERT_EQ(effects.clipGetImage(clip, 1.0, nullptr, &first), kOfxStatOK);
    // The first image is still held during this fetch, so a copy would need a second frame-sized
    // block, which the hook would refuse.
    ASSERT_EQ(withoutMemory<OfxStatus>([&] { return effects.clipGetImage(clip, 1.0, nullptr, &second); }, frameSized),
              kOfxStatOK);
    void* a = nullptr;
    void* b = nullptr;
    ASSERT_EQ(props.propGetPointer(first, kOfxImagePropData, 0, &a), kOfxStatOK);
    ASSERT_EQ(props.propGetPointer(second, kOfxImagePropData, 0, &b), kOfxStatOK);
    EXPECT_NE(a, nullptr);
    // Both images are alive at this point, so equal addresses mean shared pixels and not memory
    // that was freed and used again.
    EXPECT_EQ(a, b);
    EXPECT_EQ(effects.clipReleaseImage(first), kOfxStatOK);
    EXPECT_EQ(effects.clipReleaseImage(second), kOfxStatOK);
}

}  // namespace
