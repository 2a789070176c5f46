// Renders through hosts of several CPUs: the frame job splits its work over them, and the
// picture is the one of a one-CPU host bit for bit, with and without echo, mask, sort and glow;
// no thread of the job is left once the render has returned.
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "PluginHost.h"
#include "ProcessThreads.h"

namespace plugintest {
namespace {

// 203 x 117: five bands' worth of pixels; neither side a multiple of a cell or of a band.
constexpr int kOddW = 203;
constexpr int kOddH = 117;

const char* const kStyles[] = {"styleMode=0", "styleMode=1", "styleMode=2", "styleMode=3",
                               "styleMode=4", "styleMode=5", "styleMode=6"};

struct ChainCase {
    const char* name;
    const char* edits;
    bool mask;
};

const ChainCase kChains[] = {
    {"defaults", "", false},
    {"echo, mask, sort and glow",
     "echoCount=3;echoDecay=0.6;pixelSort=true;psAffect=2;psLength=30;glowIntensity=1.5;glowThreshold=0.3", true},
};

class ThreadsTest : public PluginHost {
protected:
    // The picture of every style and chain on a host of `cpus` CPUs, in one list.
    std::vector<std::vector<float>> renderAll(unsigned cpus) {
        start(cpus);
        std::map<int, ofxhost::FloatImage> frames;
        for (int f = 1; f <= 3; ++f) frames[f] = makeFrame(f, kOddW, kOddH);
        const std::string source = writeSequence("odd", frames);
        const std::string mask = writeStill("mask", makeMask(kOddW, kOddH));
        std::vector<std::vector<float>> pictures;
        for (const ChainCase& c : kChains)
            for (const char* style : kStyles) {
                ofxhost::Instance& inst = node(source, c.mask ? mask : "");
                set(std::string(style) + ";" + c.edits, 3);
                const int threadsBefore = processThreads();
                EXPECT_EQ(renderStatus(3, inst.frame()), "") << style << ", " << c.name;
                EXPECT_LE(processThreadsSettledTo(threadsBefore), threadsBefore)
                    << cpus << " CPUs, " << style << ", " << c.name;
                pictures.push_back(inst.output().pixels);
            }
        return pictures;
    }
};

TEST_F(ThreadsTest, EveryCpuCountGivesTheOneCpuPicture) {
    const std::vector<std::vector<float>> alone = renderAll(1);
    const unsigned all = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned cpus : {2u, 3u, 7u, all}) {
        const std::vector<std::vector<float>> split = renderAll(cpus);
        ASSERT_EQ(split.size(), alone.size());
        size_t i = 0;
        for (const ChainCase& c : kChains)
            for (const char* style : kStyles) {
                ASSERT_EQ(split[i].size(), alone[i].size());
                EXPECT_EQ(countDifferences(split[i].data(), alone[i].data(), alone[i].size()), 0)
                    << cpus << " CPUs, " << style << ", " << c.name;
                ++i;
            }
    }
}

}  // namespace
}  // namespace plugintest
