// The fuzz target's checks over a fixed corpus, inside the ordinary (and sanitizer) test runs.
#include <gtest/gtest.h>

#include "PresetFileFuzz.h"

namespace {

TEST(PresetFileReplay, EveryCorpusInputKeepsTheReaderProperties) {
    const auto corpus = presetFileCorpus();
    ASSERT_GT(corpus.size(), 50u);
    for (size_t i = 0; i < corpus.size(); ++i) {
        const std::string& bytes = corpus[i];
        const char* problem = checkPresetFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(problem, nullptr) << "input " << i << " (" << bytes.size() << " bytes): " << problem;
    }
}

}  // namespace
